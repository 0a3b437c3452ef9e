#include "fuzz/support/game_texts.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/base/installed.h"
#include "core/files/file_io.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"

namespace w9::fuzz {

namespace {

struct GameTexts {
    GameTexts() {
        auto bytes = ReadFileBytes(std::filesystem::path(W9_SOURCE_DIR) / "assets/text/local.txt");
        if (!bytes) std::abort();
        TextReader reader = TextReader::OverMemory(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
            "local.txt");
        Texts->Read(reader);
    }
    Installed<LocalStringTable> Texts;
};

}  // namespace

void InstallGameTexts() { static GameTexts texts; }

}  // namespace w9::fuzz
