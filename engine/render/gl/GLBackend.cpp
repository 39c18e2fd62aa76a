// The OpenGL back end: cached GPU meshes and textures, a sun shadow map, sky, lit/unlit/2D programs,
// text from the glyph atlas and the GUI pass. Draws follow the draw list's state-sorted order.
#include "engine/render/gl/GLBackendFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GL.h"
#include "engine/render/gl/GLFontAtlas.h"
#include "engine/render/gl/GLPrograms.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {

using gl::Program;
using gl::ProgramKind;

// Interleaved vertex: position, normal, uv, colour (48 bytes).
struct Vertex {
    // SetupVertexLayout describes these fields by byte offset (position 0, normal 12, uv 24,
    // colour 32) and AppendQuad fills them by position in a brace list, so a change of order or
    // type must be made in all three places.
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

// The GPU copy of one Mesh. It is current while version equals the mesh's own version; token lets
// CollectGarbage see that the mesh is gone without holding the mesh itself.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
    std::shared_ptr<LifeToken> token;
};

// The same scheme as GpuMesh, for a Texture2D: version tells when to upload again and token tells
// when to delete.
struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::shared_ptr<LifeToken> token;
};


// Draws a frame in the order BeginFrame, RenderCamera for each camera, DrawGUI, EndFrame. Meshes
// and textures are uploaded on first use by MeshFor and TextureFor and again when their version
// moves on. The Set functions and UseProgram skip GL calls that would change nothing, so code that
// changes the same state directly must also update the cached fields. Every method needs the
// window's GL context to be current.
class GLBackend final : public RenderBackend {
public:
    bool Init();
    ~GLBackend() override;
    RenderBackendKind kind() const override { return RenderBackendKind::GL; }
    void BeginFrame() override;
    void RenderCamera(const Camera& camera, const DrawList& list) override;
    void DrawGUI(const std::vector<const GUI::Command*>& commands) override;
    void EndFrame() override;
    bool ReadPixels(Image& out) override;

private:
    const GpuMesh* MeshFor(const Mesh& m);
    GLuint TextureFor(const Texture* t);
    bool EnsureShadowMap();
    void RenderShadowMap(const Camera& cam);
    void DrawSky(const Camera& cam, const Matrix4x4& viewProj);
    void UseProgram(const Program& p);
    void SetBlend(bool on);
    void SetDepth(bool test, bool write);
    void SetCull(bool on, bool flipped);
    void BindMaterial(const Program& p, const Material& m, ShaderKind kind);
    void DrawStream(const std::vector<Vertex>& verts, GLenum mode);
    void AppendQuad(std::vector<Vertex>& out, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, bool flipY);
    void CollectGarbage();

    // Indexed by ProgramKind; Init fills every slot or fails.
    Program programs_[static_cast<int>(ProgramKind::Count)];
    // Keyed by the object's creationIndex(). Pointers to entries stay valid when the map grows,
    // which lets the draw loops compare GpuMesh pointers.
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    // A single white pixel, bound where there is no usable texture, so the shader's texture lookup
    // yields plain white.
    GLuint white_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    // Size in bytes of the store behind streamVbo_; DrawStream only ever lets it grow.
    std::size_t streamCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // Set when the framebuffer could not be made. It is not cleared again, so shadows stay off and
    // the warning is logged once.
    bool shadowBroken_ = false;
    // Takes world space to shadow-map coordinates, 0 to 1 on each axis; meaningful only while
    // shadowReady_ is true.
    Matrix4x4 shadowMat_{1};
    float shadowTexelWorld_ = 0.0f;  // world units per shadow-map texel
    bool shadowReady_ = false;
    DrawList casters_;
    gl::FontAtlas atlas_;
    bool atlasOk_ = false;
    gl::FontAtlas displayAtlas_;  // the rounded face of titles, buttons and the HUD
    bool displayOk_ = false;
    // The atlas of a text mesh's face; the body's when the display face did not load.
    const gl::FontAtlas* AtlasFor(const TextMesh& t) const {
        return t.face == FontFace::Display && displayOk_ ? &displayAtlas_ : &atlas_;
    }
    // Working buffers kept as members so their memory is reused from draw to draw. Their contents
    // do not outlast the method that fills them.
    std::vector<Vertex> scratch_;
    std::vector<Vertex> meshScratch_;
    std::vector<GLuint> indexScratch_;
    std::vector<GlyphQuad> glyphScratch_;
    long frame_ = 0;

    // Cached GL state.
    GLuint boundProgram_ = 0;
    // -1 means not known yet, which matches neither 0 nor 1, so the first call of each setter
    // always reaches GL.
    int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1, flipped_ = -1;
};

