#pragma once
// A small ambient wanderer: walks forward on its character body, falling with a
// steady pull, and turns by a random angle every 2 or 3 seconds. Drives itself.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class CharacterBody;

class AIMoveUseCharacter : public Component {
public:
    ObjectRef<CharacterBody> m_character;
    /// Movement stops while set.
    bool isDown = false;
    float m_timeCounter = 0.0f;
    /// Seconds between turns: 2 or 3, drawn when created.
    int m_timeTotal = 2;

    /// One frame of wandering.
    void Step(float deltaTime);

protected:
    void OnAdded() override;
    void Update() override;
};

}  // namespace emberloft
