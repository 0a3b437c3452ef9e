#include "core/files/text_stream.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>

#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace {

std::span<std::uint8_t> AsBytes(std::string& text) {
    return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

float NanAsZero(float value) { return std::isnan(value) ? 0.0f : value; }

// "%g" of the value and a blank. Whole numbers below a million, the most common values, are
// written as integers, which is what "%g" gives for them.
void AppendFloat(std::string& text, float value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e6f &&
        !(value == 0 && std::signbit(value))) {
        char buffer[16];
        auto end = fmt::format_to(buffer, "{} ", static_cast<int>(value));
        text.append(buffer, end);
        return;
    }
    char buffer[32];
    auto end = fmt::format_to(buffer, "{:g} ", static_cast<double>(value));
    text.append(buffer, end);
}

// Formats into a small buffer first: appending to the text character by character is slow.
template <class... Args>
void Append(std::string& text, fmt::format_string<Args...> format, Args&&... args) {
    char buffer[128];
    auto result = fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
    text.append(buffer, std::min(result.size, sizeof buffer));
}

}  // namespace

TextStream::TextStream(GamePath name, bool scramble)
    : m_Path(std::move(name)), m_Scramble(scramble), m_Name(m_Path.Text()) {}

TextStream::TextStream(TextStream&& other) noexcept
    : m_Path(std::move(other.m_Path)),
      m_Scramble(other.m_Scramble),
      m_Name(std::move(other.m_Name)),
      m_Text(std::move(other.m_Text)),
      m_Deferred(other.m_Deferred),
      m_Closed(std::exchange(other.m_Closed, true)) {}

TextStream TextStream::Deferred() {
    TextStream stream;
    stream.m_Deferred = true;
    return stream;
}

TextStream::~TextStream() { CloseFromDestructor(); }

void TextStream::CloseFromDestructor() {
    if (m_Closed) return;
    if (auto error = Close()) LogLine(LogLevel::Serious, "Write failed: " + error->Text());
}

std::optional<FileError> TextStream::Close() {
    if (m_Closed) return std::nullopt;
    m_Closed = true;
    if (m_Deferred) return std::nullopt;
    return WriteOut(m_Text);
}

std::optional<FileError> TextStream::WriteOut(std::string& text) {
    if (!m_Scramble) return WriteGameFile(m_Path, AsBytes(text));
    const GameFolder* folder = GameFolder::Current();
    std::optional<std::filesystem::path> file =
        folder ? folder->WritePath(m_Path, true) : std::nullopt;
    if (!file) return FileError{m_Path.Text(), 0, "no place to write it"};
    // Scrambled a block at a time, carrying the state over, so that Text() stays plain and no
    // second copy of a large text is made.
    ReplacingFile replacing(*file);
    std::uint32_t state = DataFileKey;
    std::array<std::uint8_t, 65536> block;
    for (std::size_t at = 0; at < text.size(); at += block.size()) {
        std::size_t length = std::min(block.size(), text.size() - at);
        std::memcpy(block.data(), text.data() + at, length);
        state = ScrambleBuffer(std::span(block).first(length), state);
        if (!replacing.Write(std::span(block).first(length))) break;
    }
    return replacing.Commit();
}

void TextStream::Pad(std::size_t start, int width) {
    std::size_t length = m_Text.size() - start;
    if (width > 0 && length < static_cast<std::size_t>(width)) m_Text.append(width - length, ' ');
}

void TextStream::WriteKeyword(std::string_view word, bool newLine, int width) {
    std::size_t start = m_Text.size();
    if (newLine) m_Text += '\n';
    m_Text += word;
    m_Text += "  ";
    Pad(start, width);
}

void TextStream::WriteInt(int value, int width) {
    std::size_t start = m_Text.size();
    Append(m_Text, "{} ", value);
    Pad(start, width);
}

void TextStream::WriteByte(int value, int width) { WriteInt(value & 0xFF, width); }

void TextStream::WriteFloat(float value, int width) {
    std::size_t start = m_Text.size();
    AppendFloat(m_Text, NanAsZero(value));
    Pad(start, width);
}

void TextStream::WriteQuoted(std::string_view text, char delimiter, int width) {
    std::size_t start = m_Text.size();
    char standIn = delimiter == '\'' ? '"' : '\'';
    m_Text += delimiter;
    for (char c : text) m_Text += c == delimiter ? standIn : c;
    m_Text += delimiter;
    Pad(start, width);
}

void TextStream::WriteChar(char c, int width) {
    std::size_t start = m_Text.size();
    m_Text += c;
    Pad(start, width);
}

void TextStream::WriteNewLine() { m_Text += '\n'; }

void TextStream::WriteVector2(const Vector2& value) {
    AppendFloat(m_Text, value.X);
    AppendFloat(m_Text, value.Y);
}

void TextStream::WriteVector3(const Vector3& value) {
    AppendFloat(m_Text, value.X);
    AppendFloat(m_Text, value.Y);
    AppendFloat(m_Text, value.Z);
}

void TextStream::WriteMatrix(const Matrix4& value) {
    for (const auto& row : value.M) {
        for (float element : row) WriteFloat(element);
    }
}

MergeStream::MergeStream(GamePath target, bool scramble)
    : TextStream(std::move(target), scramble) {}

MergeStream::~MergeStream() { CloseFromDestructor(); }

std::optional<FileError> MergeStream::WriteOut(std::string& text) {
    const GameFolder* folder = GameFolder::Current();
    std::optional<std::filesystem::path> file =
        folder ? folder->WritePath(m_Path, true) : std::nullopt;
    if (!file) return FileError{m_Path.Text(), 0, "no place to write it"};

    // A target that only the base folder holds is merged with and written to the game folder.
    std::error_code missing;
    std::optional<std::filesystem::path> existing = file;
    if (!std::filesystem::exists(*file, missing)) existing = folder->FindOwn(m_Path);
    std::vector<std::uint8_t> merged;
    if (existing) {
        FileError error;
        auto old = ReadFileBytes(*existing, &error);
        if (!old) return error;  // an unreadable target is kept, not overwritten
        merged = std::move(*old);
        if (m_Scramble) ScrambleBuffer(merged, DataFileKey);
    }
    merged.insert(merged.end(), text.begin(), text.end());
    if (m_Scramble) ScrambleBuffer(merged, DataFileKey);
    return WriteFileReplacing(*file, merged);
}

}  // namespace w9
