// Check points in saves: a level's check point is written as its id, one that its holder owns
// (a group's route point, id -1) as -1 and its whole record with its children, closed by
// "EndCPList". A list is its points, then -2.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/files/file_error.h"
#include "level/nav/check_point.h"

namespace w9 {

class TextReader;
class TextStream;

// A list entry: the level's point, or one the list owns.
struct CheckPointRef {
    const CheckPoint* Level = nullptr;
    std::unique_ptr<CheckPoint> Owned;

    const CheckPoint* Get() const { return Owned ? Owned.get() : Level; }
};

inline constexpr int CheckPointOwnedMark = -1;
inline constexpr int CheckPointListEnd = -2;

void WriteCheckPoint(TextStream& stream, const CheckPoint& point);
void WriteCheckPointList(TextStream& stream, const std::vector<CheckPointRef>& list);
// One check point as WriteCheckPoint wrote it, or the list end (-2) for none. A level id that
// the level does not know gives none as well.
std::optional<FileError> ReadCheckPoint(TextReader& reader, const CheckPointSet* level,
                                        CheckPointRef& entry);
// Ids are looked up among the level's points; an id the level does not know is an error.
std::optional<FileError> ReadCheckPointList(TextReader& reader, const CheckPointSet& level,
                                            std::vector<CheckPointRef>& list);
// One point as WriteCheckPoint wrote it; the list's end mark reads as none.
std::optional<FileError> ReadCheckPoint(TextReader& reader, const CheckPointSet& level,
                                        CheckPointRef& entry);

}  // namespace w9
