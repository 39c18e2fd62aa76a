// Program building from the embedded GLSL sources.
#include "engine/render/gl/GLPrograms.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GLShaderSources.h"

#include <vector>

namespace engine::gl {

namespace {

// Turns a ProgramKind into a linked GL program and fills the caller's Program with its id, uniform
// locations and texture units. BuildProgram picks the two sources for the kind, Compile joins each
// with the context's prefix and the caller's defines, and the linked program then outlives the
// shader objects it was made from. A GL context must be current throughout. Each failure path
// deletes the GL objects made so far and leaves `out` untouched, because `out` is written only
// after a good link.
GLuint Compile(GLenum type, const char* body, const char* what, bool es, const std::string& defines) {
    // GLSL wants its version line ahead of any other code, so the prefix leads; the defines must
    // come before the body whose variants they choose.
    const std::string src = std::string(es ? shaders::kPrefixEs : shaders::kPrefixDesktop) + defines + body;
    const char* p = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A driver may report a log length of 0. The buffer then still holds one zero byte, so
        // log.data() stays a terminated string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error(std::string("GL: the ") + what + " shader did not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool BuildProgram(ProgramKind kind, bool es, Program& out, const std::string& defines) {
    const char* vs = nullptr;
    const char* fs = nullptr;
    const char* what = "";
    switch (kind) {
        case ProgramKind::Lit: vs = shaders::kLitVert; fs = shaders::kLitFrag; what = "lit"; break;
        case ProgramKind::Unlit: vs = shaders::kUnlitVert; fs = shaders::kUnlitFrag; what = "unlit"; break;
        case ProgramKind::Multi: vs = shaders::kUnlitVert; fs = shaders::kMultiFrag; what = "cross-fade"; break;
        case ProgramKind::Sky: vs = shaders::kSkyVert; fs = shaders::kSkyFrag; what = "sky"; break;
        case ProgramKind::Depth: vs = shaders::kDepthVert; fs = shaders::kDepthFrag; what = "shadow"; break;
        // Count names no program. Returning here means vs and fs are set for the compiles below.
        case ProgramKind::Count: return false;
    }
    // Both stages are compiled before either result is tested, so errors in both reach the log in
    // one run.
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, what, es, defines);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what, es, defines);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps its linked code. Deleting an attached shader only marks it, and GL frees
    // it along with the program.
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
    // GL answers -1 for a uniform the program doesn't use, so one list serves every kind and
    // overwrites whatever locations `out` held before.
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
    // glUniform1i acts on the program in use. The units stay stored in the program, so drawing
    // code must bind uMainTex to unit 0, uSubTex to 1 and uShadowMap to 2.
    glUseProgram(p);
    if (out.mainTex >= 0) glUniform1i(out.mainTex, 0);
    if (out.subTex >= 0) glUniform1i(out.subTex, 1);
    if (out.shadowMap >= 0) glUniform1i(out.shadowMap, 2);
    glUseProgram(0);
    return true;
}

}  // namespace engine::gl
