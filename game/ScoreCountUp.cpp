// The counting number.
#include "game/ScoreCountUp.h"

#include "animate/FloatFields.h"

#include <cmath>

namespace courier {

ScoreCountUp::ScoreCountUp() { FloatFields::Register<ScoreCountUp>("shown", &ScoreCountUp::shown); }

void ScoreCountUp::Show(float value) {
    shown = value;
    LateUpdate();
}

void ScoreCountUp::LateUpdate() {
    const long n = std::lround(shown);
    if (n == written_) return;  // the text is rebuilt only when the number changes
    written_ = n;
    if (engine::TextMesh* t = text.get()) t->text = caption + std::to_string(n);
}

}  // namespace courier
