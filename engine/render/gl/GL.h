// The OpenGL API for the back end's files: the OpenGL ES 3.0 header, so a desktop-only call or enum
// (border colours, glPolygonMode, multisample textures, desktop formats) does not compile. Desktop
// GL 3.3 core runs the same calls; of ES 3.0's own additions the back end uses none that 3.3 lacks
// (texture storage, framebuffer invalidation, program binaries).
#pragma once

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 1
#endif
#include <GLES3/gl3.h>
