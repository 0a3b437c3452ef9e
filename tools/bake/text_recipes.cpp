#include "bake/text_recipes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "bake/bake_job.h"
#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "core/settings/tips.h"
#include "platform/system/text_1251.h"

namespace w9::bake {

namespace {

// Reads a source word by word and reports faults at the line of the word last read.
class SourceScan {
public:
    SourceScan(std::string_view text, const std::string& name)
        : m_Text(text), m_Name(name), m_Reader(TextReader::OverMemory(text, name)) {}

    TextReader& Reader() { return m_Reader; }
    bool AtEnd() {
        if (!m_Reader.HasMoreData()) return true;
        bool empty = m_Reader.ScanWord().empty();
        m_Reader.Rewind();
        return empty;
    }
    int Line() { return LineAt(m_Text, WordStart()); }
    [[noreturn]] void Fail(const std::string& what) { throw SourceError(m_Name, Line(), what); }

    // The next word, which must be a whole number.
    int Integer(std::string_view what) {
        std::string word = Word();
        bool digits = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '-';
        });
        if (!digits) Fail(fmt::format("{} expected, found \"{}\"", what, word));
        return std::stoi(word);
    }
    float Number(std::string_view what) {
        std::string word = Word();
        char* end = nullptr;
        float value = std::strtof(word.c_str(), &end);
        if (word.empty() || *end) Fail(fmt::format("{} expected, found \"{}\"", what, word));
        return value;
    }
    // A text between double quotes, converted from UTF-8.
    std::string Quoted() {
        m_Reader.Commit();
        std::size_t before = m_Reader.Offset();
        std::string word = m_Reader.ScanWord();
        m_Reader.Rewind();
        if (word.empty() || word[0] != '"') {
            m_Start = before;
            Fail(fmt::format("a text in double quotes expected, found \"{}\"", word));
        }
        std::size_t open = m_Text.find('"', before);
        std::size_t close = m_Text.find('"', open + 1);
        if (close == std::string_view::npos) {
            m_Start = open;
            Fail("the text has no closing quote");
        }
        m_Start = open;
        std::string text = m_Reader.ReadDelimited('"');
        return Utf8To1251(text);
    }
    std::string Word() {
        m_Reader.Commit();
        m_Start = m_Reader.Offset();
        std::string word = m_Reader.ReadWord();
        m_Reader.Commit();
        // the word starts after the blanks that the reader skipped
        std::size_t found = m_Text.find(word, m_Start);
        if (!word.empty() && found != std::string_view::npos) m_Start = found;
        return word;
    }

private:
    std::size_t WordStart() const { return m_Start; }

    std::string_view m_Text;
    std::string m_Name;
    TextReader m_Reader;
    std::size_t m_Start = 0;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<std::uint8_t> Scrambled(std::string_view text) {
    std::vector<std::uint8_t> bytes = Bytes(text);
    ScrambleBuffer(bytes, DataFileKey);
    return bytes;
}

void CheckTextsClose(std::string_view source, const std::string& name) {
    int line = 1;
    auto skipTo = [&](std::size_t& at, std::string_view end, const char* what) {
        int opened = line;
        std::size_t found = source.find(end, at);
        if (found == std::string_view::npos) {
            throw SourceError(name, opened, fmt::format("this {} is never closed", what));
        }
        line += int(std::count(source.begin() + at, source.begin() + found, '\n'));
        at = found + end.size() - 1;
    };
    for (std::size_t at = 0; at < source.size(); ++at) {
        char c = source[at];
        std::string_view rest = source.substr(at);
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            ++at;
            skipTo(at, "\"", "text");
        } else if (rest.starts_with("//")) {
            std::size_t end = source.find('\n', at);
            at = end == std::string_view::npos ? source.size() : end - 1;
        } else if (rest.starts_with("/*")) {
            at += 2;
            skipTo(at, "*/", "comment");
        }
    }
}