// Has to run while the GL context still exists, so before the window is closed. It also cleans up
// after an Init that stopped halfway, which is why handles that may still be 0 are tested.
GLBackend::~GLBackend() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    if (white_) glDeleteTextures(1, &white_);
    if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
    if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    atlas_.Release();
    displayAtlas_.Release();
    // Init passed these two fonts to the atlas builds, so they go back to their estimates once the
    // atlases are released.
    Font::Default().ResetToEstimate();
    Font::Get(FontFace::Display).ResetToEstimate();
}

// Expects the target vertex array and vertex buffer to be bound already: each pointer call records
// the currently bound GL_ARRAY_BUFFER in the vertex array. Attributes 0 to 3 are position, normal,
// uv and colour, all with a stride of one 48-byte Vertex.
void SetupVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
}

// Builds what every frame needs: programs, the white texture, the streaming buffer and the font
// atlases. A program that fails to build makes the whole back end fail, while a missing font only
// costs text.
bool GLBackend::Init() {
    for (int i = 0; i < static_cast<int>(ProgramKind::Count); ++i)
        if (!gl::BuildProgram(static_cast<ProgramKind>(i), programs_[i])) return false;

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps; with a single level the texture would count as
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetupVertexLayout();
    glBindVertexArray(0);

    atlasOk_ = atlas_.Build(AssetPath("fonts/DejaVuSans.ttf"), Font::Default());
    if (!atlasOk_) Log::Error("Text: no font, text meshes and GUI labels draw nothing");
    displayOk_ = displayAtlas_.Build(AssetPath("fonts/Comfortaa-Bold.ttf"), Font::Get(FontFace::Display));
    // Without the body font there is nothing to fall back on and the error above has already said
    // so, hence the test of both flags.
    if (atlasOk_ && !displayOk_) Log::Warning("Text: no display font; its text draws in the body font");

    glFrontFace(GL_CW);  // left-handed: clockwise triangles face the viewer
    // Lets a fragment at exactly the stored depth pass, so a later draw on the same surface still
    // shows.
    glDepthFunc(GL_LEQUAL);
    return true;
}

// Uniform calls act on the current program, so this must come before any glUniform call meant for
// p.
void GLBackend::UseProgram(const Program& p) {
    if (boundProgram_ != p.id) {
        glUseProgram(p.id);
        boundProgram_ = p.id;
    }
}

