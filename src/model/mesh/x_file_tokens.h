// The token streams of the two ".x" encodings, reduced to what data objects need: names,
// strings, numbers, identifiers in angle brackets and braces. Separators carry no meaning for
// the objects the game reads, so both readers drop them; numbers of the binary lists come one by
// one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/files/file_error.h"

namespace w9::xfile {

enum class TokenKind : std::uint8_t {
    End,  // the end of the data, or a failure (see Error)
    Name,
    String,
    Number,
    Guid,
    OpenBrace,
    CloseBrace,
    Template,  // the keyword that starts a template definition
};

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string Text;  // names and strings
    double Number = 0;
};

class TokenReader {
public:
    virtual ~TokenReader() = default;
    virtual Token Next() = 0;
    virtual bool Failed() const = 0;
    virtual FileError Error() const = 0;
    // Bytes left: no object can hold more numbers than this.
    virtual std::size_t Remaining() const = 0;
};

// Checks the 16-byte header and gives the reader for its encoding; null and the error for an
// encoding this reader does not know (compressed files among them).
std::unique_ptr<TokenReader> OpenTokens(std::span<const std::uint8_t> bytes,
                                        const std::string& fileName, FileError& error);

}  // namespace w9::xfile
