// The OpenGL back end: cached GPU meshes and textures, a sun shadow map, sky, lit/unlit/2D programs,
// text from the glyph atlas and the GUI pass. Draws follow the draw list's order (opaque nearest first).
#include "engine/render/gl/GLBackendFactory.h"

#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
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
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
constexpr const char* kBodyFont = "fonts/DejaVuSans.ttf";
constexpr const char* kDisplayFont = "fonts/Comfortaa-Bold.ttf";  // titles, buttons and the HUD
}  // namespace

namespace {

using gl::Program;
using gl::ProgramKind;

// Interleaved vertex of the stream buffer (GUI quads, text): position, normal, uv, colour (48 bytes).
struct Vertex {
    // SetupVertexLayout describes these fields by byte offset (position 0, normal 12, uv 24,
    // colour 32) and AppendQuad fills them by position in a brace list, so a change of order or
    // type must be made in all three places.
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

// A mesh's vertex in its GPU buffer: the position as floats and the normal as normalised shorts
// (20 bytes), then the uv as floats and the colour as bytes (what the 8-bit picture can show of it)
// only when the mesh has them; without, the shaders read the attributes' constant values, (0, 0)
// and white, as a mesh without them always drew. The shaders read the same attributes as from
// `Vertex`.
struct MeshLayout {
    bool uv = false, color = false;
    std::size_t stride() const { return 20 + (uv ? 8 : 0) + (color ? 4 : 0); }
    std::size_t colorOffset() const { return 20 + (uv ? 8 : 0); }
    bool operator==(const MeshLayout&) const = default;
};

// A run of a mesh's triangles in its index buffer and their box (mesh space).
struct MeshCell {
    Bounds bounds;
    GLsizei first = 0, count = 0;  // indices
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // A large mesh's runs of triangles, so a draw can look up the sun's shadow map only for the
    // runs that reach it (empty: drawn whole).
    std::vector<MeshCell> cells;
    GLenum indexType = GL_UNSIGNED_INT;  // 16-bit indices where the vertices allow
    MeshLayout layout;
    long long bytes = 0;
    std::uint64_t version = 0;
    std::shared_ptr<LifeToken> token;
};

struct GpuTexture {
    GLuint id = 0;
    long long bytes = 0;
    std::uint64_t version = 0;
    std::shared_ptr<LifeToken> token;
};


class GLBackend final : public RenderBackend {
public:
    bool Init();
    ~GLBackend() override;
    RenderBackendKind kind() const override { return RenderBackendKind::GL; }
    void BeginFrame(const FrameDescription& frame) override;
    void RenderView(const ViewDescription& view, const DrawList& list) override;
    void DrawGUI(const std::vector<const GUI::Command*>& commands) override;
    void EndFrame() override;
    void BeginWarmUp(const FrameDescription& frame) override;
    void EndWarmUp() override;
    bool warmsUp() const override { return true; }
    bool ReadPixels(Image& out) override;
    bool drawsShadows() const override { return !shadowBroken_; }
    void AbandonContext() override;
    GpuMemory gpuMemory() const override;

private:
    // An offscreen colour + depth target: multisampled renderbuffers, or a single-sampled one.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
        GLenum format = 0;
        bool withDepth = true;
        long long pixels() const { return fbo ? static_cast<long long>(width) * height * std::max(samples, 1) : 0; }
        // Drivers keep 24-bit depth and 24-bit colour in four bytes a sample.
        long long colorBytes() const { return pixels() * (format == GL_RGB565 ? 2 : 4); }
        long long depthBytes() const { return withDepth ? pixels() * 4 : 0; }
    };
    bool EnsureTarget(Target& t, int width, int height, int samples, GLenum format, bool withDepth);
    void ReleaseTarget(Target& t);
    void QueryWindowFormat();
    // Where this frame's draws go: the offscreen picture until it is resolved, then the window.
    // Sets up this frame's offscreen picture from frame_; `always` makes one even when the frame
    // needs none (a warm-up never draws into the window).
    void PreparePicture(bool always);
    void BindDestination(bool scene3D);
    // `onePixel`: only the bottom left pixel (a warm-up's resolve).
    void Resolve(bool onePixel = false);
    const GpuMesh* MeshFor(const Mesh& m);
    GLuint TextureFor(const Texture* t);
    bool EnsureShadowMap();
    void ReleaseShadowMap();
    bool RenderShadowMap(const ViewDescription& view);
    bool ReachesShadowMap(const Bounds& b) const;
    void DrawSky(const ViewDescription& view, const Matrix4x4& viewProj);
    void UseProgram(const Program& p);
    void SetBlend(bool on);
    void SetDepth(bool test, bool write);
    void SetCull(bool on, bool flipped);
    void BindMaterial(const Program& p, const Material& m, ShaderKind kind);
    void DrawStream(const std::vector<Vertex>& verts, GLenum mode);
    void AppendQuad(std::vector<Vertex>& out, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, bool flipY);
    void CollectGarbage();

