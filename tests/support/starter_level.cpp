#include "support/starter_level.h"

#include <filesystem>

#include "level/level_frame.h"
#include "support/harness.h"

namespace w9 {

bool EnterBakedLevel(const GameHarness& game, const std::string& name) {
    if (!std::filesystem::exists(game.Folder() / "Media.pack" / (name + ".w9p"))) return false;
    ActivateLevel("Media.pack\\" + name, 0);
    return true;
}

}  // namespace w9
