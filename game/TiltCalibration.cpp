// Storing, checking and applying the neutral tilt pose.
#include "game/TiltCalibration.h"

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "game/PrefKeys.h"

#include <cmath>
#include <string>

namespace courier {

namespace {

// Keeps one process-wide rotation that turns the player's neutral pose to flat, and applies it to
// accelerometer readings. Load restores it from the three stored floats and Centre replaces it
// from a live reading; both go through Use, which needs a unit vector. Until one of them succeeds,
// Apply returns readings unchanged.
const engine::Vector3 kFlat(0, 0, -1);

struct State {
    bool centred = false;
    engine::Quaternion toFlat{1, 0, 0, 0};
};

State& S() {
    static State s;
    return s;
}

// The shortest turn taking unit vector u to unit vector v.
engine::Quaternion Between(const engine::Vector3& u, const engine::Vector3& v) {
    const float d = glm::dot(u, v);
    // Near opposite, both 1 + d and the cross product shrink to almost nothing, leaving no usable
    // axis to normalize.
    if (d < -0.999999f) {
        // Opposite: half a turn about any axis across them.
        engine::Vector3 axis = glm::cross(engine::Vector3(1, 0, 0), u);
        // u lies along x here, so the first cross product vanished; y is then surely across it.
        if (glm::length(axis) < 1e-6f) axis = glm::cross(engine::Vector3(0, 1, 0), u);
        axis = glm::normalize(axis);
        return engine::Quaternion(0, axis.x, axis.y, axis.z);
    }
    const engine::Vector3 c = glm::cross(u, v);
    // Adding 1 to the cosine halves the angle, as a quaternion needs: for a right angle, (1, c)
    // normalizes to w = 0.707, the cosine of 45 degrees.
    return glm::normalize(engine::Quaternion(1.0f + d, c.x, c.y, c.z));
}

void Use(const engine::Vector3& pose) {
    S().centred = true;
    S().toFlat = Between(pose, kFlat);
}

}  // namespace

void TiltCalibration::Load() {
    // Cleared first, so each early return below leaves the flat pose in force.
    S() = State{};
    const PrefKey<float>* keys[] = {&PrefKeys::tiltNeutralX, &PrefKeys::tiltNeutralY, &PrefKeys::tiltNeutralZ};
    int present = 0;
    for (const PrefKey<float>* k : keys) present += k->Has() ? 1 : 0;
    if (present == 0) return;  // never centred
    std::string why;
    engine::Vector3 pose(0);
    for (int i = 0; i < 3 && why.empty(); ++i) {
        engine::PrefKind held;
        if (!keys[i]->Has()) why = "\"" + std::string(keys[i]->name) + "\" is missing";
        else if (keys[i]->HeldAsOtherKind(held))
            why = "\"" + std::string(keys[i]->name) + "\" is a " + std::string(engine::PrefKindName(held)) + ", not a float";
        else pose[i] = keys[i]->Get();
    }
    const float len = glm::length(pose);
    // Written as a negated test so that NaN fails too. A length of 0.995 passes, 0.98 does not.
    if (why.empty() && !(std::isfinite(len) && std::fabs(len - 1.0f) < 0.01f))
        why = "(" + std::to_string(pose.x) + ", " + std::to_string(pose.y) + ", " + std::to_string(pose.z) + ") is not a direction";
    if (!why.empty()) {
        engine::Log::Warning("TiltCalibration: the stored tilt pose " + why + "; ignored, tilt steering reads against the flat pose");
        return;
    }
    Use(pose);
}

bool TiltCalibration::Centre(const engine::Vector3& reading) {
    const float len = glm::length(reading);
    if (!(std::isfinite(len) && len > 1e-3f)) {
        engine::Log::Warning("TiltCalibration: the accelerometer reads no direction; the centre is left as it was");
        return false;
    }
    // Stored at unit length, which is what Load's length check expects to find.
    const engine::Vector3 pose = reading / len;
    PrefKeys::tiltNeutralX.Set(pose.x);
    PrefKeys::tiltNeutralY.Set(pose.y);
    PrefKeys::tiltNeutralZ.Set(pose.z);
    Use(pose);
    return true;
}

engine::Vector3 TiltCalibration::Apply(const engine::Vector3& reading) {
    if (!S().centred) return reading;
    engine::Vector3 v = S().toFlat * reading;
    const float len = glm::length(v);
    // The threshold scales with the reading's length: at length 2, x below 0.052 becomes 0. Larger
    // values pass whole, without the threshold subtracted.
    if (len > 0.0f && std::fabs(v.x) < kDeadZone * len) v.x = 0.0f;
    return v;
}

bool TiltCalibration::centred() { return S().centred; }

}  // namespace courier
