#include "level/nav/check_point_io.h"

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

namespace {

constexpr int MaxSavedChildren = 64;
constexpr std::size_t MaxSavedList = 100000;

void WriteRecord(TextStream& stream, const CheckPoint& point) {
    stream.WriteInt(CheckPointOwnedMark);
    stream.WriteVector3(point.Position);
    stream.WriteVector3(point.Axis[0]);
    stream.WriteVector3(point.Axis[1]);
    stream.WriteInt(point.Flags[0]);
    stream.WriteInt(point.Flags[1]);
    stream.WriteInt(point.Room);
    stream.WriteInt(static_cast<int>(point.Children.size()));
    for (const auto& child : point.Children) WriteRecord(stream, *child);
    stream.WriteKeyword("EndCPList");
}

std::optional<FileError> ReadRecord(TextReader& reader, CheckPoint& point, int depth) {
    point.Id = -1;
    point.Position = reader.GetVector3();
    point.Axis[0] = reader.GetVector3();
    point.Axis[1] = reader.GetVector3();
    point.Flags[0] = static_cast<std::uint8_t>(reader.GetInt() != 0);
    point.Flags[1] = static_cast<std::uint8_t>(reader.GetInt() != 0);
    point.Room = reader.GetInt();
    int children = reader.GetInt();
    if (children < 0 || children > MaxSavedChildren || (children > 0 && depth > 4))
        return reader.ErrorHere("a check point's children are too many");
    for (int i = 0; i < children; ++i) {
        reader.Commit();
        if (reader.GetInt() != CheckPointOwnedMark)
            return reader.ErrorHere("a check point's child is not a record");
        auto child = std::make_unique<CheckPoint>();
        if (auto error = ReadRecord(reader, *child, depth + 1)) return error;
        point.Children.push_back(std::move(child));
    }
    reader.Commit();
    if (!reader.TestKeyword("EndCPList")) return reader.ErrorHere("\"EndCPList\" is missing");
    return std::nullopt;
}

}  // namespace

void WriteCheckPoint(TextStream& stream, const CheckPoint& point) {
    if (point.Id >= 0) {
        stream.WriteInt(point.Id);
        return;
    }
    WriteRecord(stream, point);
}

void WriteCheckPointList(TextStream& stream, const std::vector<CheckPointRef>& list) {
    for (const CheckPointRef& entry : list)
        if (const CheckPoint* point = entry.Get()) WriteCheckPoint(stream, *point);
    stream.WriteInt(CheckPointListEnd);
}

std::optional<FileError> ReadCheckPoint(TextReader& reader, const CheckPointSet* level,
                                        CheckPointRef& entry) {
    entry = {};
    int id = reader.GetInt();
    if (id == CheckPointOwnedMark) {
        auto owned = std::make_unique<CheckPoint>();
        if (auto error = ReadRecord(reader, *owned, 0)) return error;
        entry.Owned = std::move(owned);
    } else if (id >= 0 && level) {
        entry.Level = level->FindById(id);
    }
    return std::nullopt;
}

std::optional<FileError> ReadCheckPointList(TextReader& reader, const CheckPointSet& level,
                                            std::vector<CheckPointRef>& list) {
    list.clear();
    while (true) {
        reader.Commit();
        if (!reader.HasMoreData()) return reader.ErrorHere("a check-point list has no end");
        int id = reader.GetInt();
        if (id == CheckPointListEnd) return std::nullopt;
        if (list.size() >= MaxSavedList) return reader.ErrorHere("a check-point list is too long");
        CheckPointRef entry;
        if (id == CheckPointOwnedMark) {
            entry.Owned = std::make_unique<CheckPoint>();
            if (auto error = ReadRecord(reader, *entry.Owned, 0)) return error;
        } else {
            entry.Level = level.FindById(id);
            if (!entry.Level) return reader.ErrorHere("a check point the level does not have");
        }
        list.push_back(std::move(entry));
    }
}

std::optional<FileError> ReadCheckPoint(TextReader& reader, const CheckPointSet& level,
                                        CheckPointRef& entry) {
    entry = {};
    int id = reader.GetInt();
    if (id == CheckPointListEnd) return std::nullopt;
    if (id == CheckPointOwnedMark) {
        entry.Owned = std::make_unique<CheckPoint>();
        return ReadRecord(reader, *entry.Owned, 0);
    }
    entry.Level = level.FindById(id);
    if (!entry.Level) return reader.ErrorHere("a check point the level does not have");
    return std::nullopt;
}

}  // namespace w9
