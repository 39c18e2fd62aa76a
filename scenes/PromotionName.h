// The promoted game's name under its picture on the cross-promotion panel, following the picture
// the panel shows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "game/BuildConfig.h"
#include "game/showMyAds.h"

#include <string>

namespace courier {

// On the name's text mesh.
class PromotionName : public engine::Component {
public:
    void Update() override {
        engine::TextMesh* t = gameObject().GetComponent<engine::TextMesh>();
        if (!t) return;
        const auto& names = BuildConfig::promotedGameNames;
        const std::string& want = name_[static_cast<std::size_t>(showMyAds::adNum) % names.size()];
        if (t->text != want) t->text = want;
    }

    const char* typeName() const override { return "PromotionName"; }

private:
    // Built once, so the frame's comparison allocates nothing.
    const std::string name_[3] = {std::string(BuildConfig::promotedGameNames[0]), std::string(BuildConfig::promotedGameNames[1]),
                                  std::string(BuildConfig::promotedGameNames[2])};
};

}  // namespace courier