    // Built when first used, or one a frame after the first frame (see EndFrame): start-up compiles
    // only what the splash draws with.
    const Program& ProgramOf(ProgramKind kind);
    bool Built(ProgramKind kind) const;
    Program programs_[static_cast<int>(ProgramKind::Count)];
    bool programFailed_[static_cast<int>(ProgramKind::Count)] = {};
    // The lit program is built per shadow filter (no shadow, one tap, four taps), fog mode (none,
    // linear, exponential, squared) and whether the material has a texture, so a fragment runs
    // only what its draw uses; draws use the variant of `litVariant_`, and only the variants asked
    // for are built.
    static constexpr int kLitVariants = 2 * 3 * 4;
    static int LitVariant(int shadowTaps, int fogMode, bool textured);
    Program lit_[kLitVariants];
    bool litFailed_[kLitVariants] = {};
    int litVariant_ = LitVariant(4, 1, false);
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    std::size_t streamCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    bool shadowBroken_ = false;
    Matrix4x4 shadowMat_{1};
    float shadowTexelWorld_ = 0.0f;  // world units per shadow-map texel
    FrameDescription frame_;
    gl::FontAtlas atlas_;
    bool atlasOk_ = false;
    gl::FontAtlas displayAtlas_;  // the rounded face of titles, buttons and the HUD
    bool displayOk_ = false;
    // The atlas of a text mesh's face; the body's when the display face did not load.
    const gl::FontAtlas* AtlasFor(const TextMesh& t) const {
        return t.face == FontFace::Display && displayOk_ ? &displayAtlas_ : &atlas_;
    }
    std::vector<Vertex> scratch_;
    std::vector<std::uint8_t> meshScratch_;
    std::vector<GLuint> indexScratch_;
    std::vector<std::uint16_t> shortIndexScratch_;
    std::vector<Vector3> normalScratch_;
    std::vector<std::pair<GLsizei, GLsizei>> runs_[2];  // a draw's index runs without and with shadow lookups
    std::vector<GlyphQuad> glyphScratch_;
    long frames_ = 0;
    bool es_ = false;

    // Multisampling and render scale draw into `picture_` (the window is never multisampled, as on
    // ES phones), resolved into the window with glBlitFramebuffer before the interface views that a
    // render scale keeps sharp, or at the end of the frame. An ES resolve needs the window's own
    // colour format and size; otherwise it goes through `resolved_`, single-sampled.
    Target picture_, resolvedTarget_;
    GLenum windowFormat_ = GL_RGBA8;
    bool directResolve_ = true;   // false once the driver refused a resolve straight into the window
    bool offscreen_ = false;      // this frame draws into picture_
    bool resolved_ = true;        // picture_ is in the window already (or not used)
    float pictureScale_ = 1.0f;   // picture_ pixels per window pixel
    bool warmingUp_ = false;      // between BeginWarmUp and EndWarmUp: everything goes into picture_
    struct {
        FrameDescription frame;
        int drawCalls = 0;
        long triangles = 0;
    } beforeWarmUp_;
    int maxSamples_ = 0;
    long long bufferBytes_ = 0;   // mesh and stream buffers
    long long textureBytes_ = 0;  // textures with their mipmaps
    // Cached GL state.
    GLuint boundProgram_ = 0;
    int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1, flipped_ = -1;
};

GLBackend::~GLBackend() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (Program& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    for (Program& p : lit_)
        if (p.id) glDeleteProgram(p.id);
    if (white_) glDeleteTextures(1, &white_);
    if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
    if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    ReleaseTarget(picture_);
    ReleaseTarget(resolvedTarget_);
    atlas_.Release();
    displayAtlas_.Release();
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

void SetupMeshVertexLayout(const MeshLayout& l) {
    const auto stride = static_cast<GLsizei>(l.stride());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(std::size_t{12}));
    if (l.uv) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(std::size_t{20}));
    } else {
        glDisableVertexAttribArray(2);
    }
    if (l.color) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(l.colorOffset()));
    } else {
        glDisableVertexAttribArray(3);
    }
}

std::int16_t Snorm16(float x) { return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); }

bool GLBackend::Init() {
    es_ = Window::isEs();
    // The 2D program draws the splash and every interface; the others follow (ProgramOf).
    if (!ProgramOf(ProgramKind::Unlit).id) return false;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    QueryWindowFormat();

    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // What a mesh without uv or colours reads for them (its buffer leaves them out).
    glVertexAttrib4f(2, 0, 0, 0, 1);
    glVertexAttrib4f(3, 1, 1, 1, 1);

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetupVertexLayout();
    glBindVertexArray(0);

    atlasOk_ = atlas_.Build(AssetPath(kBodyFont), Font::Default());
    if (!atlasOk_) Log::Error("Text: no font, text meshes and GUI labels draw nothing");
    displayOk_ = displayAtlas_.Build(AssetPath(kDisplayFont), Font::Get(FontFace::Display));
    if (atlasOk_ && !displayOk_) Log::Warning("Text: no display font; its text draws in the body font");

    glFrontFace(GL_CW);  // left-handed: clockwise triangles face the viewer
    glDepthFunc(GL_LEQUAL);
    return true;
}

