// The unlocked tile's cross-fade.
#include "game/UnlockReveal.h"

#include "animate/Animate.h"
#include "animate/InvokeDelagate.h"
#include "animate/SequenceKeyFrame.h"
#include "animate/TextureLerp.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "game/CommonFunctions.h"

#include <map>

namespace courier {

namespace {

// Per lock key: what the list last showed, or "unlocked by play" (kFresh) since it last showed it.
std::map<std::string, std::string>& Shown() {
    static std::map<std::string, std::string> shown;
    return shown;
}
constexpr const char* kFresh = "fresh";

engine::GameObject* Face(engine::GameObject& tile, const char* name) {
    engine::Transform* t = tile.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void ShowNumber(engine::GameObject& face, bool on) {
    if (engine::Transform* n = face.transform().Find("number")) n->gameObject().SetActive(on);
}

}  // namespace

bool UnlockReveal::FirstShownUnlocked(const std::string& lockKey, const std::string& state) {
    std::string& last = Shown()[lockKey];
    const bool first = state == CommonFunctions::kUnlocked && (last == CommonFunctions::kLocked || last == kFresh);
    last = state;
    return first;
}

void UnlockReveal::Unlocked(const std::string& lockKey) { Shown()[lockKey] = kFresh; }

void UnlockReveal::ResetStatics() { Shown().clear(); }

void UnlockReveal::Play(engine::GameObject& tile, int level) {
    // The faces stay as the list set them: the unlocked face itself starts on the locked art.
    engine::GameObject* locked = Face(tile, "locked");
    engine::GameObject* open = Face(tile, "unlocked");
    engine::Renderer* from = locked ? locked->GetComponent<engine::Renderer>() : nullptr;
    engine::Renderer* to = open ? open->GetComponent<engine::Renderer>() : nullptr;
    const auto texture = [](engine::Renderer* r) {
        return r && r->sharedMaterial() ? std::dynamic_pointer_cast<engine::Texture2D>(r->sharedMaterial()->GetTexture("_MainTex"))
                                        : nullptr;
    };
    const std::shared_ptr<engine::Texture2D> lockArt = texture(from), openArt = texture(to);
    if (!lockArt || !openArt) {
        engine::Log::Warning("UnlockReveal: tile \"" + tile.name() + "\" lacks a face to fade from; shown unlocked at once");
        return;
    }
    Animate* director = Animate::Instance();
    if (!director) return;  // logged; the tile simply shows unlocked
    UnlockReveal* reveal = open->GetComponent<UnlockReveal>();
    if (!reveal) reveal = open->AddComponent<UnlockReveal>();
    // An earlier fade of this tile, if one is still under way, ends first.
    const int id = kId + level;
    director->Stop(id);
    reveal->Finish();
    // The open art is shared by every open tile: this one fades a copy of its own.
    reveal->shared_ = to->sharedMaterial();
    auto own = std::make_shared<engine::Material>(*reveal->shared_);
    own->SetTexture("_MainTex", lockArt);
    to->SetSharedMaterial(own);
    ShowNumber(*open, false);  // the number comes with the open face
    auto fade = std::make_shared<TextureLerp>(id, open, std::make_shared<engine::Material>(*reveal->shared_), openArt, kSpeed);
    director->PlaySequence(
        id, {fade, std::make_shared<InvokeDelagate>(id, AnimateInvokeHandler::Bind<&UnlockReveal::Done>(reveal))});
}

void UnlockReveal::Done(int, const std::any&) { Finish(); }

void UnlockReveal::Finish() {
    if (!shared_) return;
    if (auto* r = GetComponent<engine::Renderer>()) r->SetSharedMaterial(shared_);
    shared_.reset();
    ShowNumber(gameObject(), true);
}

}  // namespace courier