std::vector<std::uint8_t> BakeLocalTexts(std::string_view source, const std::string& name) {
    std::lock_guard reading(GameReaderLock());
    SourceScan scan(source, name);
    std::string language = scan.Word();
    if (language.empty()) scan.Fail("the file must start with the language word");
    std::map<int, std::pair<std::string, int>> texts;  // id: text, line
    while (!scan.AtEnd()) {
        int id = scan.Integer("a text number");
        int line = scan.Line();
        if (id < 0 || id >= LocalStringTable::Count) {
            scan.Fail(
                fmt::format("text number {} is outside 0 to {}", id, LocalStringTable::Count - 1));
        }
        std::string text = scan.Quoted();
        if (text.size() > LocalStringTable::MaxLength) {
            scan.Fail(fmt::format("text {} is longer than {} characters", id,
                                  LocalStringTable::MaxLength));
        }
        auto [at, added] = texts.try_emplace(id, std::move(text), line);
        if (!added) {
            throw SourceError(
                name, line,
                fmt::format("text {} is given again (first on line {})", id, at->second.second));
        }
    }
    TextStream stream = TextStream::Deferred();
    stream.WriteKeyword(language, false);
    for (const auto& [id, text] : texts) {
        stream.WriteNewLine();
        stream.WriteInt(id);
        stream.WriteQuoted(text.first);
    }
    stream.WriteNewLine();
    return Scrambled(stream.Text());
}

std::vector<std::uint8_t> BakeTips(std::string_view source, const std::string& name) {
    std::lock_guard reading(GameReaderLock());
    SourceScan scan(source, name);
    TextStream stream = TextStream::Deferred();
    std::size_t count = 0;
    bool ended = false;
    while (!scan.AtEnd()) {
        if (scan.Reader().TestKeyword("END")) {
            ended = true;
            break;
        }
        float weight = scan.Number("a tip's weight");
        if (!(weight > 0)) scan.Fail("a tip's weight must be above 0");
        std::string text = scan.Quoted();
        if (++count > TipList::MaxTips) scan.Fail("more tips than the game reads");
        stream.WriteFloat(weight);
        stream.WriteQuoted(text);
        stream.WriteNewLine();
    }
    if (!ended) scan.Fail("the tips must end with END");
    stream.WriteKeyword("END", false);
    stream.WriteNewLine();
    return Scrambled(stream.Text());
}

std::vector<std::uint8_t> BakeConfig(std::string_view source, const std::string& name) {
    std::lock_guard reading(GameReaderLock());
    // Every word must be a key the game knows: a misspelt key would be skipped without a word.
    Config defaults;
    TextStream all = TextStream::Deferred();
    defaults.Write(all);
    SourceScan keys(all.Text(), "Config");
    std::vector<std::string> known;
    while (!keys.AtEnd()) known.push_back(keys.Word());

    SourceScan scan(source, name);
    while (!scan.AtEnd()) {
        std::string key = scan.Word();
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            scan.Fail(fmt::format("\"{}\" is no setting", key));
        }
        std::string value = scan.Word();
        if (value.empty()) scan.Fail(fmt::format("{} has no value", key));
        if (value[0] == '"' && value.back() != '"') scan.Fail("the text has no closing quote");
    }

    Config config;
    TextReader reader = TextReader::OverMemory(source, name);
    reader.DefineBoolWords();
    reader.DefineInt("D3DFMT_A8R8G8B8", int(TextureFormatCode::A8R8G8B8));
    reader.DefineInt("D3DFMT_X8R8G8B8", int(TextureFormatCode::X8R8G8B8));
    reader.DefineInt("D3DFMT_R5G6B5", int(TextureFormatCode::R5G6B5));
    reader.DefineInt("D3DFMT_A4R4G4B4", int(TextureFormatCode::A4R4G4B4));
    reader.DefineInt("D3DFMT_X4R4G4B4", int(TextureFormatCode::X4R4G4B4));
    config.Read(reader);
    TextStream stream = TextStream::Deferred();
    config.Write(stream);
    return Bytes(stream.Text());
}

std::vector<std::uint8_t> BakeGameComplexity(std::string_view source, const std::string& name) {
    std::lock_guard reading(GameReaderLock());
    SourceScan scan(source, name);
    if (!scan.Reader().TestKeyword("Level")) scan.Fail("Level expected");
    int level = scan.Integer("the level");
    if (level < 0 || level > GameComplexity::CustomLevel) scan.Fail("the level must be 0 to 3");
    if (!scan.Reader().TestKeyword("Flags")) scan.Fail("Flags expected");
    TextStream stream = TextStream::Deferred();
    stream.WriteInt(level);
    for (int i = 0; i < GameComplexity::FlagCount; ++i) {
        int flag = scan.Integer("a flag (0 or 1)");
        if (flag != 0 && flag != 1) scan.Fail("a flag is 0 or 1");
        stream.WriteInt(flag);
    }
    if (!scan.AtEnd()) scan.Fail("more than eleven flags");
    stream.WriteNewLine();
    return Bytes(stream.Text());
}

}  // namespace w9::bake