int GLBackend::LitVariant(int shadowTaps, int fogMode, bool textured) {
    const int taps = shadowTaps >= 4 ? 2 : shadowTaps >= 1 ? 1 : 0;
    return (textured ? 12 : 0) + taps * 4 + std::clamp(fogMode, 0, 3);
}

const Program& GLBackend::ProgramOf(ProgramKind kind) {
    const int i = static_cast<int>(kind);
    const bool lit = kind == ProgramKind::Lit;
    Program& p = lit ? lit_[litVariant_] : programs_[i];
    bool& failed = lit ? litFailed_[litVariant_] : programFailed_[i];
    // A program that did not build said why once (BuildProgram logs the driver's words); its draws
    // then draw nothing.
    if (!p.id && !failed) {
        std::string defines;
        if (lit) {
            const int taps[3] = {0, 1, 4};
            defines = "#define SHADOW_TAPS " + std::to_string(taps[litVariant_ % 12 / 4]) + "\n#define FOG " +
                      std::to_string(litVariant_ % 4) + "\n#define TEXTURED " + (litVariant_ >= 12 ? "1" : "0") + "\n";
        }
        if (!gl::BuildProgram(kind, es_, p, defines)) failed = true;
        boundProgram_ = 0;  // building leaves no program bound
        glUseProgram(0);
    }
    return p;
}

bool GLBackend::Built(ProgramKind kind) const {
    const int i = static_cast<int>(kind);
    if (kind == ProgramKind::Lit) return lit_[litVariant_].id || litFailed_[litVariant_];
    return programs_[i].id || programFailed_[i];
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

const GpuMesh* GLBackend::MeshFor(const Mesh& m) {
    GpuMesh& g = meshes_[m.creationIndex()];
    if (g.vao && g.version == m.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        g.token = m.lifeToken();
    }
    const auto& v = m.vertices();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    const auto& col32 = m.colors32();
    const std::size_t n = v.size();
    const bool hasUV = uv.size() == n, hasCol = col.size() == n, hasCol32 = col32.size() == n;
    const std::vector<Vector3>* nrm = &m.normals();
    if (nrm->size() != n) {
        // Lit shading needs normals: derive smooth ones without touching the mesh.
        Mesh::SmoothNormals(v, m.triangles(), normalScratch_);
        nrm = &normalScratch_;
    }
    const auto& tris = m.triangles();
    // A large mesh is cut into runs of its triangles in their own order (the course's ground and
    // road are made row by row and along the road, so a run is a compact piece), each with its
    // box, so a draw can skip the shadow lookups of the runs that lie off the map. The order is
    // kept, so a blended mesh looks the same.
    g.cells.clear();
    constexpr std::size_t kCellTriangles = 32, kMaxCells = 64;
    const std::size_t triCount = tris.size() / 3;
    if (triCount >= 2 * kCellTriangles && n > 0) {
        const std::size_t cells = std::min(kMaxCells, triCount / kCellTriangles);
        for (std::size_t c = 0; c < cells; ++c) {
            const std::size_t t0 = triCount * c / cells, t1 = triCount * (c + 1) / cells;
            MeshCell mc;
            mc.first = static_cast<GLsizei>(3 * t0);
            mc.count = static_cast<GLsizei>(3 * (t1 - t0));
            Vector3 bmin = v[static_cast<std::size_t>(tris[3 * t0])], bmax = bmin;
            for (std::size_t i = 3 * t0; i < 3 * t1; ++i) {
                bmin = glm::min(bmin, v[static_cast<std::size_t>(tris[i])]);
                bmax = glm::max(bmax, v[static_cast<std::size_t>(tris[i])]);
            }
            mc.bounds.SetMinMax(bmin, bmax);
            g.cells.push_back(mc);
        }
    }
    const MeshLayout layout{hasUV, hasCol || hasCol32};
    const std::size_t stride = layout.stride();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (!g.version || !(g.layout == layout)) SetupMeshVertexLayout(layout);
    g.layout = layout;
    // Filled a slice at a time, so the copy on the way up stays small however big the mesh.
    constexpr std::size_t kSlice = 4096;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * stride), nullptr, GL_STATIC_DRAW);
    meshScratch_.resize(std::min(n, kSlice) * stride);
    for (std::size_t first = 0; first < n; first += kSlice) {
        const std::size_t count = std::min(kSlice, n - first);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = first + k;
            std::uint8_t* o = meshScratch_.data() + k * stride;
            std::memcpy(o, &v[i], 12);
            const std::int16_t nn[4] = {Snorm16((*nrm)[i].x), Snorm16((*nrm)[i].y), Snorm16((*nrm)[i].z), 0};
            std::memcpy(o + 12, nn, 8);
            if (layout.uv) std::memcpy(o + 20, &uv[i], 8);
            if (layout.color) {
                const Color32 c = hasCol32 ? col32[i] : Color32(col[i]);
                std::memcpy(o + layout.colorOffset(), &c, 4);
            }
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * stride), static_cast<GLsizeiptr>(count * stride),
                        meshScratch_.data());
    }
    g.indexType = n <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const std::size_t indexSize = g.indexType == GL_UNSIGNED_SHORT ? sizeof(std::uint16_t) : sizeof(GLuint);
    const std::size_t indexBytes = tris.size() * indexSize;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_STATIC_DRAW);
    for (std::size_t first = 0; first < tris.size(); first += 3 * kSlice) {
        const std::size_t count = std::min(3 * kSlice, tris.size() - first);
        // The slice narrowed to the buffer's index width.
        const auto narrow = [&](auto& scratch) -> const void* {
            scratch.assign(tris.begin() + static_cast<std::ptrdiff_t>(first),
                           tris.begin() + static_cast<std::ptrdiff_t>(first + count));
            return scratch.data();
        };
        const void* data = g.indexType == GL_UNSIGNED_SHORT ? narrow(shortIndexScratch_) : narrow(indexScratch_);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(first * indexSize),
                        static_cast<GLsizeiptr>(count * indexSize), data);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(tris.size());
    g.version = m.version();
    bufferBytes_ -= g.bytes;
    g.bytes = static_cast<long long>(n * stride + indexBytes);
    bufferBytes_ += g.bytes;
    // The buffers hold it now; a mesh that can be made again (a course's) lets its CPU copy go.
    m.ReleaseUploadedData();
    return &g;
}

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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool point = t2->filterMode() == FilterMode::Point;
    const bool mips = t2->filterMode() == FilterMode::Trilinear;
    if (mips) {
        gl::UploadWithMipmaps(t2->width(), t2->height(), t2->appliedPixels());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->appliedPixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t2->wrapMode() == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t2->version();
    t2->ReleaseUploadedPixels();  // kept only if they cannot be made again
    textureBytes_ -= g.bytes;
    // A full mipmap chain adds a third.
    g.bytes = static_cast<long long>(t2->width()) * t2->height() * 4 * (mips ? 4 : 3) / 3;
    textureBytes_ += g.bytes;
    return g.id;
}

