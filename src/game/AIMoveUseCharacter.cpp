/*
 * Step handles the turn before the move, so a new heading already counts in the frame it is drawn.
 */
#include "game/AIMoveUseCharacter.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterBody.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

void AIMoveUseCharacter::OnAdded() {
    m_character = sceneObject()->FindComponent<CharacterBody>();
    m_timeTotal = Random::RangeInclusive(2, 3);
}

void AIMoveUseCharacter::Update() { Step(Time::deltaTime()); }

void AIMoveUseCharacter::Step(float deltaTime) {
    if (isDown) return;
    m_timeCounter += deltaTime;
    if (m_timeCounter >= static_cast<float>(m_timeTotal)) {
        m_timeCounter = 0.0f;
        sceneObject()->Rotate({0, static_cast<float>(Random::RangeInclusive(-120, 119)), 0});
    }
    const Vector3 forward = sceneObject()->forward();
    // Forward's own y is replaced by -1, so on a level heading the body goes 2 units a second
    // ahead and 2 down.
    const Vector3 motion = Vector3(forward.x, -1.0f, forward.z) * deltaTime * 2.0f;
    // Looked up again in case the body joined the object after this component did.
    if (!m_character) m_character = sceneObject()->FindComponent<CharacterBody>();
    if (CharacterBody* body = m_character.Get()) body->Move(motion);
}

}  // namespace emberloft
