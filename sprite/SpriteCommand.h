// `courier-drive sprite ...`: imports authoring descriptions into stored assets and checks stored ones.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace courier {

// args are the words after "sprite":
//   import SOURCE.sprite.json...  builds each stored asset and writes it where the description says;
//   check ASSET.json...           loads each stored asset as the game does and lists its events.
// Exit codes: 0 done; 1 a file failed (one line naming it and the field); 2 bad usage.
int RunSpriteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace courier