void GLBackend::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.token && !it->second.token->object) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            bufferBytes_ -= it->second.bytes;
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.token && !it->second.token->object) {
            glDeleteTextures(1, &it->second.id);
            textureBytes_ -= it->second.bytes;
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLBackend::BeginFrame(const FrameDescription& frame) {
    frame_ = frame;
    drawCalls_ = 0;
    triangles_ = 0;
    if (++frames_ % 60 == 0) CollectGarbage();
    if (frame_.shadowResolution <= 0) ReleaseShadowMap();  // shadows off: its memory goes back
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame_.width, frame_.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    depthWrite_ = 1;
    glClearColor(0, 0, 0, 1);
    PreparePicture(false);
    if (!offscreen_) {
        // Not needed this frame: its memory goes back.
        ReleaseTarget(picture_);
        ReleaseTarget(resolvedTarget_);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The resolve covers the whole window's colour and clears its depth for the interface views
    // drawn there after it: the window is not touched before.
}

void GLBackend::PreparePicture(bool always) {
    const int samples = frame_.samples > 1 ? std::min(frame_.samples, maxSamples_) : 0;
    pictureScale_ = std::clamp(frame_.renderScale, 0.25f, 1.0f);
    const int pw = std::max(1, static_cast<int>(std::lround(frame_.width * pictureScale_)));
    const int ph = std::max(1, static_cast<int>(std::lround(frame_.height * pictureScale_)));
    if (pw == frame_.width && ph == frame_.height) pictureScale_ = 1.0f;
    offscreen_ = (always || samples > 1 || pictureScale_ < 1.0f) && frame_.width > 0 && frame_.height > 0;
    resolved_ = !offscreen_;
    if (offscreen_ && !EnsureTarget(picture_, pw, ph, samples, windowFormat_, true)) {
        offscreen_ = false;
        resolved_ = true;
    }
    if (!offscreen_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.fbo);
    glViewport(0, 0, picture_.width, picture_.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLBackend::BeginWarmUp(const FrameDescription& frame) {
    // A new scene: the last one's meshes and textures that died with it go before its own are
    // uploaded, not up to a second later with both held at once.
    CollectGarbage();
    beforeWarmUp_ = {frame_, drawCalls_, triangles_};
    frame_ = frame;
    warmingUp_ = true;
    glDepthMask(GL_TRUE);
    depthWrite_ = 1;
    PreparePicture(true);
}

void GLBackend::EndWarmUp() {
    if (offscreen_) {
        // The GUI pass's two kinds of quad, art and text, into the picture as a frame draws them.
        std::vector<GUI::Command> quads(2);
        for (GUI::Command& c : quads) {
            c.rect = Rect(0, 0, 8, 8);
            c.color = Color(1, 1, 1, 1);
            c.texture = nullptr;
            c.fontSize = 8;
            c.alignment = TextAnchor::UpperLeft;
        }
        quads[0].kind = GUI::Command::Kind::Texture;
        quads[1].kind = GUI::Command::Kind::Label;
        quads[1].text = "a";
        DrawGUI({&quads[0], &quads[1]});
        // The resolve, on one pixel: the picture cleared to what the window shows there, so the
        // window's picture stays exactly as it was.
        std::uint8_t px[4] = {0, 0, 0, 255};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glBindFramebuffer(GL_FRAMEBUFFER, picture_.fbo);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Resolve(true);
    }
    warmingUp_ = false;
    offscreen_ = false;
    resolved_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    frame_ = beforeWarmUp_.frame;
    drawCalls_ = beforeWarmUp_.drawCalls;
    triangles_ = beforeWarmUp_.triangles;
}

void GLBackend::QueryWindowFormat() {
    // The default framebuffer's back colour buffer is GL_BACK on ES and GL_BACK_LEFT on the desktop.
    constexpr GLenum kBackLeft = 0x0402;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum back = es_ ? GL_BACK : kBackLeft;
    GLint r = 0, g = 0, b = 0, a = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &r);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &g);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &b);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &a);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (r == 8 && g == 8 && b == 8) windowFormat_ = a == 8 ? GL_RGBA8 : GL_RGB8;
    else if (r == 5 && g == 6 && b == 5) windowFormat_ = GL_RGB565;
    else {
        windowFormat_ = GL_RGBA8;
        directResolve_ = false;  // no renderbuffer format matches the window's: resolve in two steps
    }
}

