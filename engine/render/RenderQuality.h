// How much picture the renderer buys per frame: multisampling, the 3D views' resolution, shadows and
// how far scenery is drawn. The quality presets fill one; the renderer keeps it across scene loads.
#pragma once

namespace engine {

struct RenderQuality {
    int samples = 4;            // multisampling of the picture: 0 (off), 2 or 4
    float renderScale = 1.0f;   // the 3D views' pixels per window pixel along each side, 0.25..1; the interface stays sharp
    int shadowTaps = 4;         // 0 (no shadows), 1 (hard edge) or 4 (soft edge)
    int shadowResolution = 2048;  // the most texels per side the sun's shadow map may have
    float drawDistance = 1.0f;  // share of each scene's scenery distance that is drawn, 0.25..1

    bool operator==(const RenderQuality&) const = default;
};

}  // namespace engine
