/*
 * Hands Host a null audio device and null renderer, so its frame loop runs unchanged without
 * hardware.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/audio/AudioDevice.h"
#include "platform/render/Renderer.h"

namespace emberloft {

HeadlessHost::HeadlessHost(float frameSeconds)
    : Host(AudioDevice::CreateNull(), Renderer::CreateNull()), frameSeconds_(frameSeconds) {}

HeadlessHost::~HeadlessHost() = default;

}  // namespace emberloft
