// Turns an authoring description (sheets, and per frame the values the authoring tool keeps) into a
// stored animation asset, building every frame by the frame rule.
#pragma once

#include <string>

namespace courier {

// The description (assets/sprites/src/NAME.sprite.json):
//   "asset": the stored file to write, relative to the description;
//   "importSettings": "Simple" or "UseLocalTransfromation";
//   "sheets": [{"png": sheet picture (beside the stored file), "svg": its drawing, "shader", "color"?}];
//   "events": [{"name"?, "fps", "flags": [...], "frame": {defaults}, "frames": [{...}, ...]}].
// A frame holds "sheet" (index), "at" [left, top] and "size" [width, height] of the sprite in the sheet
// (pixels from the sheet's top left), "anchor" [x, y] inside the sprite, "position" [x, y] on the
// 480 x 320 authoring screen, "scale" [x, y], "angle" (degrees), and optionally "name", "opacity" and
// "sound"; keys missing from a frame come from the event's "frame" defaults.
class SpriteImporter {
public:
    // Reads the description at `sourcePath` and the sizes of its sheets. On success `assetPath` names the
    // file to write and `assetText` holds its contents; otherwise `error` says "FIELD: what is wrong".
    static bool Import(const std::string& sourcePath, std::string& assetPath, std::string& assetText,
                       std::string& error);
};

}  // namespace courier
