#include "core/files/text_reader.h"

#include <fmt/format.h>

#include <charconv>
#include <climits>

#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/scrambler.h"
#include "core/math/random.h"

namespace w9 {

TextReader::TextReader(const GamePath& name, bool scrambled) : m_Name(name.Text()) {
    Reset();
    const GameFolder* folder = GameFolder::Current();
    auto file = folder ? folder->FindFile(name) : std::nullopt;
    auto bytes = file ? ReadFileBytes(*file) : std::nullopt;
    if (!bytes) {
        m_EndFlag = true;
        return;
    }
    if (scrambled) ScrambleBuffer(*bytes, DataFileKey);
    m_Owned = std::move(*bytes);
    m_Data = std::string_view(reinterpret_cast<const char*>(m_Owned.data()), m_Owned.size());
    m_HasSource = true;
}

TextReader TextReader::OverMemory(std::string_view text, std::string name) {
    TextReader reader;
    reader.Reset();
    reader.m_Name = std::move(name);
    reader.m_Owned.assign(text.begin(), text.end());
    reader.m_Data = std::string_view(reinterpret_cast<const char*>(reader.m_Owned.data()),
                                     reader.m_Owned.size());
    reader.m_HasSource = true;
    return reader;
}

TextReader TextReader::OverScrambledMemory(std::string_view bytes, std::string name) {
    TextReader reader;
    reader.Reset();
    reader.m_Name = std::move(name);
    reader.m_Owned.assign(bytes.begin(), bytes.end());
    ScrambleBuffer(reader.m_Owned, DataFileKey);
    reader.m_Data = std::string_view(reinterpret_cast<const char*>(reader.m_Owned.data()),
                                     reader.m_Owned.size());
    reader.m_HasSource = true;
    return reader;
}

void TextReader::Reset() {
    m_Commit = m_Scan = 0;
    m_LineMarkers = {"//"};
    m_BlockMarkers = {{"/*", "*/"}};
    m_CommentStarts.reset();
    m_CommentStarts.set('/');
    m_Constants.Clear();
}

void TextReader::AddLineCommentMarker(std::string_view marker) {
    if (marker.empty()) return;
    m_LineMarkers.emplace_back(marker);
    m_CommentStarts.set(static_cast<unsigned char>(marker.front()));
}

void TextReader::AddBlockCommentMarker(std::string_view openAndClose) {
    if (openAndClose.empty() || openAndClose.size() % 2 != 0) return;
    std::size_t half = openAndClose.size() / 2;
    m_BlockMarkers.emplace_back(openAndClose.substr(0, half), openAndClose.substr(half));
    m_CommentStarts.set(static_cast<unsigned char>(openAndClose.front()));
}

bool TextReader::IsDelimiter(std::size_t at) const {
    char c = m_Data[at];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool TextReader::SkipComment() {
    if (m_Scan >= m_Data.size()) return false;
    if (!m_CommentStarts[static_cast<unsigned char>(m_Data[m_Scan])]) return false;
    std::string_view rest = m_Data.substr(m_Scan);
    for (auto marker = m_LineMarkers.rbegin(); marker != m_LineMarkers.rend(); ++marker) {
        if (!rest.starts_with(*marker)) continue;
        std::size_t lineFeed = m_Data.find('\n', m_Scan + marker->size());
        m_Scan = lineFeed == std::string_view::npos ? m_Data.size() : lineFeed;
        return true;
    }
    for (auto marker = m_BlockMarkers.rbegin(); marker != m_BlockMarkers.rend(); ++marker) {
        if (!rest.starts_with(marker->first)) continue;
        std::size_t close = m_Data.find(marker->second, m_Scan + marker->first.size());
        if (close == std::string_view::npos) {
            m_Scan = m_Data.size();
            m_EndFlag = true;
        } else {
            m_Scan = close + marker->second.size();
        }
        return true;
    }
    return false;
}

bool TextReader::SkipToWord() {
    while (m_Scan < m_Data.size()) {
        if (IsDelimiter(m_Scan)) {
            ++m_Scan;
        } else if (!SkipComment()) {
            return true;
        }
    }
    return false;
}

std::string_view TextReader::ScanWordView() {
    if (!SkipToWord()) return {};
    std::size_t start = m_Scan;
    bool pieced = false;  // a comment inside the word: its pieces are joined in m_Word
    while (m_Scan < m_Data.size() && !IsDelimiter(m_Scan)) {
        ++m_Scan;
        std::size_t end = m_Scan;
        if (!SkipComment()) continue;
        if (!pieced) m_Word.clear();
        pieced = true;
        m_Word.append(m_Data.substr(start, end - start));
        while (SkipComment()) {
        }
        start = m_Scan;
    }
    if (!pieced) return m_Data.substr(start, m_Scan - start);
    m_Word.append(m_Data.substr(start, m_Scan - start));
    return m_Word;
}

std::string TextReader::ScanWord() { return std::string(ScanWordView()); }

std::string TextReader::ReadWord() {
    std::string word(ScanWordView());
    Commit();
    return word;
}

void TextReader::PeekKeyword(std::string_view) { ScanWordView(); }

bool TextReader::TestKeyword(std::string_view keyword, bool commit) {
    bool matched = ScanWordView() == keyword;
    if (matched && commit) {
        Commit();
    } else {
        Rewind();
    }
    return matched;
}

void TextReader::SkipKeyword(std::string_view) { SkipWord(); }

void TextReader::SkipWord() {
    ScanWordView();
    Commit();
}

bool TextReader::FindKeyword(std::string_view keyword, bool commit) {
    while (true) {
        bool found = ScanWordView() == keyword;
        Rewind();
        if (found || m_Commit >= m_Data.size()) break;
        SkipWord();
    }
    if (m_Commit >= m_Data.size()) return false;
    if (commit) SkipWord();
    return true;
}

std::string TextReader::ReadDelimited(char delimiter) {
    while (m_Scan < m_Data.size() && m_Data[m_Scan] != delimiter) {
        if (!SkipComment()) ++m_Scan;
    }
    std::string text;
    if (m_Scan < m_Data.size()) {
        std::size_t open = ++m_Scan;
        std::size_t close = m_Data.find(delimiter, open);
        if (close == std::string_view::npos) close = m_Data.size();
        text = m_Data.substr(open, close - open);
        m_Scan = std::min(close + 1, m_Data.size());
    }
    Commit();
    return text;
}

std::string TextReader::ReadRandomChoice() {
    std::vector<std::string> choices;
    choices.push_back(ReadDelimited('"'));
    while (ScanWordView() == "OR") {
        Commit();
        choices.push_back(ReadDelimited('"'));
    }
    Rewind();
    return choices[RandomInt(static_cast<int>(choices.size()))];
}

std::string TextReader::ScanLine() {
    std::string line;
    if (!SkipToWord()) return line;
    std::size_t start = m_Scan;
    while (m_Scan < m_Data.size() && m_Data[m_Scan] != '\r') {
        ++m_Scan;
        std::size_t end = m_Scan;
        if (!SkipComment()) continue;
        line.append(m_Data.substr(start, end - start));
        while (SkipComment()) {
        }
        start = m_Scan;
    }
    line.append(m_Data.substr(start, m_Scan - start));
    return line;
}

std::string TextReader::ReadLine() {
    std::string line = ScanLine();
    Commit();
    return line;
}

std::string TextReader::ReadRestOfLine() {
    auto lineEnd = [this] { return m_Data[m_Scan] == '\r' || m_Data[m_Scan] == '\n'; };
    while (m_Scan < m_Data.size() && (m_Data[m_Scan] == ' ' || m_Data[m_Scan] == '\t')) ++m_Scan;
    std::string line;
    std::size_t start = m_Scan;
    while (m_Scan < m_Data.size() && !lineEnd()) {
        std::size_t end = m_Scan;
        if (SkipComment()) {
            line.append(m_Data.substr(start, end - start));
            start = m_Scan;
        } else {
            ++m_Scan;
        }
    }
    line.append(m_Data.substr(start, m_Scan - start));
    Commit();
    std::size_t last = line.find_last_not_of(" \t");
    line.resize(last == std::string::npos ? 0 : last + 1);
    return line;
}

namespace {

// As atoi: an optional sign and the digits that follow; anything else ends the number. A value
// beyond the 32-bit range stops at its end.
int AtoiLike(std::string_view word) {
    std::size_t at = 0;
    bool negative = false;
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) negative = word[at++] == '-';
    std::int64_t value = 0;
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
        value = std::min<std::int64_t>(value * 10 + (word[at] - '0'), std::int64_t{INT_MAX} + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// As atof, but the same whatever the locale: the longest number at the start of the word.
float AtofLike(std::string_view word) {
    bool negative = word.starts_with('-');
    if (negative || word.starts_with('+')) word.remove_prefix(1);
    if (word.starts_with('+') || word.starts_with('-')) return 0;
    double value = 0;
    std::errc error;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        error =
            std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::hex)
                .ec;
    } else {
        error = std::from_chars(word.data(), word.data() + word.size(), value).ec;
    }
    if (error == std::errc::result_out_of_range) {
        // atof gives infinity for a number too large and 0 for one too small.
        std::size_t exponent = word.find_first_of("eEpP");
        bool tiny = exponent != std::string_view::npos && exponent + 1 < word.size() &&
                    word[exponent + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

namespace {

std::string_view WithoutLeadingBlanks(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

}  // namespace

int LeadingInt(std::string_view text) { return AtoiLike(WithoutLeadingBlanks(text)); }
float LeadingFloat(std::string_view text) { return AtofLike(WithoutLeadingBlanks(text)); }

int TextReader::WordToInt(std::string_view word) const {
    if (const NamedConstant* constant = FindConstant(word)) {
        if (const int* value = std::get_if<int>(constant)) return *value;
    }
    return AtoiLike(word);
}

float TextReader::WordToFloat(std::string_view word) const {
    if (const NamedConstant* constant = FindConstant(word)) {
        if (const float* value = std::get_if<float>(constant)) return *value;
    }
    return AtofLike(word);
}

int TextReader::GetInt() {
    int value = WordToInt(ScanWordView());
    Commit();
    return value;
}

int TextReader::PeekInt() { return WordToInt(ScanWordView()); }

int TextReader::GetIntOrRandom(bool midpoint) {
    if (ScanWordView() != "RND") {
        Rewind();
        return GetInt();
    }
    Commit();
    std::int64_t low = GetInt();
    std::int64_t high = GetInt();
    if (midpoint) return static_cast<int>((low + high) / 2);
    return static_cast<int>(low + RandomInt(static_cast<int>(high - low)));
}

float TextReader::GetFloat() {
    float value = WordToFloat(ScanWordView());
    Commit();
    return value;
}

float TextReader::PeekFloat() { return WordToFloat(ScanWordView()); }

bool TextReader::GetBool() { return GetInt() != 0; }

Vector2 TextReader::GetVector2() {
    Vector2 value;
    value.X = GetFloat();
    value.Y = GetFloat();
    return value;
}

Vector3 TextReader::GetVector3() {
    std::string_view first = ScanWordView();
    if (const NamedConstant* constant = FindConstant(first)) {
        if (const Vector3* value = std::get_if<Vector3>(constant)) {
            Commit();
            return *value;
        }
    }
    Vector3 value;
    value.X = AtofLike(first);  // a float constant does not stand for the first component
    Commit();
    value.Y = GetFloat();
    value.Z = GetFloat();
    return value;
}

Matrix4 TextReader::ReadMatrix() {
    Matrix4 matrix;
    for (auto& row : matrix.M) {
        for (float& element : row) element = GetFloat();
    }
    return matrix;
}

void TextReader::DefineInt(std::string_view name, int value) {
    m_Constants.Insert(name, NamedConstant(value));
}

void TextReader::DefineString(std::string_view name, std::string_view text) {
    m_Constants.Insert(name, NamedConstant(std::string(text)));
}

void TextReader::DefineFloat(std::string_view name, float value) {
    m_Constants.Insert(name, NamedConstant(value));
}

void TextReader::DefineVector(std::string_view name, const Vector3& value) {
    m_Constants.Insert(name, NamedConstant(value));
}

const NamedConstant* TextReader::FindConstant(std::string_view name) const {
    if (m_Constants.Count() == 0) return nullptr;
    const auto* entry = m_Constants.Find(name);
    return entry ? &entry->Value : nullptr;
}

int TextReader::Line() const {
    auto before = m_Data.substr(0, m_Commit);
    return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

FileError TextReader::ErrorHere(std::string_view what) const {
    return FileError{m_Name, m_Commit, fmt::format("line {}: {}", Line(), what)};
}

}  // namespace w9
