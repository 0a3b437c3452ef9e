// vestrel-bake convert-level: turns a baked level package into the compact forms of its entries.
// The package is extracted into a folder of the level's name; the light-map planes "LMPInfo" are
// written again as packed records (and "Dim" marks the level as holding them), the marks are
// checked against the ranges of the packed form and written again, and the sun and moon blend
// files of time slots that can never be lit are deleted. Every value that does not fit is logged.
// Packing the folder into a package again is left to whoever wants one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vector.h"

namespace w9 {
struct LevelMarks;
}

namespace w9::bake {

// The lines of a conversion's log: one per failed range check, then the counts.
class ConversionLog {
public:
    // Logs "text -- value" when the check failed.
    void Check(bool failed, std::string_view text, float value);
    void Line(std::string line) { m_Lines.push_back(std::move(line)); }
    const std::vector<std::string>& Lines() const { return m_Lines; }
    std::size_t Failures() const { return m_Failures; }

private:
    std::vector<std::string> m_Lines;
    std::size_t m_Failures = 0;
};

// A point of the marks in five bytes: 15 bits each of x and z over -105..105 m, 10 bits of y over
// -15..40 m (its two high bits in the word, the low eight in the byte).
struct PackedMarkPoint {
    std::uint32_t Word = 0;
    std::uint8_t Low = 0;
};

// The y range of the points packed so far.
struct MarkHeightRange {
    float Min = 1e9f;
    float Max = -1e9f;
};

PackedMarkPoint PackMarkPoint(const Vector3& point, ConversionLog& log, MarkHeightRange& range);

struct PackedPlanes {
    std::vector<std::uint8_t> Bytes;
    int Records = 0;
    int KeptUnpacked = 0;
};

// The records of "LMPInfo", unpacked (8-bit rectangles, or 16-bit ones when doubleDim) or packed,
// written again as packed records, which are read only where "Dim" says DOUBLE. A record with a
// value that does not fit its packed field is logged and kept unpacked, with a 16-bit rectangle,
// so that no plane is moved.
PackedPlanes PackLightmapPlanes(std::span<const std::uint8_t> records, bool doubleDim,
                                ConversionLog& log);

// Checks every value of the marks against the fields of the packed form and logs the y range
// of its middle points.
void CheckMarks(const LevelMarks& marks, ConversionLog& log);

struct LevelConversionResult {
    std::optional<std::string> Error;  // why nothing could be converted
    std::filesystem::path Folder;
    int Extracted = 0;
    int BlendsRemoved = 0;
    int Planes = 0;
    int PlanesKeptUnpacked = 0;
};

// Converts the package "<dataFile>" (a ".w9p" with its index) into the folder, which is made
// when missing; the log goes to "convert.log" in it.
LevelConversionResult ConvertLevelPackage(const std::filesystem::path& dataFile,
                                          const std::filesystem::path& folder);

// The blend files of the folder that no light ever reaches: the sun's of time slots 0, 1 and 15
// and the moon's of slots 2 to 13, for each of the 24 light maps, where they hold no light (the
// bake lights the slots by the game's own sky). Answers how many went.
int RemoveUnusedBlends(const std::filesystem::path& folder);

}  // namespace w9::bake
