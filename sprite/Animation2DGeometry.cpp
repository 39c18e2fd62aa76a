// The sprite player's quad: material, winding, vertices, texture points, placement, clones, previews.
#include "sprite/Animation2D.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace courier {

namespace {

// The asset's material for a frame; none for an index outside the asset's list.
const std::shared_ptr<engine::Material>* FrameMaterial(const AnimationAsset* asset, const Animation2DFrame& frame) {
    // A null result means "leave the renderer's material alone" to the callers. With two
    // materials, indices 0 and 1 pass and 2 does not.
    if (!asset || frame.MaterialIndex < 0 || frame.MaterialIndex >= static_cast<int>(asset->Materials.size()))
        return nullptr;
    return &asset->Materials[static_cast<std::size_t>(frame.MaterialIndex)];
}

// Corners c - Q, c + P, c + Q, c - P of a frame's corner offsets (P, Q) around the centre c.
void LayOut(const engine::Rect& ptRect, const engine::Vector2& c, std::span<engine::Vector3, 4> out) {
    // For an unrotated quad 2 wide and 1 high, P is (-1, -0.5) and Q is (1, -0.5). Around c = (0,
    // 0) that gives (-1, 0.5), (-1, -0.5), (1, -0.5), (1, 0.5): upper left, lower left, lower
    // right, upper right. UpdateUVs lists its texture points in this same corner order, so the two
    // must change together.
    const engine::Vector2 p{ptRect.x, ptRect.y}, q{ptRect.xMax(), ptRect.yMax()};
    out[0] = engine::Vector3(c - q, 0.0f);
    out[1] = engine::Vector3(c + p, 0.0f);
    out[2] = engine::Vector3(c + q, 0.0f);
    out[3] = engine::Vector3(c - p, 0.0f);
}

engine::Vector2 Mix(const engine::Vector2& a, const engine::Vector2& b, float t) {
    return {engine::Math::Mix(a.x, b.x, t), engine::Math::Mix(a.y, b.y, t)};
}

}  // namespace

engine::MeshFilter* Animation2D::MeshHolder() const { return GetComponent<engine::MeshFilter>(); }

// Kept once found, as GetComponent would find it again: a renderer added later comes after it.
engine::Renderer* Animation2D::FrameRenderer() {
    engine::Renderer* r = frameRenderer_.get();
    // A component waiting to be destroyed can still be reached through the kept reference, so it
    // counts as gone and is looked up again. The result can be null when the object has no
    // renderer, and SetFrame tests for that.
    if (!r || r->destroyPending()) {
        r = GetComponent<engine::Renderer>();
        frameRenderer_ = engine::Ref<engine::Renderer>(r);
    }
    return r;
}

// Touches the triangles only when the flag and the current winding disagree, so a run of frames
// with the same flag uploads nothing. UpdateUVs picks its columns by Winding, so this has to run
// before it. A frame without the WindingCCW flag counts as clockwise.
void Animation2D::ApplyWinding(const Animation2DFrame& flagsOf) {
    if (flagsOf.WindingCCW()) {
        if (Winding == WindingMode::CW) SetWindingOrder(WindingMode::CCW);
    } else if (Winding == WindingMode::CCW) {
        SetWindingOrder(WindingMode::CW);
    }
}

// ---- showing a frame ----

void Animation2D::SetFrame(const Animation2DFrame& frame, bool SendSignal) {
    Initialize();
    if (!annMesh) return;
    if (!trans) trans = &transform();
    // Every caller passes the current frame; its flags decide the winding.
    const Animation2DFrame* current = CurrentFramePtr();
    // The material is assigned only when it differs from the one in use. A frame with no material
    // in the asset keeps whatever the renderer already has.
    if (const auto* m = FrameMaterial(EventsAsset.get(), frame)) {
        if (auto* r = FrameRenderer(); r && r->sharedMaterial() != *m) r->SetSharedMaterial(*m);
    }
    ApplyWinding(current ? *current : frame);
    // Correct runs from the anchor to the quad's centre, so subtracting it gives the anchor:
    // FramePos (3, 2) with Correct (0.5, 0) puts the anchor at (2.5, 2).
    currentPosition = engine::Vector3(frame.FramePos - frame.Correct, 0.0f);
    engine::Vector2 centre = frame.FramePos;
    // With LocalTransform the transform stands for the anchor and the vertices carry only Correct;
    // otherwise the vertices carry the full FramePos and the transform is not written. Using
    // FramePos in both places would count the position twice.
    if (LocalTransform) {
        // Left in place, or moved onto the frame; either way its position is the sprite's anchor.
        if (stayOnPosition)
            trans->SetLocalPosition(currentPosition);
        else
            currentPosition = trans->localPosition();
        centre = frame.Correct;
    }
    UpdateUVs(frame.uvRect);
    SetFrameSize(frame.ptRect, centre);
    // Signalled last, so that a handler sees the new vertices, texture points and currentPosition.
    if (SendSignal) OnFrameChanged();
}

