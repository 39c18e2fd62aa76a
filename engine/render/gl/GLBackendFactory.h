// Makes the OpenGL back end; only built with the window (COURIER_HAVE_GL).
#pragma once

#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

// The GL back end on the open Window's context; nullptr (logged) if no window is open or set-up fails.
std::unique_ptr<RenderBackend> CreateGLBackend();
// Draws the two fonts' glyphs (or reads them from `cacheFolder`) on a worker thread before the
// context exists; the back end then only uploads them.
void PrepareGLFonts(const std::string& cacheFolder);

}  // namespace engine
