// One frame of a window test: run it, read it back before the swap, then present it.
#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/render/Image.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

namespace courier::test {

inline engine::Image RenderOneFrame() {
    engine::FrameLoop::RunFrames(1);
    engine::Image img;
    EXPECT_TRUE(engine::Render::ReadPixels(img));
    engine::Window::Swap();
    return img;
}

}  // namespace courier::test
