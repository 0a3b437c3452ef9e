// The texts the player reads, by number, from the scrambled file "local.txt": its first word names
// the language (the suffix of localized data files), then come pairs of a number and a quoted
// text. The application installs the one table (Installed<LocalStringTable>) and loads it at
// start-up, after the modification, so that a modification's "local.txt" takes precedence.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/installed.h"

namespace w9 {

class TextReader;

// The local texts that the core library itself shows.
enum class LocalText : int {
    MissingFolder = 678,
    MissingFile = 679,
    MissingPackage = 680,
    CheckFailed = 681,
    WarningCaption = 930,
};

class LocalStringTable {
public:
    static constexpr int Count = 2048;
    // A text is cut to this many characters.
    static constexpr std::size_t MaxLength = 1023;
    static constexpr std::string_view DefaultLanguage = "Russian";

    // Reads "local.txt" (the data root first) in place of the texts held; false when it is
    // missing, leaving no texts and the default language.
    bool Load();
    // Reads the texts from a reader over that file's contents, in place of those held.
    void Read(TextReader& reader);
    void Clear();

    const std::string& Language() const { return m_Language; }

    // The text of the id, or null when it has none.
    const std::string* Find(int id) const;
    // The text of the id; when it has none, the line "Invalid local string ID = <id>" is logged
    // and the fallback returned.
    std::string_view Get(int id, std::string_view fallback = {}) const;
    std::string_view Get(LocalText id, std::string_view fallback = {}) const {
        return Get(static_cast<int>(id), fallback);
    }

private:
    std::array<std::optional<std::string>, Count> m_Texts;
    std::string m_Language{DefaultLanguage};
};

// The installed table's text; the fallback (logged) when none is installed or the id has none.
std::string_view GetLocalString(int id, std::string_view fallback = {});
inline std::string_view GetLocalString(LocalText id, std::string_view fallback = {}) {
    return GetLocalString(static_cast<int>(id), fallback);
}

}  // namespace w9