void GLBackend::SetBlend(bool on) {
    if (blend_ == static_cast<int>(on)) return;
    blend_ = on;
    if (on) {
        glEnable(GL_BLEND);
        // Colour is mixed by source alpha, but alpha itself uses a factor of one. Drawing alpha
        // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give
        // 0.75 and leave the framebuffer partly clear.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void GLBackend::SetDepth(bool test, bool write) {
    if (depthTest_ != static_cast<int>(test)) {
        depthTest_ = test;
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    if (depthWrite_ != static_cast<int>(write)) {
        depthWrite_ = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

// flipped swaps which winding counts as the front, for models mirrored by a negative scale. It is
// ignored while culling is off, since the winding then hides nothing, and is brought up to date by
// the next call that turns culling on.
void GLBackend::SetCull(bool on, bool flipped) {
    if (cull_ != static_cast<int>(on)) {
        cull_ = on;
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    if (on && flipped_ != static_cast<int>(flipped)) {
        flipped_ = flipped;
        glFrontFace(flipped ? GL_CCW : GL_CW);
    }
}

// Returns the up-to-date GPU copy of m, creating or refilling it as needed. An upload ends with no
// vertex array bound, so the caller binds the returned one before drawing.
const GpuMesh* GLBackend::MeshFor(const Mesh& m) {
    // A mesh not seen before gets an empty entry here, and its zero vao sends it through the
    // creation step below.
    GpuMesh& g = meshes_[m.creationIndex()];
    if (g.vao && g.version == m.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        SetupVertexLayout();
        // The index buffer binding is stored in the vertex array, so binding g.vao later brings it
        // back without another call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        g.token = m.lifeToken();
    }
    const auto& v = m.vertices();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    const std::size_t n = v.size();
    // A uv or colour list of the wrong length is ignored as a whole rather than read past its end;
    // the vertices then get uv (0, 0) or white.
    const bool hasUV = uv.size() == n, hasCol = col.size() == n;
    std::vector<Vector3> computed;
    const std::vector<Vector3>* nrm = &m.normals();
    if (nrm->size() != n) {
        // Lit shading needs normals: derive smooth ones without touching the mesh.
        Mesh tmp;
        tmp.SetVertices(v);
        tmp.SetTriangles(m.triangles());
        tmp.RecalculateNormals();
        // Copied out because tmp is destroyed at the end of this block while nrm is still read in
        // the loop below.
        computed = tmp.normals();
        nrm = &computed;
    }
    meshScratch_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vertex& o = meshScratch_[i];
        o.px = v[i].x, o.py = v[i].y, o.pz = v[i].z;
        o.nx = (*nrm)[i].x, o.ny = (*nrm)[i].y, o.nz = (*nrm)[i].z;
        o.u = hasUV ? uv[i].x : 0.0f, o.v = hasUV ? uv[i].y : 0.0f;
        const Color c = hasCol ? col[i] : Color(1, 1, 1, 1);
        o.r = c.r, o.g = c.g, o.b = c.b, o.a = c.a;
    }
    indexScratch_.assign(m.triangles().begin(), m.triangles().end());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), meshScratch_.data(), GL_STATIC_DRAW);
    // Goes to g.ibo, which became the bound index buffer again when g.vao was bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(GLuint)),
                 indexScratch_.data(), GL_STATIC_DRAW);
    // Leaves no vertex array bound, so a later index buffer binding cannot alter this mesh.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indexScratch_.size());
    // Recorded only after the upload, so the next call with an unchanged mesh takes the early
    // return.
    g.version = m.version();
    return &g;
}

// Returns a texture name ready to bind. A null pointer, or a texture that is not a Texture2D,
// gives the white pixel. An upload binds the texture on whichever unit is active, so callers
// select the unit first and bind the returned name afterwards.
GLuint GLBackend::TextureFor(const Texture* t) {
    const auto* t2 = dynamic_cast<const Texture2D*>(t);
    if (!t2) return white_;
    GpuTexture& g = textures_[t2->creationIndex()];
    if (g.id && g.version == t2->version()) return g.id;
    if (!g.id) {
        glGenTextures(1, &g.id);
        g.token = t2->lifeToken();
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed bytes, so GL is told to expect no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool point = t2->filterMode() == FilterMode::Point;
    const bool mips = t2->filterMode() == FilterMode::Trilinear;
    if (mips) {
        gl::UploadWithMipmaps(t2->width(), t2->height(), t2->appliedPixels());
        // Puts back GL's default limit, because an earlier upload without mipmaps may have set it
        // to 0 on this same texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->appliedPixels().data());
        // Only level 0 is refreshed here. The limit keeps GL from using smaller levels left over
        // from a time when the texture was trilinear.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Magnifying never uses mipmaps, so trilinear and bilinear textures share the same filter
    // here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t2->wrapMode() == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Filter and wrap changes raise the version too, so a new sampling setting also comes through
    // here and sends the pixels again.
    g.version = t2->version();
    return g.id;
}

// Frees the GPU copies whose mesh or texture no longer exists, which shows as a token with a null
// object. erase() returns the next entry, so the iterator moves on only in the other branch.
void GLBackend::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.token && !it->second.token->object) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.token && !it->second.token->object) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLBackend::BeginFrame() {
    drawCalls_ = 0;
    shadowReady_ = false;
    // The sweep walks both maps, so it runs on frames 60, 120 and so on rather than each time. GPU
    // copies of destroyed objects can therefore linger for up to 60 frames.
    if (++frame_ % 60 == 0) CollectGarbage();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_SCISSOR_TEST);
    // glClear respects the depth mask. If the last draw had left depth writing off, the depth
    // buffer would keep the old frame; the cached value is set to match.
    glDepthMask(GL_TRUE);
    depthWrite_ = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Makes sure a depth texture of the wanted size is attached to shadowFbo_, rebuilding both when
// the setting changes. False means no shadows: the resolution is 0 or less, or the framebuffer
// failed earlier. After a rebuild the default framebuffer is bound.
bool GLBackend::EnsureShadowMap() {
    const int want = std::clamp(RenderSettings::shadowResolution(), 0, 4096);
    if (want == 0 || shadowBroken_) return false;
    if (shadowFbo_ && want == shadowSize_) return true;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = want;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, want, want, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a depth comparison instead of the depth itself; together
    // with the linear filter, neighbouring results can be blended into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has only a depth attachment, so colour drawing and reading are turned off
    // for it; otherwise it could be reported as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warning("GL: no shadow map framebuffer; drawing without shadows");
        shadowBroken_ = true;
        return false;
    }
    return true;
}

