// The readable form of a level: one statement a line, a keyword and its words, '#' starting a
// comment. Words come as positional values and as named options ("at 4 0 8", "colour c9b48a"),
// read back through the accessors below, which name the source file and line of any fault.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vector.h"

namespace w9::bake {

struct LevelStatement {
    std::string File;
    int Line = 0;
    std::string Keyword;
    std::vector<std::string> Words;  // everything after the keyword

    // A fault in this statement, thrown as the baker's SourceError.
    [[noreturn]] void Fail(const std::string& what) const;
    // Whether a word equals the name (any letter case).
    bool Has(std::string_view name) const;
    // The count numbers after the option's name; the fallback when the option is absent (fails
    // when the fallback has the wrong length or a value is not a number).
    std::vector<float> Numbers(std::string_view name, std::vector<float> fallback = {},
                               std::size_t count = 1) const;
    float Number(std::string_view name, float fallback) const;
    float Number(std::string_view name) const;  // required
    Vector3 Point3(std::string_view name) const;
    // "at x z" on the ground: y is left 0.
    Vector3 Point2(std::string_view name) const;
    // The word after the option's name; the fallback when absent.
    std::string Word(std::string_view name, std::string_view fallback = "") const;
    // A colour written as six hexadecimal digits, as A8R8G8B8 with full alpha.
    std::uint32_t Colour(std::string_view name, std::uint32_t fallback) const;
    // The word at a position after the keyword.
    const std::string& At(std::size_t index) const;

private:
    std::size_t Find(std::string_view name) const;
};

// Every statement of a source text, in order.
std::vector<LevelStatement> ParseLevelSource(std::string_view text, const std::string& file);

}  // namespace w9::bake
