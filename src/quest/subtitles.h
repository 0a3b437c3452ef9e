// The subtitle table: for a voiced line, the text shown in its speech balloon, keyed by the
// sound's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace w9 {

class TextReader;

using SubtitlePair = std::pair<std::string, std::string>;  // sound name, subtitle

// Pairs of quoted texts, key then subtitle, up to the word END or the end of the data.
std::vector<SubtitlePair> ReadSubtitles(TextReader& reader);
// The subtitle of the first pair whose key equals the key in any letter case; the quest state's
// table is read from "INI\\Subtitles" on first use. None when no key matches.
std::optional<std::string> FindSubtitle(std::string_view key);
// Replaces the table, as if it had been read already.
void SetSubtitles(std::vector<SubtitlePair> pairs);

// How long a voiced line shows: the sound's length in whole seconds, at least 2.
int SpeechSeconds(float soundLength);

}  // namespace w9
