// The finish tape's flight and disappearance.
#include "scenes/FinishTape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace courier {

void FinishTape::OnCollisionEnter(engine::Collision&) {
    // Later contacts must not move struckAt_, or a tape that keeps touching things would never
    // time out.
    if (struck_) return;
    struck_ = true;
    struckAt_ = engine::Time::time();
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetUseGravity(true);
}

void FinishTape::Update() {
    // Struck at 10.0 with the default 1.5, it goes on the first Update at 11.5 or later.
    if (struck_ && engine::Time::time() - struckAt_ >= flightSeconds) gameObject().SetActive(false);
}

}  // namespace courier