// Here the transform always carries the moving anchor, whatever LocalTransform says, so the
// vertices are laid around Correct alone. MoveBetween can then shift the sprite between frames
// without touching the mesh.
void Animation2D::SetFrameInterpolate(const Animation2DFrame& frame, bool SendSignal) {
    Initialize();
    if (!annMesh) return;
    if (!trans) trans = &transform();
    const Animation2DFrame* current = CurrentFramePtr();
    ApplyWinding(current ? *current : frame);
    MoveBetween(frame);
    UpdateUVs(frame.uvRect);
    SetFrameSize(frame.ptRect, frame.Correct);
    if (SendSignal) OnFrameChanged();
}

// Moves the transform only; the quad stays as the last SetFrameInterpolate left it. Without a
// current frame nothing happens.
void Animation2D::InterpolateFramePosition() {
    if (const Animation2DFrame* f = CurrentFramePtr()) MoveBetween(*f);
}

float Animation2D::InterpolationFactor() const {
    // currentFps is used here as the time one frame lasts, in the unit of elapsedTime, not as a
    // rate. The negated test also turns away NaN, so the division below never sees zero or NaN as
    // its divisor.
    if (!(currentFps > 0)) return 0.0f;
    // Frames played so far: counted from frame 0 forwards, or from the last frame backwards.
    const Animation2DEvent* e = CurrentEventPtr();
    // Going backwards through 5 frames, CurrentFrame 3 means 4 - 3 = 1 frame is done.
    const int done = GoForward() || !e ? CurrentFrame : e->frameCount() - 1 - CurrentFrame;
    // With currentFps 0.1, two frames done and elapsedTime 0.25, the factor is (0.25 - 0.2) / 0.1
    // = 0.5. Clamping keeps a late or early tick from carrying the sprite past either frame.
    return engine::Math::Clamp01((elapsedTime - currentFps * static_cast<float>(done)) / currentFps);
}

const Animation2DFrame* Animation2D::InterpolationTarget() const {
    if (GoForward()) return NextFramePtr();
    const Animation2DEvent* e = CurrentEventPtr();
    // An empty list must leave here: the clamp below would otherwise get an upper bound of -1
    // under its lower bound of 0, which std::clamp does not allow.
    if (!e || e->Frames.empty()) return nullptr;
    // Backwards from frame 0 the target is frame 0 itself, so the sprite rests there instead of
    // wrapping round to the last frame.
    return &e->Frames[static_cast<std::size_t>(std::clamp(CurrentFrame - 1, 0, e->frameCount() - 1))];
}

void Animation2D::MoveBetween(const Animation2DFrame& from) {
    if (!trans) return;
    const Animation2DFrame* to = InterpolationTarget();
    // Anchors are blended, not quad centres, because Correct may differ from frame to frame.
    const engine::Vector2 a = from.FramePos - from.Correct;
    // With no target both ends are the same and the sprite stays on this frame's anchor. Otherwise
    // a = (1, 0), b = (3, 0) and a factor of 0.5 give (2, 0). The transform keeps its own z.
    const engine::Vector2 b = to ? to->FramePos - to->Correct : a;
    currentPosition = engine::Vector3(Mix(a, b, InterpolationFactor()), trans->localPosition().z);
    trans->SetLocalPosition(currentPosition);
}

// ---- quad buffers ----

