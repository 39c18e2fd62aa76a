// GLSL sources and program building.
#include "engine/render/gl/GLPrograms.h"

#include "engine/core/Log.h"

#include <vector>

namespace engine::gl {

namespace {

// Holds the GLSL text of the renderer's programs and turns a chosen pair into a linked GL program.
// BuildProgram picks the vertex and fragment source for a kind, Compile puts the version line in
// front and compiles each, and the program's id and uniform locations end up in a Program. GLSL
// and C++ are tied together only by uniform names, attribute locations (0 position, 1 normal, 2
// UV, 3 colour) and texture units, so a change to one side needs the same change on the other. A
// GL context must be current.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform mat4 uShadowMat;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vColor = aColor;
    // Looked up a texel or so off the surface along its normal: no acne on faces the sun grazes.
    vec3 n = dot(vNormal, vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadow = uShadowMat * vec4(w.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * w;
}
)";

const char* kLitFS = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFog;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
layout(location = 0) out vec4 oColor;
// Four hardware-filtered compares (2x2 texels each) half a texel apart: a smooth 3x3-texel edge
// with no stair steps at the cost of four lookups. The bias grows as the sun grazes the face; the
// shadow fades out before the map's edge, so the map's border never shows as it follows the camera.
float Shadow(float ndl) {
    if (uShadowStrength <= 0.0 || ndl <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.2);
    float ref = p.z - 0.0003 - 0.0006 * slope;
    float h = 0.5 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-h, -h), ref)) +
                        texture(uShadowMap, vec3(p.xy + vec2(h, -h), ref)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-h, h), ref)) +
                        texture(uShadowMap, vec3(p.xy + vec2(h, h), ref)));
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 6.0, 0.0, 1.0);
    return mix(1.0, lit, uShadowStrength * fade);
}
void main() {
    vec4 base = texture(uMainTex, vUV) * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 c = base.rgb * (uAmbient + uSunColor * ndl * Shadow(ndl));
    if (uFog.w > 0.5) {
        float dist = length(vWorld - uCamPos);
        float f;
        if (uFog.w < 1.5) f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        else if (uFog.w < 2.5) f = exp(-uFog.z * dist);
        else f = exp(-(uFog.z * dist) * (uFog.z * dist));
        c = mix(uFogColor.rgb, c, f);
    }
    oColor = vec4(c, base.a);
}
)";

const char* kUnlitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform vec4 uSubST;
out vec2 vUV;
out vec2 vUV2;
out vec4 vColor;
void main() {
    vUV = aUV * uMainST.xy + uMainST.zw;
    vUV2 = aUV * uSubST.xy + uSubST.zw;
    vColor = aColor;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

// The test includes equality, so a cut of 0 drops fully transparent pixels and keeps them out of
// the depth buffer; a negative cut keeps every pixel.
const char* kUnlitFS = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uAlphaCut;
in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
    if (c.a <= uAlphaCut) discard;
    oColor = c;
}
)";

// _MainTex x _Color cross-faded to _SubTex x _SubColor. The fade position is _Blend when it is 0..1,
// else _SubColor's alpha (clamped), which is what the texture cross-fade animates.
const char* kMultiFS = R"(
uniform sampler2D uMainTex;
uniform sampler2D uSubTex;
uniform vec4 uColor;
uniform vec4 uSubColor;
uniform float uBlend;
uniform float uAlphaCut;
in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 a = texture(uMainTex, vUV);
    vec4 b = texture(uSubTex, vUV2);
    float t = clamp(uBlend >= 0.0 ? uBlend : uSubColor.a, 0.0, 1.0);
    vec3 rgb = mix(a.rgb * uColor.rgb, b.rgb * uSubColor.rgb, t);
    float alpha = mix(a.a * clamp(uColor.a, 0.0, 1.0), b.a, t);
    vec4 c = vec4(rgb, alpha) * vColor;
    if (c.a <= uAlphaCut) discard;
    oColor = c;
}
)";

