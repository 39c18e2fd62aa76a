// The OpenGL 3.3 core API for the back end's files (linked directly, prototypes from glcorearb.h).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
