// The back end's GLSL programs (sources in shaders/), written in the subset GLSL ES 3.00 also accepts.
#pragma once

#include "engine/render/gl/GL.h"

#include <string>

namespace engine::gl {

struct Program {
    GLuint id = 0;
    // Uniform locations (-1 when a program lacks one).
    GLint model = -1, viewProj = -1, normalMat = -1, mainST = -1, color = -1, mainTex = -1;
    GLint subTex = -1, subColor = -1, subST = -1, blend = -1, alphaCut = -1;
    GLint sunDir = -1, sunColor = -1, ambient = -1, camPos = -1, fogColor = -1, fog = -1;
    GLint shadowMap = -1, shadowMat = -1, shadowStrength = -1, shadowTexel = -1, shadowNormalOffset = -1;
    GLint invViewProj = -1, skyTop = -1, skyHorizon = -1, skyGround = -1, skyExponent = -1;
};

enum class ProgramKind { Lit, Unlit, Multi, Sky, Depth, Count };

// Compiles and links one program behind the version line and precisions of the context (ES or
// desktop) and `defines` (#define lines choosing a variant of its sources); false with the
// driver's log in the game log.
bool BuildProgram(ProgramKind kind, bool es, Program& out, const std::string& defines = {});

}  // namespace engine::gl
