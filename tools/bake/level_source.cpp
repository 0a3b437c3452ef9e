#include "bake/level_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "bake/bake_job.h"

namespace w9::bake {

namespace {

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool ParseFloat(std::string_view word, float& value) {
    const char* end = word.data() + word.size();
    auto [ptr, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && ptr == end;
}

}  // namespace

void LevelStatement::Fail(const std::string& what) const {
    throw SourceError(File, Line, fmt::format("{}: {}", Keyword, what));
}

std::size_t LevelStatement::Find(std::string_view name) const {
    for (std::size_t i = 0; i < Words.size(); ++i)
        if (SameWord(Words[i], name)) return i;
    return Words.size();
}

bool LevelStatement::Has(std::string_view name) const { return Find(name) < Words.size(); }

std::vector<float> LevelStatement::Numbers(std::string_view name, std::vector<float> fallback,
                                           std::size_t count) const {
    std::size_t at = Find(name);
    if (at == Words.size()) {
        if (fallback.size() != count)
            Fail(fmt::format("\"{}\" and {} numbers needed", name, count));
        return fallback;
    }
    std::vector<float> values;
    for (std::size_t i = 1; i <= count; ++i) {
        float value = 0;
        if (at + i >= Words.size() || !ParseFloat(Words[at + i], value))
            Fail(fmt::format("\"{}\" needs {} numbers", name, count));
        values.push_back(value);
    }
    return values;
}

float LevelStatement::Number(std::string_view name, float fallback) const {
    return Numbers(name, {fallback})[0];
}

float LevelStatement::Number(std::string_view name) const { return Numbers(name)[0]; }

Vector3 LevelStatement::Point3(std::string_view name) const {
    std::vector<float> v = Numbers(name, {}, 3);
    return {v[0], v[1], v[2]};
}

Vector3 LevelStatement::Point2(std::string_view name) const {
    std::vector<float> v = Numbers(name, {}, 2);
    return {v[0], 0, v[1]};
}

std::string LevelStatement::Word(std::string_view name, std::string_view fallback) const {
    std::size_t at = Find(name);
    if (at == Words.size()) return std::string(fallback);
    if (at + 1 >= Words.size()) Fail(fmt::format("\"{}\" needs a word after it", name));
    return Words[at + 1];
}

std::uint32_t LevelStatement::Colour(std::string_view name, std::uint32_t fallback) const {
    std::size_t at = Find(name);
    if (at == Words.size()) return fallback;
    std::uint32_t value = 0;
    const std::string* word = at + 1 < Words.size() ? &Words[at + 1] : nullptr;
    if (!word || word->size() != 6 ||
        std::from_chars(word->data(), word->data() + 6, value, 16).ptr != word->data() + 6)
        Fail(fmt::format("\"{}\" needs six hexadecimal digits", name));
    return 0xFF000000u | value;
}

const std::string& LevelStatement::At(std::size_t index) const {
    if (index >= Words.size()) Fail("a word is missing");
    return Words[index];
}

std::vector<LevelStatement> ParseLevelSource(std::string_view text, const std::string& file) {
    std::vector<LevelStatement> statements;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::size_t comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        LevelStatement statement;
        if (!(words >> statement.Keyword)) continue;
        statement.File = file;
        statement.Line = number;
        for (std::string word; words >> word;) statement.Words.push_back(word);
        statements.push_back(std::move(statement));
    }
    return statements;
}

}  // namespace w9::bake
