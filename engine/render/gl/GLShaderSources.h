// The GLSL sources in engine/render/gl/shaders/, embedded at build time (cmake/EmbedShaders.cmake).
#pragma once

namespace engine::gl::shaders {

// Put before every shader: the desktop's version line, or GLSL ES 3.00's with its precisions. The
// shaders themselves stay in the subset both accept; tools/test checks each one against both.
extern const char* const kPrefixDesktop;
extern const char* const kPrefixEs;

extern const char* const kLitVert;
extern const char* const kLitFrag;
extern const char* const kUnlitVert;
extern const char* const kUnlitFrag;
extern const char* const kMultiFrag;  // with kUnlitVert
extern const char* const kSkyVert;
extern const char* const kSkyFrag;
extern const char* const kDepthVert;
extern const char* const kDepthFrag;

}  // namespace engine::gl::shaders
