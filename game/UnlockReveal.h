// A level tile that the list shows unlocked for the first time cross-fades from its locked face to
// its unlocked one. What each tile last showed is kept for the life of the process only: the save
// holds the lock states and nothing of this.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

#include <any>
#include <memory>
#include <string>

namespace courier {

class UnlockReveal : public engine::Component {
public:
    // The keyframes' ids: kId plus the tile's level, since the director counts two sequences of one
    // id as the same animation.
    static constexpr int kId = 7200;
    static constexpr float kSpeed = 1.25f;  // fraction of the cross-fade per second

    // The list is about to show the tile of lock key `lockKey` in `state`: true when that is the
    // first showing of it unlocked after it was shown locked, or after a cleared level unlocked it.
    static bool FirstShownUnlocked(const std::string& lockKey, const std::string& state);
    // A cleared level has just unlocked the level of `lockKey`.
    static void Unlocked(const std::string& lockKey);
    static void ResetStatics();

    // Cross-fades `tile`'s unlocked face from the locked face's art to its own, its number showing
    // at the end. Without a director, or without the faces' art, the face shows as it is.
    static void Play(engine::GameObject& tile, int level);

    const char* typeName() const override { return "UnlockReveal"; }

private:
    void Done(int id, const std::any& param);
    void Finish();

    std::shared_ptr<engine::Material> shared_;  // the face's shared material, given back at the end
};

}  // namespace courier
