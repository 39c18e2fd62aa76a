// Volume fade.
#include "animate/MusicFade.h"

#include "animate/AnimateTime.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"

#include <cmath>

namespace courier {

MusicFade::MusicFade(int id, engine::AudioSource* a, float target, float speed)
    : KeyFrameWithId(id), Audio(a), Speed(speed), Target(target) {}

bool MusicFade::Update() {
    engine::AudioSource* a = Audio.get();
    if (!a) return false;
    Elapsed += AnimateTime::delta() * Speed;
    // From 1 to 0 with factors 0.1 and 0.2, the volume goes to 0.9 and then 0.72.
    a->volume = engine::Math::Mix(a->volume, Target, Elapsed);
    if (std::fabs(Target - a->volume) < MinArrivalDistance) {
        a->volume = Target;
        return false;
    }
    return true;
}

bool MusicFade::IsEqual(const IAnimateKeyFrame& obj) const {
    const auto* o = AsKind<MusicFade>(obj);
    return o && o->Audio == Audio;
}

}  // namespace courier
