// Writes the text dialect that TextReader reads: keywords at the start of a line followed by two
// blanks, values each followed by one blank, floats in the shortest "%g" form, quoted texts. The
// text is collected in memory and written when the stream is closed, scrambled with the
// data-file key when asked, by replacing the file; Close says whether that worked. A deferred
// stream only collects, for a caller that sends or embeds the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/files/file_error.h"
#include "core/files/game_path.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

class TextStream {
public:
    // A stream that writes the file (under the game folder, not the data root) at Close.
    TextStream(GamePath name, bool scramble);
    // A stream that only collects its text.
    static TextStream Deferred();

    // The stream moved from is left closed, so that only one of the two writes the file.
    TextStream(TextStream&& other) noexcept;
    TextStream& operator=(TextStream&&) noexcept = delete;
    // A stream dropped without Close is closed then, and a failure is logged.
    virtual ~TextStream();

    // Every item is padded with blanks on the right up to width characters (0: none).
    void WriteKeyword(std::string_view word, bool newLine = true, int width = 0);
    void WriteInt(int value, int width = 0);
    // The value taken as an unsigned byte: 300 is written as 44.
    void WriteByte(int value, int width = 0);
    // A NaN is written as 0.
    void WriteFloat(float value, int width = 0);
    // The delimiter, the text and the delimiter. The text cannot hold the delimiter, since the
    // reader knows no escape: each one inside it is written as the other quote character.
    void WriteQuoted(std::string_view text, char delimiter = '"', int width = 0);
    void WriteChar(char c, int width = 0);
    void WriteNewLine();
    // Vectors are written without padding and with a NaN as it is.
    void WriteVector2(const Vector2& value);
    void WriteVector3(const Vector3& value);
    // Sixteen values in row order, each NaN written as 0.
    void WriteMatrix(const Matrix4& value);

    // What was collected so far, plain.
    std::string_view Text() const { return m_Text; }
    const std::string& Name() const { return m_Name; }

    // Writes the file; null on success (and for a deferred stream), else what failed, with the
    // old file left as it was. Later calls do nothing.
    [[nodiscard]] std::optional<FileError> Close();

protected:
    // Puts the collected text in its place.
    virtual std::optional<FileError> WriteOut(std::string& text);
    // Closes a derived stream from its own destructor, while its WriteOut still exists.
    void CloseFromDestructor();

    GamePath m_Path;
    bool m_Scramble = false;

private:
    TextStream() = default;
    void Pad(std::size_t start, int width);

    std::string m_Name;
    std::string m_Text;
    bool m_Deferred = false;
    bool m_Closed = false;
};

// A stream whose text is appended behind the target file's text when it is closed; the target
// (scrambled as a whole when asked) is then replaced, so a failure leaves it as it was.
class MergeStream : public TextStream {
public:
    MergeStream(GamePath target, bool scramble);
    MergeStream(MergeStream&& other) noexcept = default;
    ~MergeStream() override;

protected:
    std::optional<FileError> WriteOut(std::string& text) override;
};

}  // namespace w9