// Draws the sun's depth map for cam and leaves shadowMat_, shadowTexelWorld_ and shadowReady_ for
// RenderCamera to use. Each early return leaves shadowReady_ false, which makes the shadow
// strength 0 in the lit pass. It changes the framebuffer and viewport, so the caller sets its own
// afterwards.
void GLBackend::RenderShadowMap(const Camera& cam) {
    shadowReady_ = false;
    const Light* sun = Light::sun();
    if (!EnsureShadowMap() || !sun || sun->shadows == LightShadows::None || sun->shadowStrength <= 0) return;
    const float dist = std::max(RenderSettings::shadowDistance(), 1.0f);
    const Vector3 forward = cam.transform().forward();
    // The map covers a disc over the ground the camera looks at, nearest first (a chase camera
    // looks down on the vehicle): tight, so a texel stays a few centimetres. Its centre snaps to
    // texels so edges do not crawl as it follows.
    Vector3 flat(forward.x, 0.0f, forward.z);
    // A camera looking straight up or down has almost no horizontal direction, and normalising it
    // would divide by nearly zero; world +Z stands in.
    flat = glm::dot(flat, flat) > 1e-6f ? glm::normalize(flat) : Vector3(0, 0, 1);
    // With a shadow distance of 100 the centre lies 40 units ahead and the radius is 50, so the
    // disc reaches from 10 units behind the camera to 90 in front.
    const Vector3 focus = cam.transform().position() + flat * (dist * 0.4f);
    const float radius = dist * 0.5f;
    const Vector3 dir = glm::normalize(sun->transform().forward());
    // lookAt needs an up vector that is not parallel to the view direction, so a sun almost
    // straight overhead uses +Z.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // Looking from the world origin rather than from the focus keeps the light-space axes fixed
    // while the camera moves, so the snapping below always uses the same grid.
    Matrix4x4 view = glm::lookAtLH(Vector3(0), dir, up);
    Vector4 lc = view * Vector4(focus, 1.0f);
    const float texel = 2.0f * radius / shadowSize_;
    // With a texel of 0.05, 12.37 becomes 247 * 0.05 = 12.35, so the map moves in whole texels
    // only.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // Reaches four radii to each side of the focus along the light, so tall or distant casters
    // between the sun and the disc are not clipped away.
    const float depthRange = radius * 4.0f;
    const Matrix4x4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                           lc.z - depthRange, lc.z + depthRange);
    const Matrix4x4 lightVP = proj * view;

    // Collects from a wider circle than the map covers, because an object just outside the disc
    // can still throw a shadow into it.
    casters_.BuildShadowCasters(focus, radius * 1.5f);
    if (casters_.items().empty()) return;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Depth writing has to be on before the clear below, or the clear would leave the old map in
    // place.
    SetDepth(true, true);
    SetBlend(false);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2.0f);  // slope-scaled: steep casters push their depth back further
    // Only faces turned away from the sun go into the map: open surfaces such as the ground and the
    // road cost nothing there, and lit faces never shadow themselves.
    glCullFace(GL_FRONT);
    const Program& p = programs_[static_cast<int>(ProgramKind::Depth)];
    UseProgram(p);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
    const GpuMesh* bound = nullptr;
    for (const DrawItem& it : casters_.items()) {
        const GpuMesh* g = MeshFor(*it.mesh);
        if (g != bound) {
            glBindVertexArray(g->vao);
            bound = g;
        }
        // A negative determinant means the model is mirrored and its triangles wind the other way;
        // a scale of (-1, 1, 1) gives -1. Without the flip the wrong faces would go into the map.
        SetCull(true, glm::determinant(glm::mat3(it.model)) < 0.0f);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(it.model));
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    // Neither of these two settings is tracked by the cached state, so they are put back here; the
    // camera pass relies on back faces being the culled ones.
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Moves clip coordinates from -1..1 to the texture's 0..1: -1 becomes -0.5 + 0.5 = 0, and 1
    // becomes 1. The same holds for depth.
    const Matrix4x4 bias = glm::translate(Matrix4x4(1), Vector3(0.5f)) * glm::scale(Matrix4x4(1), Vector3(0.5f));
    shadowMat_ = bias * lightVP;
    shadowTexelWorld_ = texel;
    shadowReady_ = true;
}

