// The tokenizer of every text data file: item and character files, configuration, key and camera
// files, saves, scenarios and localized texts. A file is a stream of words between blanks, tabs
// and line breaks, with "//" line comments and "/* */" block comments; a loader reads it as
// keywords and typed values and decides itself what a keyword means.
//
// Reads move a scan position forward; a read that commits makes that position the new starting
// point, and Rewind goes back to the last commit, undoing every read since (look-ahead). Typed
// reads look a word up among the named constants that the loader defined first, and otherwise
// convert it as the C library's atoi and atof do, so a word that is no number gives 0. A source
// that could not be opened reads as empty: every word is empty and every number 0.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/string_hash_table.h"
#include "core/files/file_error.h"
#include "core/files/game_path.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

// A named constant: an integer, a text, a float or a vector, in the order of its stored type.
using NamedConstant = std::variant<int, std::string, float, Vector3>;

class TextReader {
public:
    // Opens a data file under the installed game folder, the data root first. With scrambled,
    // the file is unscrambled with the data-file key as a whole.
    explicit TextReader(const GamePath& name, bool scrambled = false);

    // Reads a copy of text in memory (a received file, an embedded block).
    static TextReader OverMemory(std::string_view text, std::string name = {});
    // The same for scrambled bytes, which are unscrambled.
    static TextReader OverScrambledMemory(std::string_view bytes, std::string name = {});

    TextReader(TextReader&&) noexcept = default;
    TextReader& operator=(TextReader&&) noexcept = default;

    // The name as given; empty for memory.
    const std::string& Name() const { return m_Name; }
    // False when the file could not be opened.
    bool HasSource() const { return m_HasSource; }
    // Set when the source could not be opened or a block comment ran to the end of the data.
    bool IsAtEnd() const { return m_EndFlag; }
    void ClearEndFlag() { m_EndFlag = false; }
    // Whether any byte is left after the scan position; loaders loop while this holds.
    bool HasMoreData() const { return m_Scan < m_Data.size(); }

    // Markers are tried newest first. A block marker is the opening text followed by the
    // closing one, both halves of equal length ("/**/").
    void AddLineCommentMarker(std::string_view marker);
    void AddBlockCommentMarker(std::string_view openAndClose);

    void Commit() { m_Commit = m_Scan; }
    void Rewind() { m_Scan = m_Commit; }

    // The next word, not committed; empty at the end of the data.
    std::string ScanWord();
    std::string ReadWord();
    // Scans the next word without comparing it; the caller rewinds afterwards.
    void PeekKeyword(std::string_view keyword);
    // Whether the next word is the keyword; it is committed only when it is and commit is set,
    // otherwise the reader is rewound.
    bool TestKeyword(std::string_view keyword, bool commit = true);
    // Reads and commits the next word, whatever it is.
    void SkipKeyword(std::string_view keyword);
    void SkipWord();
    // Skips words until the keyword is the next one; false at the end of the data. With commit,
    // the keyword is read too.
    bool FindKeyword(std::string_view keyword, bool commit = true);

    // The text between the next two delimiters, committed; whatever stands before the first is
    // skipped. There is no escape. Empty at the end of the data.
    std::string ReadDelimited(char delimiter = '"');
    // Quoted alternatives joined by the word OR: one of them, chosen at random.
    std::string ReadRandomChoice();
    // The rest of the line up to a carriage return, which stays unread; comments are left out.
    std::string ScanLine();
    std::string ReadLine();
    // What is left of the current line after the blanks, up to a carriage return or a line
    // feed, which stays unread; comments are left out, trailing blanks too. Empty when nothing
    // more stands on the line. Committed.
    std::string ReadRestOfLine();

    int GetInt();
    void ReadInt(int& out) { out = GetInt(); }
    int PeekInt();
    // "RND a b" gives a value from a up to b - 1, or with midpoint (a + b) / 2; any other word
    // reads as GetInt does.
    int GetIntOrRandom(bool midpoint);
    float GetFloat();
    void ReadFloat(float& out) { out = GetFloat(); }
    float PeekFloat();
    bool GetBool();
    void ReadBool(bool& out) { out = GetBool(); }
    Vector2 GetVector2();
    // A vector constant as the first word is the whole vector; otherwise three numbers.
    Vector3 GetVector3();
    void ReadVector3(Vector3& out) { out = GetVector3(); }
    // Sixteen numbers in row order.
    Matrix4 ReadMatrix();

    void DefineInt(std::string_view name, int value);
    void DefineString(std::string_view name, std::string_view text);
    void DefineFloat(std::string_view name, float value);
    void DefineVector(std::string_view name, const Vector3& value);
    // The newest definition of the name, or null.
    const NamedConstant* FindConstant(std::string_view name) const;
    void ClearConstants() { m_Constants.Clear(); }
    void DestroyConstants() { m_Constants.Clear(); }

    // Yes, YES, yes, true, True, TRUE are 1; No, NO, no, false, False, FALSE are 0.
    void DefineBoolWords();
    // The body slots of the inventory, None 0 to InfoScreen 14.
    void DefineBodySlotNames();
    // The places of the inventory doll, None 0 to AmmoPlace 74.
    void DefineDollPlaceNames();
    // The item kind names, Weapon 0 to Key 12.
    void DefineItemClassNames();

    // The offset of the last commit point in the source.
    std::size_t Offset() const { return m_Commit; }
    // The line (from 1) that holds the last commit point.
    int Line() const;
    // An error at the last commit point, with its line, for a loader to report.
    FileError ErrorHere(std::string_view what) const;

private:
    TextReader() = default;
    void Reset();

    bool IsDelimiter(std::size_t at) const;
    // Skips a comment that starts at the scan position; false when none does.
    bool SkipComment();
    // Skips blanks and comments; true when a byte that starts a word is reached.
    bool SkipToWord();
    // Scans the next word into m_Word.
    std::string_view ScanWordView();
    int WordToInt(std::string_view word) const;
    float WordToFloat(std::string_view word) const;

    std::string m_Name;
    std::vector<std::uint8_t> m_Owned;  // a vector keeps its bytes in place when moved
    std::string_view m_Data;
    std::size_t m_Commit = 0;
    std::size_t m_Scan = 0;
    bool m_EndFlag = false;
    bool m_HasSource = false;
    std::vector<std::string> m_LineMarkers;
    std::vector<std::pair<std::string, std::string>> m_BlockMarkers;
    std::bitset<256> m_CommentStarts;  // the first bytes of all markers
    StringHashTable<NamedConstant> m_Constants;
    std::string m_Word;
};

// A number at the start of a text, as the C library's atoi and atof read it but whatever the
// locale: blanks before it are skipped, and a text that is no number gives 0.
int LeadingInt(std::string_view text);
float LeadingFloat(std::string_view text);

}  // namespace w9
