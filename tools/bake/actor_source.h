// Reading the readable sources of the starter figures and hand-held models under "actors/":
// a skeleton, shape descriptions made into meshes and clip descriptions made into frames.
//
// A shape description lists colours and parts; each part is made of limbs (tapered prisms
// between two points), boxes and ellipsoids, each weighted to a bone; a figure's parts also get
// two coarser meshes for the distance, without the shapes marked fine. A clip description lists
// key frames of bone turns in degrees; the frames between keys are eased from one key to the
// next.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bake/bake_job.h"
#include "model/actor/actor_writer.h"

namespace w9::bake {

inline constexpr float Degrees = std::numbers::pi_v<float> / 180.0f;
// A palette texture is 4 x 4 swatches of 4 x 4 pixels.
inline constexpr int PaletteSize = 16;

// The words of a source line: plain words and quoted texts; "#" starts a comment.
struct Line {
    int Number = 0;
    std::vector<std::string> Words;
};
// The lines of a text that hold words, numbered from 1 as in the file.
std::vector<Line> Lines(std::string_view text, const std::string& file);

// Reads the words of one line in order, naming the line in its errors.
class Words {
public:
    Words(const Line& line, const std::string& file) : m_Line(line), m_File(file) {}

    bool More() const { return m_At < m_Line.Words.size(); }
    const std::string& Next() {
        if (!More()) Fail("the line ends too soon");
        return m_Line.Words[m_At++];
    }
    bool Take(std::string_view word) {
        if (More() && m_Line.Words[m_At] == word) {
            ++m_At;
            return true;
        }
        return false;
    }
    void Expect(std::string_view word) {
        if (!Take(word)) Fail(fmt::format("\"{}\" expected", word));
    }
    float Number() {
        const std::string& word = Next();
        try {
            std::size_t used = 0;
            float value = std::stof(word, &used);
            if (used != word.size()) throw std::invalid_argument(word);
            return value;
        } catch (const std::exception&) {
            Fail(fmt::format("\"{}\" is not a number", word));
        }
    }
    int Integer() { return int(std::lround(Number())); }
    Vector3 Vector() {
        float x = Number(), y = Number();
        return {x, y, Number()};
    }
    void End() {
        if (More()) Fail(fmt::format("\"{}\" is not expected here", m_Line.Words[m_At]));
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw SourceError(m_File, m_Line.Number, what);
    }
    int LineNumber() const { return m_Line.Number; }

private:
    const Line& m_Line;
    const std::string& m_File;
    std::size_t m_At = 0;
};

// Calls read(words, keyword) for each line of the text that holds words, with its first word
// read as the keyword.
template <typename Read>
void ForEachKeywordLine(std::string_view text, const std::string& file, Read&& read) {
    for (const Line& line : Lines(text, file)) {
        Words words(line, file);
        const std::string& keyword = words.Next();
        read(words, keyword);
    }
}

// The parts of a shape description as meshes, with their coarser levels when there are bones.
// Skinned parts get one weight block per bone of the skeleton; without bones every shape is rigid.
// Points ("point" name x y z) are collected.
struct ShapeModel {
    std::vector<ActorSourcePart> Parts;
    std::vector<std::pair<std::string, Vector3>> Points;
    Vector3 HoldAngles;  // degrees, the ".att" turn of an item model
    Vector3 HoldOffset;
    // "palette" name: the colours become swatches of this texture, in the order declared.
    std::string PaletteTexture;
    std::vector<gfx::ColorF> Palette;
};
ShapeModel BuildShapes(std::string_view text, const std::string& file,
                       const std::vector<ActorSourceBone>& bones);

std::vector<ActorSourceBone> ParseSkeletonSource(std::string_view text, const std::string& file);
std::vector<ActorSourceClip> ParseClipSource(std::string_view text, const std::string& file,
                                             const std::vector<ActorSourceBone>& bones);

}  // namespace w9::bake