bool GLBackend::EnsureTarget(Target& t, int width, int height, int samples, GLenum format, bool withDepth) {
    if (t.fbo && t.width == width && t.height == height && t.samples == samples && t.format == format &&
        t.withDepth == withDepth)
        return true;
    ReleaseTarget(t);
    t.width = width;
    t.height = height;
    t.samples = samples;
    t.format = format;
    t.withDepth = withDepth;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        static bool told = false;
        if (!told)
            Log::Warning("GL: no " + std::to_string(samples) + "x multisampled " + std::to_string(width) + "x" +
                         std::to_string(height) + " render target; drawing straight to the window");
        told = true;
        ReleaseTarget(t);
        return false;
    }
    return true;
}

void GLBackend::ReleaseTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GLBackend::BindDestination(bool scene3D) {
    // Interface views go to the window after the resolve: their art is smooth already, and
    // multisampling their large blended quads would cost as much as a part of the 3D picture.
    if (offscreen_ && !resolved_ && (scene3D || warmingUp_)) {
        glBindFramebuffer(GL_FRAMEBUFFER, picture_.fbo);
        return;
    }
    if (!resolved_) Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLBackend::Resolve(bool onePixel) {
    if (resolved_) return;
    resolved_ = true;
    glDisable(GL_SCISSOR_TEST);
    const int w = frame_.width, h = frame_.height;
    GLuint source = picture_.fbo;
    const bool sameSize = picture_.width == w && picture_.height == h;
    // Source and destination rectangles: the whole picture, or one pixel of it.
    const int sw = onePixel ? 1 : picture_.width, sh = onePixel ? 1 : picture_.height;
    const int dw = onePixel ? 1 : w, dh = onePixel ? 1 : h;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (picture_.samples > 1 && (!sameSize || !directResolve_)) {
        // A multisample resolve may not scale (nor, on ES, change format): first into a plain target.
        if (EnsureTarget(resolvedTarget_, picture_.width, picture_.height, 0, picture_.format, false)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedTarget_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolvedTarget_.fbo;
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (!onePixel) {
        // In the same pass over the window as the blit and the interface (a software driver runs
        // each switch of target as a pass of its own).
        glDepthMask(GL_TRUE);
        depthWrite_ = 1;
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    if (glGetError() != GL_NO_ERROR && source == picture_.fbo && picture_.samples > 1 && directResolve_) {
        // The driver wants the window's exact format for a resolve: two steps from now on.
        directResolve_ = false;
        resolved_ = false;
        Resolve(onePixel);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLBackend::AbandonContext() {
    // Names of a context that is gone: nothing to delete, nothing to keep.
    meshes_.clear();
    textures_.clear();
    for (Program& p : programs_) p = Program{};
    for (bool& failed : programFailed_) failed = false;
    for (Program& p : lit_) p = Program{};
    for (bool& failed : litFailed_) failed = false;
    white_ = streamVao_ = streamVbo_ = 0;
    shadowFbo_ = shadowTex_ = 0;
    picture_ = Target{};
    resolvedTarget_ = Target{};
    atlas_.Abandon();
    displayAtlas_.Abandon();
    bufferBytes_ = textureBytes_ = 0;
}

GpuMemory GLBackend::gpuMemory() const {
    GpuMemory m;
    m.buffers = bufferBytes_ + static_cast<long long>(streamCapacity_);
    m.textures = textureBytes_ + (white_ ? 4 : 0);
    m.fontAtlases = atlas_.bytes() + displayAtlas_.bytes();
    m.shadowMap = shadowTex_ ? static_cast<long long>(shadowSize_) * shadowSize_ * 2 : 0;
    m.targetColor = picture_.colorBytes() + resolvedTarget_.colorBytes();
    m.targetDepth = picture_.depthBytes() + resolvedTarget_.depthBytes();
    return m;
}

void GLBackend::ReleaseShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
}

bool GLBackend::EnsureShadowMap() {
    const int want = std::clamp(frame_.shadowResolution, 0, 4096);
    if (want == 0 || shadowBroken_) return false;
    if (shadowFbo_ && want == shadowSize_) return true;
    ReleaseShadowMap();
    shadowSize_ = want;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Sixteen bits: the map covers a few dozen metres of depth, so a step stays far below the bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, want, want, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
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

bool GLBackend::RenderShadowMap(const ViewDescription& view) {
    if (!view.shadowCasters || frame_.sunShadowStrength <= 0 || !EnsureShadowMap()) return false;
    // The map covers the view's disc; its centre snaps to texels so edges do not crawl as it follows.
    const Vector3 focus = view.shadowFocus;
    const float radius = view.shadowRadius;
    const Vector3 dir = frame_.sunDirection;
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4x4 lightView = glm::lookAtLH(Vector3(0), dir, up);
    Vector4 lc = lightView * Vector4(focus, 1.0f);
    const float texel = 2.0f * radius / shadowSize_;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float depthRange = radius * 4.0f;
    const Matrix4x4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                           lc.z - depthRange, lc.z + depthRange);
    const Matrix4x4 lightVP = proj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    SetDepth(true, true);
    SetBlend(false);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2.0f);  // slope-scaled: steep casters push their depth back further
    // Only faces turned away from the sun go into the map: open surfaces such as the ground and the
    // road cost nothing there, and lit faces never shadow themselves.
    glCullFace(GL_FRONT);
    const Program& p = ProgramOf(ProgramKind::Depth);
    UseProgram(p);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
    const GpuMesh* bound = nullptr;
    for (const DrawItem& it : view.shadowCasters->items()) {
        const GpuMesh* g = MeshFor(*it.mesh);
        if (g != bound) {
            glBindVertexArray(g->vao);
            bound = g;
        }
        SetCull(true, glm::determinant(glm::mat3(it.model)) < 0.0f);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(it.model));
        glDrawElements(GL_TRIANGLES, g->indexCount, g->indexType, nullptr);
        ++drawCalls_;
        triangles_ += g->indexCount / 3;
    }
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Matrix4x4 bias = glm::translate(Matrix4x4(1), Vector3(0.5f)) * glm::scale(Matrix4x4(1), Vector3(0.5f));
    shadowMat_ = bias * lightVP;
    shadowTexelWorld_ = texel;
    return true;
}

bool GLBackend::ReachesShadowMap(const Bounds& b) const {
    // The box in the map's coordinates (0..1 across, depth 0..1), widened by the lookups' offset
    // along the normal and a margin for samples interpolated a little past a triangle's edge.
    const Vector3 e = b.extents + Vector3(1.5f * shadowTexelWorld_);
    constexpr float kMargin = 0.05f;
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        const Vector3 row(shadowMat_[0][i], shadowMat_[1][i], shadowMat_[2][i]);
        const float c = glm::dot(row, b.center) + shadowMat_[3][i];
        const float r = glm::dot(glm::abs(row), e) + kMargin;
        lo[i] = c - r;
        hi[i] = c + r;
    }
    // Off the map the fade is 0 and beyond its depth the shader counts the point lit: either way
    // every lookup gives full light.
    return hi[0] > 0.0f && lo[0] < 1.0f && hi[1] > 0.0f && lo[1] < 1.0f && lo[2] < 1.0f;
}

void GLBackend::DrawSky(const ViewDescription& view, const Matrix4x4& viewProj) {
    const Material& m = *frame_.skybox;
    const Program& p = ProgramOf(ProgramKind::Sky);
    UseProgram(p);
    const Matrix4x4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    const Vector3 cp = view.position;
    glUniform3f(p.camPos, cp.x, cp.y, cp.z);
    static const int top = Material::PropertyToID("_SkyTint"), hor = Material::PropertyToID("_HorizonColor"),
                     gnd = Material::PropertyToID("_GroundColor"), ex = Material::PropertyToID("_Exponent"),
                     col = Material::PropertyToID("_Color");
    // A sky material of another shader still gives a flat sky of its colour.
    const Color fallback = m.GetColor(col, view.backgroundColor);
    const Color t = m.GetColor(top, m.shader()->kind() == ShaderKind::Skybox ? Color(0.32f, 0.55f, 0.86f) : fallback);
    const Color h = m.GetColor(hor, m.shader()->kind() == ShaderKind::Skybox ? Color(0.80f, 0.87f, 0.93f) : fallback);
    const Color g = m.GetColor(gnd, m.shader()->kind() == ShaderKind::Skybox ? Color(0.42f, 0.40f, 0.37f) : fallback);
    glUniform4f(p.skyTop, t.r, t.g, t.b, 1);
    glUniform4f(p.skyHorizon, h.r, h.g, h.b, 1);
    glUniform4f(p.skyGround, g.r, g.g, g.b, 1);
    glUniform1f(p.skyExponent, m.GetFloat(ex, 1.0f));
    SetDepth(true, false);
    SetBlend(false);
    SetCull(false, false);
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

void GLBackend::DrawStream(const std::vector<Vertex>& verts, GLenum mode) {
    if (verts.empty()) return;
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const std::size_t bytes = verts.size() * sizeof(Vertex);
    if (bytes > streamCapacity_) {
        streamCapacity_ = std::max(bytes, streamCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old store so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    ++drawCalls_;
    triangles_ += static_cast<long>(verts.size() / 3);
}

void GLBackend::RenderView(const ViewDescription& view, const DrawList& list) {
    const Rect pr = view.pixelRect;
    if (pr.width < 1 || pr.height < 1) return;
    if (warmingUp_ && !offscreen_) return;  // no picture to warm up in: the window is not touched

    const bool shadowed = RenderShadowMap(view);

    BindDestination(view.scene3D);
    // In the scaled picture the view's rectangle shrinks with it.
    const float k = offscreen_ && !resolved_ ? static_cast<float>(picture_.width) / frame_.width : 1.0f;
    const GLint vx = static_cast<GLint>(std::lround(pr.x * k)), vy = static_cast<GLint>(std::lround(pr.y * k));
    const GLsizei vw = static_cast<GLsizei>(std::lround((pr.x + pr.width) * k)) - vx;
    const GLsizei vh = static_cast<GLsizei>(std::lround((pr.y + pr.height) * k)) - vy;
    if (vw < 1 || vh < 1) return;
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);

    const Matrix4x4 viewProj = view.projection * view.view;
    GLbitfield clear = 0;
    if (view.clearColor) {
        const Color& b = view.backgroundColor;
        glClearColor(b.r, b.g, b.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) {
        glDepthMask(GL_TRUE);
        depthWrite_ = 1;
        glClear(clear);
    }
    // The sky goes after the opaque objects, so it shades only the pixels they left empty.
    bool skyPending = view.drawSky && frame_.skybox;

    // Per-view lighting values, set into each program the first time it is used below.
    const Vector3 sunDir = frame_.sunDirection;
    const Color sunCol = frame_.sunColor;
    const Color amb = frame_.ambient;
    const Vector3 camPos = view.position;
    const float fogMode = frame_.fog ? static_cast<float>(frame_.fogMode) : 0.0f;
    const float shadowStrength = shadowed ? frame_.sunShadowStrength : 0.0f;
    const int litShadowed = LitVariant(shadowStrength > 0.0f ? frame_.shadowTaps : 0, static_cast<int>(fogMode), false);
    const int litUnshadowed = LitVariant(0, static_cast<int>(fogMode), false);
    static const int idMainTex = Material::PropertyToID("_MainTex");
    // Per program kind, and per lit variant after them.
    bool programPrepared[static_cast<int>(ProgramKind::Count) + kLitVariants] = {};

    const Material* boundMaterial = nullptr;
    std::uint64_t boundMaterialVersion = 0;
    const GpuMesh* boundMesh = nullptr;
    const Program* current = nullptr;

    for (const DrawItem& it : list.items()) {
        if (skyPending && it.queue > 2500) {
            DrawSky(view, viewProj);
            skyPending = false;
            current = nullptr;
            boundMesh = nullptr;  // the sky drew from the stream's vertex array
        }
        const ShaderKind kind = it.shader->kind();
        ProgramKind pk = ProgramKind::Unlit;
        if (kind == ShaderKind::Standard) pk = ProgramKind::Lit;
        else if (kind == ShaderKind::AlphaMulti) pk = ProgramKind::Multi;
        else if (kind == ShaderKind::Skybox) continue;  // a sky material on an object draws nothing
        const GpuMesh* g = it.mesh ? MeshFor(*it.mesh) : nullptr;
        // Draws that receive no shadow, or lie wholly off the map, use the variant without the
        // lookups: the same picture, as every lookup there gives full light, for far less fragment
        // work (the far ground, road and scenery at every frame). A large mesh draws its runs of
        // triangles off the map without them.
        const bool lookups = pk == ProgramKind::Lit && shadowStrength > 0.0f && it.renderer->receiveShadows &&
                             ReachesShadowMap(it.bounds);
        runs_[0].clear();
        runs_[1].clear();
        if (g && lookups && !g->cells.empty()) {
            for (const MeshCell& c : g->cells) {
                auto& r = runs_[ReachesShadowMap(c.bounds.Transformed(it.model)) ? 1 : 0];
                if (!r.empty() && r.back().first + r.back().second == c.first) r.back().second += c.count;
                else r.emplace_back(c.first, c.count);
            }
        } else if (g) {
            runs_[lookups ? 1 : 0].emplace_back(0, g->indexCount);
        }
        const bool textured = pk == ProgramKind::Lit && it.material->GetTexturePtr(idMainTex);
        for (int pass = 0; pass < 2; ++pass) {
            if (g ? runs_[pass].empty() : pass != (lookups ? 1 : 0)) continue;
            if (pk == ProgramKind::Lit) litVariant_ = (pass ? litShadowed : litUnshadowed) + (textured ? 12 : 0);
            const Program& p = ProgramOf(pk);
            if (current != &p) {
                UseProgram(p);
                current = &p;
                boundMaterial = nullptr;
            }
            const int pi = pk == ProgramKind::Lit ? static_cast<int>(ProgramKind::Count) + litVariant_ : static_cast<int>(pk);
            if (!programPrepared[pi]) {
                programPrepared[pi] = true;
                glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                if (pk == ProgramKind::Lit) {
                    glUniform3f(p.sunDir, sunDir.x, sunDir.y, sunDir.z);
                    glUniform3f(p.sunColor, sunCol.r, sunCol.g, sunCol.b);
                    glUniform3f(p.ambient, amb.r, amb.g, amb.b);
                    glUniform3f(p.camPos, camPos.x, camPos.y, camPos.z);
                    const Color& fc = frame_.fogColor;
                    glUniform4f(p.fogColor, fc.r, fc.g, fc.b, 1);
                    glUniform4f(p.fog, frame_.fogStartDistance, frame_.fogEndDistance, frame_.fogDensity, fogMode);
                    glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat_));
                    glUniform1f(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
                    glUniform1f(p.shadowNormalOffset, 1.5f * shadowTexelWorld_);
                    glUniform1f(p.shadowStrength, shadowStrength);
                    glActiveTexture(GL_TEXTURE2);
                    glBindTexture(GL_TEXTURE_2D, shadowTex_);
                    glActiveTexture(GL_TEXTURE0);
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
                const bool cull = !blended && (kind == ShaderKind::Standard || kind == ShaderKind::UnlitColor ||
                                               kind == ShaderKind::UnlitTexture);
                SetCull(cull, glm::determinant(glm::mat3(it.model)) < 0.0f);
                if (pk == ProgramKind::Lit) {
                    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
                    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
                }
                if (g != boundMesh) {
                    glBindVertexArray(g->vao);
                    boundMesh = g;
                }
                const std::size_t indexSize = g->indexType == GL_UNSIGNED_SHORT ? 2 : 4;
                for (const auto& [first, count] : runs_[pass]) {
                    glDrawElements(GL_TRIANGLES, count, g->indexType,
                                   reinterpret_cast<const void*>(static_cast<std::size_t>(first) * indexSize));
                    ++drawCalls_;
                    triangles_ += count / 3;
                }
            } else if (it.text && atlasOk_) {
                SetCull(false, false);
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
                boundMesh = nullptr;
            }
        }
    }
    if (skyPending) DrawSky(view, viewProj);
    glDisable(GL_SCISSOR_TEST);
}

void GLBackend::DrawGUI(const std::vector<const GUI::Command*>& commands) {
    if (commands.empty()) return;
    BindDestination(false);
    glViewport(0, 0, frame_.width, frame_.height);
    glDisable(GL_SCISSOR_TEST);
    const Program& p = ProgramOf(ProgramKind::Unlit);
    UseProgram(p);
    // GUI pixels: origin at the top left, y down.
    const Matrix4x4 proj = glm::orthoLH_NO(0.0f, static_cast<float>(frame_.width), static_cast<float>(frame_.height),
                                           0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(proj));
    const Matrix4x4 id(1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(id));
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
    auto flush = [&] {
        if (scratch_.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTex);
        DrawStream(scratch_, GL_TRIANGLES);
        scratch_.clear();
    };
    for (const GUI::Command* c : commands) {
        if (c->kind == GUI::Command::Kind::Texture) {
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
            const int col = static_cast<int>(c->alignment) % 3, row = static_cast<int>(c->alignment) / 3;
            const float ax = c->rect.x + c->rect.width * (col * 0.5f);
            const float ay = c->rect.y + c->rect.height * (row * 0.5f);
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
    Resolve();
    glBindVertexArray(0);
    // From the second frame on (the first is shown as soon as it can be), one program a frame is
    // built before anything asks for it.
    for (int i = 0; i < static_cast<int>(ProgramKind::Count) && frames_ > 1; ++i)
        if (!Built(static_cast<ProgramKind>(i))) {
            ProgramOf(static_cast<ProgramKind>(i));
            break;
        }
}

bool GLBackend::ReadPixels(Image& out) {
    const int w = frame_.width, h = frame_.height;
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> raw(out.rgba.size());
    // What the player sees: the resolved picture in the window's back buffer.
    Resolve();
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::copy_n(raw.data() + (h - 1 - y) * stride, stride, out.rgba.data() + y * stride);
    }
    // The frame is what the player sees: opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

void PrepareGLFonts(const std::string& cacheFolder) {
    gl::FontAtlas::PrepareInBackground({AssetPath(kBodyFont), AssetPath(kDisplayFont)}, cacheFolder);
}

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