void Animation2D::SetWindingOrder(WindingMode order) {
    // Uploads even when the order is unchanged; InitAnimationMesh relies on this to give a new
    // mesh its first triangles.
    Winding = order;
    faces = Faces[static_cast<std::size_t>(order)];
    if (annMesh) annMesh->SetTriangles(std::span<const int>(faces));
}

void Animation2D::UpdateUVs(const engine::Rect& r) {
    const float x = r.x, y = r.y, xMax = r.xMax(), yMax = r.yMax();
    // The two orders differ only in which texture column the first two corners take: x for
    // clockwise, xMax for the other. The rows stay the same, with yMax on corners 0 and 3.
    if (Winding == WindingMode::CW) {
        uvs = {engine::Vector2(x, yMax), engine::Vector2(x, y), engine::Vector2(xMax, y), engine::Vector2(xMax, yMax)};
    } else {
        uvs = {engine::Vector2(xMax, yMax), engine::Vector2(xMax, y), engine::Vector2(x, y), engine::Vector2(x, yMax)};
    }
    if (annMesh) annMesh->SetUVs(std::span<const engine::Vector2>(uvs));
}

void Animation2D::SetFrameSize(const engine::Rect& ptRect, const engine::Vector2& framePos) {
    LayOut(ptRect, framePos, vertices);
    if (!annMesh) return;
    // Frames of one sheet are mostly the same size: the quad often stands as it is.
    const std::vector<engine::Vector3>& held = annMesh->vertices();
    // The size test comes first so that memcmp never reads past a shorter held list. The
    // comparison is by bytes, so 0 and -0 count as different, which costs no more than one extra
    // upload.
    if (held.size() == vertices.size() && std::memcmp(held.data(), vertices.data(), sizeof(vertices)) == 0) return;
    annMesh->SetVertices(std::span<const engine::Vector3>(vertices));  // bounds follow
}

void Animation2D::SetColor(const engine::Color& c) {
    color_ = c;
    // The colours are kept in the player as well, so the call also works before there is a mesh.
    colors.fill(c);
    if (annMesh) annMesh->SetColors(std::span<const engine::Color>(colors));
}

void Animation2D::CalcEdges() {
    // The edges are centred on the origin with y up: width 4 and height 2 give (-2, 1) and (2,
    // -1).
    topLeft = {-width / 2, height / 2};
    bottomRight = {width / 2, -height / 2};
}

void Animation2D::InitAnimationMesh() {
    engine::MeshFilter* holder = MeshHolder();
    if (!holder) holder = gameObject().AddComponent<engine::MeshFilter>();
    annMeshFilter = engine::Ref<engine::MeshFilter>(holder);
    if (!trans) trans = &transform();
    // Each call makes a new mesh, so from here on the player writes to one of its own. Both clone
    // methods call this before they show a frame.
    auto m = engine::Mesh::Create();
    annMesh = m;
    holder->SetMesh(m);
    m->name = gameObject().name();
    m->Clear();
    m->SetVertices(std::span<const engine::Vector3>(vertices));
    m->SetUVs(std::span<const engine::Vector2>(uvs));
    m->SetColors(std::span<const engine::Color>(colors));
    // Flat normals spare the renderer deriving them whenever the quad changes.
    m->SetNormals(std::vector<engine::Vector3>(4, engine::Vector3(0, 0, -1)));
    SetWindingOrder(Winding);
    // Resets the player to opaque white, so a colour has to be set after this call to last.
    SetColor(engine::Color(1, 1, 1, 1));
}

bool Animation2D::SetMesh(std::shared_ptr<engine::Mesh> mesh) {
    // The holder is looked up before annMesh changes, so a failed call leaves the player with the
    // mesh it had.
    engine::MeshFilter* holder = MeshHolder();
    if (!holder) {
        engine::Log::Error("[Animation2D] " + gameObject().name() + " has no MeshFilter to show a mesh");
        return false;
    }
    annMesh = std::move(mesh);
    annMeshFilter = engine::Ref<engine::MeshFilter>(holder);
    holder->SetMesh(annMesh);
    return true;
}

// ---- clones ----