// Needs no vertex buffer: vertex IDs 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole screen. It lies at depth 1, the far plane, so a GL_LESS test against a
// depth buffer cleared to 1 would reject it.
const char* kSkyVS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the difference between the pixel's unprojected near and far points. Above the
// horizon the exponent shapes the blend: y = 0.25 with exponent 0.5 is halfway to the top colour.
// Below it the ground colour is reached at y = -1/6.
const char* kSkyFS = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec4 uSkyTop;
uniform vec4 uSkyHorizon;
uniform vec4 uSkyGround;
uniform float uSkyExponent;
in vec2 vNdc;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c;
    if (y >= 0.0) c = mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(y, max(uSkyExponent, 0.01)));
    else c = mix(uSkyHorizon.rgb, uSkyGround.rgb, clamp(-y * 6.0, 0.0, 1.0));
    oColor = vec4(c, 1.0);
}
)";

const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// The rasteriser writes the depth by itself; the constant colour matters only if a colour target
// is attached.
const char* kDepthFS = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

GLuint Compile(GLenum type, const char* body, const char* what) {
    // The version directive must come before any other GLSL, so it is joined on here. src has to
    // live until glShaderSource has copied the text.
    const std::string src = std::string(versionPrefix) + body;
    const char* p = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte, so log.data() is a valid empty string when the driver has no
        // message.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error(std::string("GL: the ") + what + " shader did not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// On failure `out` keeps its old contents. On success its id is overwritten, and the caller owns
// the new program.
bool BuildProgram(ProgramKind kind, Program& out) {
    const char* vs = nullptr;
    const char* fs = nullptr;
    const char* what = "";
    switch (kind) {
        case ProgramKind::Lit: vs = kLitVS; fs = kLitFS; what = "lit"; break;
        case ProgramKind::Unlit: vs = kUnlitVS; fs = kUnlitFS; what = "unlit"; break;
        // kUnlitVS supplies the second UV set, vUV2, that the cross-fade samples with.
        case ProgramKind::Multi: vs = kUnlitVS; fs = kMultiFS; what = "cross-fade"; break;
        case ProgramKind::Sky: vs = kSkyVS; fs = kSkyFS; what = "sky"; break;
        case ProgramKind::Depth: vs = kDepthVS; fs = kDepthFS; what = "shadow"; break;
        case ProgramKind::Count: return false;
    }
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what);
    // Both stages are compiled before this check, so one run logs the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("GL: the ") + what + " program did not link: " + log);
        glDeleteProgram(p);
        return false;
    }
    out.id = p;
    // A misspelt or optimised-out uniform also gives -1, and GL silently ignores uploads to that
    // location.
    auto U = [p](const char* n) { return glGetUniformLocation(p, n); };
    out.model = U("uModel");
    out.viewProj = U("uViewProj");
    out.normalMat = U("uNormalMat");
    out.mainST = U("uMainST");
    out.subST = U("uSubST");
    out.color = U("uColor");
    out.mainTex = U("uMainTex");
    out.subTex = U("uSubTex");
    out.subColor = U("uSubColor");
    out.blend = U("uBlend");
    out.alphaCut = U("uAlphaCut");
    out.sunDir = U("uSunDir");
    out.sunColor = U("uSunColor");
    out.ambient = U("uAmbient");
    out.camPos = U("uCamPos");
    out.fogColor = U("uFogColor");
    out.fog = U("uFog");
    out.shadowMap = U("uShadowMap");
    out.shadowMat = U("uShadowMat");
    out.shadowStrength = U("uShadowStrength");
    out.shadowTexel = U("uShadowTexel");
    out.shadowNormalOffset = U("uShadowNormalOffset");
    out.invViewProj = U("uInvViewProj");
    out.skyTop = U("uSkyTop");
    out.skyHorizon = U("uSkyHorizon");
    out.skyGround = U("uSkyGround");
    out.skyExponent = U("uSkyExponent");
    // Sampler units are stored in the program, so setting them once is enough, but glUniform1i
    // acts on the program in use. Left at the default, all samplers would share unit 0, and GL
    // refuses to draw when a shadow sampler and a plain one do.
    glUseProgram(p);
    if (out.mainTex >= 0) glUniform1i(out.mainTex, 0);
    if (out.subTex >= 0) glUniform1i(out.subTex, 1);
    if (out.shadowMap >= 0) glUniform1i(out.shadowMap, 2);
    // Leaves no program in use, so a caller must bind its own again before drawing.
    glUseProgram(0);
    return true;
}

}  // namespace engine::gl
