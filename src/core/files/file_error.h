// What went wrong with a file: its name, the byte offset where it went wrong and why. Every
// reader and writer of the game reports its failures in this form.
#pragma once

#include <cstddef>
#include <string>

namespace w9 {

struct FileError {
    std::string File;
    std::size_t Offset = 0;
    std::string What;

    // "File at offset N: what", the form a log line shows.
    std::string Text() const { return File + " at offset " + std::to_string(Offset) + ": " + What; }
};

}  // namespace w9