// RenderSettings::skybox() must not be null; RenderCamera checks that before it plans a sky. The
// call switches the program and the vertex array.
void GLBackend::DrawSky(const Camera& cam, const Matrix4x4& viewProj) {
    const Material& m = *RenderSettings::skybox();
    const Program& p = programs_[static_cast<int>(ProgramKind::Sky)];
    UseProgram(p);
    const Matrix4x4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    const Vector3 cp = cam.transform().position();
    glUniform3f(p.camPos, cp.x, cp.y, cp.z);
    static const int top = Material::PropertyToID("_SkyTint"), hor = Material::PropertyToID("_HorizonColor"),
                     gnd = Material::PropertyToID("_GroundColor"), ex = Material::PropertyToID("_Exponent"),
                     col = Material::PropertyToID("_Color");
    // A sky material of another shader still gives a flat sky of its colour.
    const Color fallback = m.GetColor(col, cam.backgroundColor);
    // Each band falls back on its own. A Skybox material without the property gets a built-in
    // colour, while another shader's material gets its _Color or, lacking that, the camera's
    // background.
    const Color t = m.GetColor(top, m.shader()->kind() == ShaderKind::Skybox ? Color(0.32f, 0.55f, 0.86f) : fallback);
    const Color h = m.GetColor(hor, m.shader()->kind() == ShaderKind::Skybox ? Color(0.80f, 0.87f, 0.93f) : fallback);
    const Color g = m.GetColor(gnd, m.shader()->kind() == ShaderKind::Skybox ? Color(0.42f, 0.40f, 0.37f) : fallback);
    glUniform4f(p.skyTop, t.r, t.g, t.b, 1);
    glUniform4f(p.skyHorizon, h.r, h.g, h.b, 1);
    glUniform4f(p.skyGround, g.r, g.g, g.b, 1);
    glUniform1f(p.skyExponent, m.GetFloat(ex, 1.0f));
    // Depth testing keeps the sky off pixels already covered, and with writing off it leaves the
    // depth buffer as it was for the transparent items that follow.
    SetDepth(true, false);
    SetBlend(false);
    SetCull(false, false);
    // A core profile context refuses to draw without a bound vertex array, so the streaming one is
    // borrowed.
    glBindVertexArray(streamVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

// Sends the material's colours and textures to p, which must already be the current program.
// Absent properties get defaults, so no value of the previous material stays behind in the
// uniforms set here.
void GLBackend::BindMaterial(const Program& p, const Material& m, ShaderKind kind) {
    // The ids are looked up on the first call only and kept for the rest of the run.
    static const int idColor = Material::PropertyToID("_Color"), idMain = Material::PropertyToID("_MainTex"),
                     idSub = Material::PropertyToID("_SubTex"), idSubColor = Material::PropertyToID("_SubColor"),
                     idBlend = Material::PropertyToID("_Blend");
    const Color c = m.GetColor(idColor, Color(1, 1, 1, 1));
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glActiveTexture(GL_TEXTURE0);
    // A plain colour shader ignores any _MainTex the material happens to carry.
    const Texture* mainTex = kind == ShaderKind::UnlitColor ? nullptr : m.GetTexturePtr(idMain);
    glBindTexture(GL_TEXTURE_2D, mainTex ? TextureFor(mainTex) : white_);
    const Vector4 st = m.GetTextureST(idMain);
    // A location of -1 means that the program has no such uniform; the tests here and below skip
    // those.
    if (p.mainST >= 0) glUniform4f(p.mainST, st.x, st.y, st.z, st.w);
    if (kind == ShaderKind::AlphaMulti) {
        const Vector4 sst = m.GetTextureST(idSub);
        glUniform4f(p.subST, sst.x, sst.y, sst.z, sst.w);
        const Color sc = m.GetColor(idSubColor, Color(1, 1, 1, 0));
        glUniform4f(p.subColor, sc.r, sc.g, sc.b, sc.a);
        glUniform1f(p.blend, m.GetFloat(idBlend, -1.0f));
        // Unit 1 is selected before TextureFor, because an upload binds to the active unit and
        // would otherwise displace the main texture on unit 0.
        glActiveTexture(GL_TEXTURE1);
        const Texture* sub = m.GetTexturePtr(idSub);
        glBindTexture(GL_TEXTURE_2D, sub ? TextureFor(sub) : white_);
        glActiveTexture(GL_TEXTURE0);
    } else if (p.subST >= 0) {
        glUniform4f(p.subST, 1, 1, 0, 0);
    }
    if (p.alphaCut >= 0) {
        // The depth-writing sprite shaders drop clear pixels so they do not hide what lies behind.
        const bool cut = kind == ShaderKind::AlphaColoring || kind == ShaderKind::AlphaMulti ||
                         kind == ShaderKind::Text || kind == ShaderKind::UnlitTransparent ||
                         kind == ShaderKind::AlphaOpacity;
        // 0.004 lies just above 1/255, about 0.0039, so the limit falls between the two lowest
        // non-zero alpha steps of an 8-bit texture. The negative value is below every valid alpha.
        glUniform1f(p.alphaCut, cut ? 0.004f : -1.0f);
    }
}

// p0 and p1 are opposite corners; uv0 belongs to p0 and uv1 to p1, so a caller flips the image by
// swapping uv values. The last parameter is not read.
void GLBackend::AppendQuad(std::vector<Vertex>& out, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c,
                           bool) {
    // Everything lies at z = 0 with its normal towards -z, the side from which these quads are
    // seen.
    auto V = [&](float x, float y, float u, float v) {
        out.push_back({x, y, 0, 0, 0, -1, u, v, c.r, c.g, c.b, c.a});
    };
    // Two triangles, clockwise as seen from -z (y up); culling is off for these draws anyway.
    V(p0.x, p0.y, uv0.x, uv0.y);
    V(p0.x, p1.y, uv0.x, uv1.y);
    V(p1.x, p1.y, uv1.x, uv1.y);
    V(p0.x, p0.y, uv0.x, uv0.y);
    V(p1.x, p1.y, uv1.x, uv1.y);
    V(p1.x, p0.y, uv1.x, uv0.y);
}

// Uploads verts to the shared streaming buffer and draws them at once. It leaves streamVao_ bound,
// so a caller that remembers its bound mesh must forget it.
void GLBackend::DrawStream(const std::vector<Vertex>& verts, GLenum mode) {
    if (verts.empty()) return;
    glBindVertexArray(streamVao_);
    // Unlike the index buffer, the GL_ARRAY_BUFFER binding is not part of the vertex array, so it
    // has to be bound here for the uploads below.
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const std::size_t bytes = verts.size() * sizeof(Vertex);
    if (bytes > streamCapacity_) {
        // At least doubles, so steadily growing text does not reallocate at every step: from 4800
        // bytes, a need of 5000 gives 9600 and a need of 12000 gives 12000.
        streamCapacity_ = std::max(bytes, streamCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old store so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    ++drawCalls_;
}

// Draws one camera's list into its part of the screen: shadow map, clear, opaque items, sky, then
// the later queues. The items must already be sorted by queue, since the sky goes in at the first
// one above 2500. The local variables remember what is bound, so neighbouring items that share a
// program, material or mesh cost fewer GL calls.
void GLBackend::RenderCamera(const Camera& cam, const DrawList& list) {
    const Rect pr = cam.pixelRect();
    if (pr.width < 1 || pr.height < 1) return;

    // The sun's shadow map is drawn once per frame, for the main camera.
    const bool wantsShadows = &cam == Camera::main() && !cam.orthographic;
    // Comes before the viewport and framebuffer are set, because the shadow pass changes both.
    if (wantsShadows) RenderShadowMap(cam);

    const GLint vx = static_cast<GLint>(pr.x), vy = static_cast<GLint>(pr.y);
    const GLsizei vw = static_cast<GLsizei>(pr.width + 0.5f), vh = static_cast<GLsizei>(pr.height + 0.5f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor box, so this keeps one camera's clear
    // from wiping the rest of the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);

    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 viewProj = cam.projectionMatrix() * view;
    // With no sky material set, a Skybox camera clears to its background colour instead.
    const bool sky = cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox();
    GLbitfield clear = 0;
    if (cam.clearFlags == CameraClearFlags::SolidColor || (cam.clearFlags == CameraClearFlags::Skybox && !sky)) {
        const Color& b = cam.backgroundColor;
        glClearColor(b.r, b.g, b.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clearFlags != CameraClearFlags::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) {
        // The previous camera may have ended on items that do not write depth, and the clear would
        // then skip the depth buffer.
        glDepthMask(GL_TRUE);
        depthWrite_ = 1;
        glClear(clear);
    }
    // The sky goes after the opaque objects, so it shades only the pixels they left empty.
    bool skyPending = sky;

    // Per-camera lighting values, set into each program the first time it is used below.
    const Light* sun = Light::sun();
    // Without a sun the direction is only a valid placeholder, since the black colour below
    // removes its light.
    const Vector3 sunDir = sun ? glm::normalize(sun->transform().forward()) : Vector3(0, -1, 0);
    const Color sunCol = sun ? sun->color * sun->intensity : Color(0, 0, 0, 1);
    const Color amb = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    const Vector3 camPos = cam.transform().position();
    const float fogMode = RenderSettings::fog() ? static_cast<float>(RenderSettings::fogMode()) : 0.0f;
    const float shadowStrength = shadowReady_ && wantsShadows && sun ? sun->shadowStrength : 0.0f;
    // Uniforms stay stored in their program, so each one needs the camera's values only once per
    // call, however often the loop switches back to it.
    bool programPrepared[static_cast<int>(ProgramKind::Count)] = {};

    const Material* boundMaterial = nullptr;
    // Remembered beside the pointer, so a material edited since it was bound is sent again.
    std::uint64_t boundMaterialVersion = 0;
    const GpuMesh* boundMesh = nullptr;
    const Program* current = nullptr;
    int lastReceive = -1;

    for (const DrawItem& it : list.items()) {
        if (skyPending && it.queue > 2500) {
            DrawSky(cam, viewProj);
            skyPending = false;
            // The sky used its own program; forgetting the current one makes the next item select
            // its program and send its material again.
            current = nullptr;
        }
        const ShaderKind kind = it.shader->kind();
        // Unlit also serves the text and sprite shaders; only Standard and AlphaMulti have
        // programs of their own here.
        ProgramKind pk = ProgramKind::Unlit;
        if (kind == ShaderKind::Standard) pk = ProgramKind::Lit;
        else if (kind == ShaderKind::AlphaMulti) pk = ProgramKind::Multi;
        else if (kind == ShaderKind::Skybox) continue;  // a sky material on an object draws nothing
        const Program& p = programs_[static_cast<int>(pk)];
        if (current != &p) {
            UseProgram(p);
            current = &p;
            // The material's values went to the previous program's uniforms, so they have to be
            // sent to this one even if the material is the same.
            boundMaterial = nullptr;
            lastReceive = -1;
        }
        const int pi = static_cast<int>(pk);
        if (!programPrepared[pi]) {
            programPrepared[pi] = true;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            if (pk == ProgramKind::Lit) {
                glUniform3f(p.sunDir, sunDir.x, sunDir.y, sunDir.z);
                glUniform3f(p.sunColor, sunCol.r, sunCol.g, sunCol.b);
                glUniform3f(p.ambient, amb.r, amb.g, amb.b);
                glUniform3f(p.camPos, camPos.x, camPos.y, camPos.z);
                const Color& fc = RenderSettings::fogColor();
                glUniform4f(p.fogColor, fc.r, fc.g, fc.b, 1);
                glUniform4f(p.fog, RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                            RenderSettings::fogDensity(), fogMode);
                glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat_));
                glUniform1f(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
                // One and a half texels in world units: with a texel of 0.05 that is 0.075.
                glUniform1f(p.shadowNormalOffset, 1.5f * shadowTexelWorld_);
                // Unit 2 keeps the shadow map clear of the material textures on units 0 and 1.
                // Unit 0 is made active again because later bindings assume it.
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, shadowTex_);
                glActiveTexture(GL_TEXTURE0);
            }
        }
        if (pk == ProgramKind::Lit) {
            const int receive = it.renderer->receiveShadows ? 1 : 0;
            // Receiving shadows is a setting of the renderer, not of the material, so it is
            // tracked separately and sent only when it changes.
            if (receive != lastReceive) {
                glUniform1f(p.shadowStrength, receive ? shadowStrength : 0.0f);
                lastReceive = receive;
            }
        }
        if (boundMaterial != it.material || boundMaterialVersion != it.material->version()) {
            BindMaterial(p, *it.material, kind);
            boundMaterial = it.material;
            boundMaterialVersion = it.material->version();
        }
        const bool blended = it.shader->blended();
        SetBlend(blended);
        SetDepth(true, it.shader->depthWrite());
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(it.model));
        if (it.mesh) {
            // Only the opaque solid shaders hide back faces; blended and sprite items show both
            // sides.
            const bool cull = !blended && (kind == ShaderKind::Standard || kind == ShaderKind::UnlitColor ||
                                           kind == ShaderKind::UnlitTexture);
            SetCull(cull, glm::determinant(glm::mat3(it.model)) < 0.0f);
            if (pk == ProgramKind::Lit) {
                // The inverse transpose keeps normals at right angles to surfaces under uneven
                // scale: scaling x by 2 scales a normal's x by 0.5.
                const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
                glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
            }
            const GpuMesh* g = MeshFor(*it.mesh);
            if (g != boundMesh) {
                glBindVertexArray(g->vao);
                boundMesh = g;
            }
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++drawCalls_;
        } else if (it.text && atlasOk_) {
            SetCull(false, false);
            // The text's tint travels in this uniform, which is why the glyph quads below are
            // given white vertices.
            const Color tc = it.text->color * it.material->GetColor(Material::PropertyToID("_Color"), Color(1, 1, 1, 1));
            glUniform4f(p.color, tc.r, tc.g, tc.b, tc.a);
            glActiveTexture(GL_TEXTURE0);
            const gl::FontAtlas& atlas = *AtlasFor(*it.text);
            glBindTexture(GL_TEXTURE_2D, atlas.texture());
            if (p.mainST >= 0) glUniform4f(p.mainST, 1, 1, 0, 0);
            boundMaterial = nullptr;  // the text colour and atlas replaced the material's values
            scratch_.clear();
            for (const GlyphQuad& q : it.text->Layout()) {
                Vector2 uv0, uv1;
                atlas.UV(q.codePoint, uv0, uv1);
                AppendQuad(scratch_, q.min, q.max, uv0, uv1, Color(1, 1, 1, 1), false);
            }
            if (pk == ProgramKind::Lit) {
                const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
                glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
            }
            DrawStream(scratch_, GL_TRIANGLES);
            // DrawStream bound the streaming vertex array, so the next item must bind its mesh
            // again even if it is the same one as before.
            boundMesh = nullptr;
        }
    }
    // Reached with the sky still pending when no item had a queue above 2500, including when the
    // list is empty.
    if (skyPending) DrawSky(cam, viewProj);
    // Otherwise the next camera's shadow map would be cleared and drawn only inside this camera's
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
}

// Draws the commands over the finished picture in list order, so later ones cover earlier ones.
// Quads pile up in scratch_ until the texture changes, then go out in one draw.
void GLBackend::DrawGUI(const std::vector<const GUI::Command*>& commands) {
    if (commands.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_SCISSOR_TEST);
    const Program& p = programs_[static_cast<int>(ProgramKind::Unlit)];
    UseProgram(p);
    // GUI pixels: origin at the top left, y down.
    const Matrix4x4 proj = glm::orthoLH_NO(0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()),
                                           0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(proj));
    const Matrix4x4 id(1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(id));
    // The cameras use this same unlit program and leave their last material's values in it, so
    // everything the GUI depends on is set again.
    glUniform4f(p.color, 1, 1, 1, 1);
    glUniform4f(p.mainST, 1, 1, 0, 0);
    glUniform4f(p.subST, 1, 1, 0, 0);
    glUniform1f(p.alphaCut, 0.0f);
    SetBlend(true);
    SetDepth(false, false);
    SetCull(false, false);
    glActiveTexture(GL_TEXTURE0);

    // Consecutive commands on the same texture go out as one draw.
    GLuint batchTex = 0;
    scratch_.clear();
    std::vector<GlyphQuad>& glyphs = glyphScratch_;
    // Draws the waiting quads with batchTex, so it has to run before batchTex changes.
    auto flush = [&] {
        if (scratch_.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTex);
        DrawStream(scratch_, GL_TRIANGLES);
        scratch_.clear();
    };
    for (const GUI::Command* c : commands) {
        if (c->kind == GUI::Command::Kind::Texture) {
            // A command with a null texture gets the white pixel and so becomes a rectangle of its
            // plain colour.
            const GLuint tex = TextureFor(c->texture);
            if (tex != batchTex) {
                flush();
                batchTex = tex;
            }
            // The texture's top row at the rectangle's top.
            AppendQuad(scratch_, {c->rect.x, c->rect.y}, {c->rect.x + c->rect.width, c->rect.y + c->rect.height},
                       {0, 1}, {1, 0}, c->color, true);
        } else if (atlasOk_ && !c->text.empty()) {
            if (atlas_.texture() != batchTex) {
                flush();
                batchTex = atlas_.texture();
            }
            LayoutText(c->text, static_cast<float>(c->fontSize), c->alignment, TextAlignment::Left, 1.0f, glyphs);
            // The alignment value counts through a 3 by 3 grid, row by row from the top left.
            // Value 5 gives column 2 and row 1, so the anchor is the middle of the right edge: x +
            // width * 1.0, y + height * 0.5.
            const int col = static_cast<int>(c->alignment) % 3, row = static_cast<int>(c->alignment) / 3;
            const float ax = c->rect.x + c->rect.width * (col * 0.5f);
            const float ay = c->rect.y + c->rect.height * (row * 0.5f);
            // Subtracting y from the anchor turns the glyphs over: with ay = 100, a quad from -4
            // to 12 covers the pixels from 104 up to 88.
            for (const GlyphQuad& q : glyphs) {
                Vector2 uv0, uv1;
                atlas_.UV(q.codePoint, uv0, uv1);
                // Layout is y up; GUI pixels run down.
                AppendQuad(scratch_, {ax + q.min.x, ay - q.min.y}, {ax + q.max.x, ay - q.max.y}, uv0, uv1, c->color,
                           true);
            }
        }
    }
    flush();
}

void GLBackend::EndFrame() {
    // With no vertex array bound, index buffer bindings made between frames cannot change a mesh's
    // own.
    glBindVertexArray(0);
}

// Copies the back buffer into out with the top row first. It has to be called before the frame is
// presented, because the back buffer's contents are undefined after a swap.
bool GLBackend::ReadPixels(Image& out) {
    const int w = Screen::width(), h = Screen::height();
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> raw(out.rgba.size());
    // Discards errors left by earlier calls, so the check at the end reports only on this read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // GL returns the bottom row first, so rows are copied in reverse: with h = 720, output row
        // 0 comes from row 719.
        std::copy_n(raw.data() + (h - 1 - y) * stride, stride, out.rgba.data() + y * stride);
    }
    // The frame is what the player sees: opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGLBackend() {
    // Init calls GL straight away, and that needs the context the window owns.
    if (!Window::isOpen()) {
        Log::Error("Render: the OpenGL back end needs an open window");
        return nullptr;
    }
    auto b = std::make_unique<GLBackend>();
    // On failure b is destroyed on return, and its destructor frees whatever Init had already
    // created.
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace engine