Animation2D* Animation2D::Clone() {
    engine::GameObject& src = gameObject();
    // Under the same parent with the same local values: the copy sits where the source does.
    engine::GameObject* copy = engine::Instantiate(src, src.transform().parent());
    auto* a = copy->GetComponent<Animation2D>();
    if (!a) return nullptr;
    // The mesh comes first, then the asset and the frame and event numbers, and SetFrame last,
    // once there is something to draw and somewhere to draw it.
    a->InitAnimationMesh();
    a->EventsAsset = EventsAsset;
    a->CurrentFrame = CurrentFrame;
    a->CurrentEvent = CurrentEvent;
    a->Interpolate = Interpolate;
    a->SetFrame();
    return a;
}

Animation2D* Animation2D::CloneAnimationOnly() {
    // Builds a bare object with a renderer, a mesh filter and a player. Unlike Clone, it brings
    // along none of the source's other components.
    engine::GameObject& src = gameObject();
    engine::Transform& st = src.transform();
    engine::Transform* parent = st.parent();
    engine::GameObject* go = engine::GameObject::Create(src.name());
    engine::Transform& t = go->transform();
    t.SetPosition(st.position());
    t.SetParent(parent, true);
    // The local values are written after the parent is set, so the source's own numbers have the
    // last word.
    t.SetLocalPosition(st.localPosition());
    t.SetLocalRotation(st.localRotation());
    t.SetLocalScale(st.localScale());

    auto* r = go->AddComponent<engine::MeshRenderer>();
    go->AddComponent<engine::MeshFilter>();
    auto* a = go->AddComponent<Animation2D>();
    if (auto* sr = GetComponent<engine::Renderer>()) r->SetSharedMaterial(sr->sharedMaterial());
    a->InitAnimationMesh();
    a->Initialize();
    t.SetParent(parent, true);
    a->EventsAsset = EventsAsset;
    a->CurrentFrame = CurrentFrame;
    a->CurrentEvent = CurrentEvent;
    a->Interpolate = Interpolate;
    a->SetFrame();
    return a;
}

void Animation2D::DumpVertexes() {
    if (!engine::Application::isDevelopmentBuild() && !engine::Application::isEditor()) return;
    // Reads the mesh the filter shows, not annMesh, so the log tells what is really on the object.
    engine::MeshFilter* holder = MeshHolder();
    const engine::Mesh* m = holder ? holder->sharedMesh().get() : nullptr;
    if (!m) return;
    char line[128];
    for (int i = 0; i < m->vertexCount(); ++i) {
        const engine::Vector3& v = m->vertices()[static_cast<std::size_t>(i)];
        std::snprintf(line, sizeof line, "%d: (%.1f, %.1f, %.1f)", i, static_cast<double>(v.x),
                      static_cast<double>(v.y), static_cast<double>(v.z));
        engine::Log::Info(line);
    }
}

// ---- scene-editor preview ----

void Animation2D::SetFrameInEdit() {
    trans = &transform();
    if (!EventsAsset) {
        engine::Log::Warning("[Animation2D] EventsAsset does not exists for " + gameObject().name());
        return;
    }
    if (EventsAsset->Events.empty()) {
        engine::Log::Warning("[Animation2D] " + EventsAsset->name + " has no events to show on " + gameObject().name());
        return;
    }
    // The corrected number is written back to the player: event 9 of 3 becomes 2. The empty checks
    // before both clamps keep their upper bounds from falling to -1.
    CurrentEvent = std::clamp(CurrentEvent, 0, EventsAsset->eventCount() - 1);
    const Animation2DEvent& e = (*EventsAsset)[CurrentEvent];
    if (e.Frames.empty()) {
        engine::Log::Warning("[Animation2D] event " + std::to_string(CurrentEvent) + " of " + EventsAsset->name +
                             " has no frames to show on " + gameObject().name());
        return;
    }
    CurrentFrame = std::clamp(CurrentFrame, 0, e.frameCount() - 1);
    SetFrameInEdit(e.Frames[static_cast<std::size_t>(CurrentFrame)]);
}

void Animation2D::SetFrameInEdit(const Animation2DFrame& frame) {
    if (!annMesh) {
        Initialize();
        return;
    }
    trans = &transform();
    if (const auto* m = FrameMaterial(EventsAsset.get(), frame)) {
        auto* r = GetComponent<engine::Renderer>();
        if (r && r->sharedMaterial() != *m) SetExternalMaterialInEdit(*m);
    }
    ApplyWinding(frame);
    // Correct already carries the frame's scale, so any scale on the transform would apply on top
    // of it.
    trans->SetLocalScale(engine::Vector3(1));
    currentPosition = engine::Vector3(frame.FramePos - frame.Correct, 0.0f);
    engine::Vector2 centre = frame.FramePos;
    if (LocalTransform) {
        // The preview keeps the depth the object has in the scene, whereas SetFrame builds its
        // position with z 0.
        currentPosition.z = trans->localPosition().z;
        trans->SetLocalPosition(currentPosition);
        centre = frame.Correct;
    }
    UpdateUVs(frame.uvRect);
    SetFrameSize(frame.ptRect, centre);
}

void Animation2D::SetExternalMaterialInEdit(std::shared_ptr<engine::Material> newMat) {
    if (auto* r = GetComponent<engine::Renderer>()) r->SetSharedMaterial(std::move(newMat));
}

// ---- a quad without a player ----

void Animation2D::SetFrameWithoutScript(const AnimationAsset& asset, engine::GameObject& go, const engine::Rect& uvRect,
                                        int selectedEvent, int selectedFrame) {
    // Both lookups throw std::out_of_range for a bad number, a negative one included, since the
    // cast makes it huge. They run before the object is changed, so it is then left as it was.
    const Animation2DFrame& frame = asset[selectedEvent].Frames.at(static_cast<std::size_t>(selectedFrame));
    // Destroyed components no longer answer lookups: the new holder takes over at once.
    if (auto* old = go.GetComponent<engine::MeshFilter>()) engine::Destroy(old);
    auto* holder = go.AddComponent<engine::MeshFilter>();
    auto* r = go.GetComponent<engine::Renderer>();
    if (!r) r = go.AddComponent<engine::MeshRenderer>();
    if (const auto* m = FrameMaterial(&asset, frame)) r->SetSharedMaterial(*m);

    auto mesh = engine::Mesh::Create();
    holder->SetMesh(mesh);
    mesh->name = go.name();
    mesh->Clear();
    // Placeholder buffers of the right size: four corners and two triangles, all zero. The
    // overload called at the end fills in the real corners, texture points and triangles.
    std::array<engine::Vector3, 4> v{};
    std::array<engine::Vector2, 4> uv{};
    std::array<engine::Color, 4> col;
    col.fill(engine::Color(0, 0, 0, 0));
    const std::array<int, 6> zero{};
    mesh->SetVertices(std::span<const engine::Vector3>(v));
    mesh->SetUVs(std::span<const engine::Vector2>(uv));
    mesh->SetColors(std::span<const engine::Color>(col));
    mesh->SetTriangles(std::span<const int>(zero));
    SetFrameWithoutScript(frame, go, *mesh, uvRect, uv, v);
}

void Animation2D::SetFrameWithoutScript(const Animation2DFrame& frame, engine::GameObject& /*go*/, engine::Mesh& annMesh,
                                        const engine::Rect& r, std::span<engine::Vector2, 4> uvs,
                                        std::span<engine::Vector3, 4> vertices) {
    const float x = r.x, y = r.y, xMax = r.xMax(), yMax = r.yMax();
    // The opposite texture-point column to the player's for the same flag.
    if (frame.WindingCCW()) {
        annMesh.SetTriangles(std::span<const int>(Faces[0]));
        uvs[0] = {x, yMax}, uvs[1] = {x, y}, uvs[2] = {xMax, y}, uvs[3] = {xMax, yMax};
    } else {
        annMesh.SetTriangles(std::span<const int>(Faces[1]));
        uvs[0] = {xMax, yMax}, uvs[1] = {xMax, y}, uvs[2] = {x, y}, uvs[3] = {x, yMax};
    }
    annMesh.SetUVs(std::span<const engine::Vector2>(uvs.data(), 4));
    // The caller's spans serve as work buffers and end up holding what was uploaded. The corners
    // lie around FramePos, so the object's own transform is applied on top of the frame's
    // position.
    LayOut(frame.ptRect, frame.FramePos, vertices);
    annMesh.SetVertices(std::span<const engine::Vector3>(vertices.data(), 4));
}

}  // namespace courier
