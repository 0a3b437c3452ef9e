#include "bake/level_converter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "core/math/angles.h"
#include "core/math/matrix.h"
#include "level/format/level_index.h"
#include "scene/light_maps/light_map_plane.h"

namespace w9::bake {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view LogFileName = "convert.log";
constexpr std::string_view PlanesEntry = "LMPInfo";
constexpr std::string_view DimEntry = "Dim";

// Bits of a packed record's first word, over the plane's id and light map.
constexpr std::uint32_t PackedBit = 1u << 31;
constexpr std::uint32_t NotEulerBit = 1u << 30;
constexpr std::uint32_t NotMirroredBit = 1u << 29;
constexpr std::uint32_t NormalIsRowBit = 1u << 28;
constexpr int LightMapShift = 21;
constexpr std::uint32_t LightMapMask = 0x3F;
constexpr std::uint32_t IdLimit = 1u << 20;

// A packed rectangle: 9 bits each of left, top and width, the height's low 4 bits in the word
// and the rest in a byte after it.
constexpr int RectangleField = 512;
constexpr std::uint32_t RectangleMask = RectangleField - 1;

// Quantisation of the packed fields: value -> trunc((value + offset) x scale), 16 bits.
struct Quantum {
    float Offset;
    float Scale;
};
constexpr Quantum CentreQuantum{105, 312.07144f};
constexpr Quantum SizeQuantum{0, 485.44446f};
constexpr Quantum FlatQuantum{120, 273.0625f};  // translation x and z
constexpr Quantum HeightQuantum{60, 524.28f};   // translation y

constexpr float AxisTolerance = 0.001f;
constexpr float RotationTolerance = 0.003f;
constexpr float NormalIsRowLength = 0.01f;

// Packed mark points.
constexpr Quantum MarkFlatQuantum{105, 156};
constexpr Quantum MarkHeightQuantum{15, 18.618181f};
constexpr std::uint32_t MarkFlatMax = (1u << 15) - 1;
constexpr std::uint32_t MarkHeightMax = (1u << 10) - 1;

// The light maps whose blend files are written per time slot, and the slots that are dark.
constexpr int BlendLightMaps = 24;
constexpr int DarkSunSlots[] = {0, 1, 15};
constexpr int FirstDarkMoonSlot = 2;
constexpr int LastDarkMoonSlot = 13;

// Out-of-range values saturate rather than wrap.
std::uint32_t Quantise(float value, Quantum quantum, std::uint32_t max) {
    float q = std::trunc((value + quantum.Offset) * quantum.Scale);
    if (!(q > 0)) return 0;
    return q >= static_cast<float>(max) ? max : static_cast<std::uint32_t>(q);
}

std::uint16_t Quantise16(float value, Quantum quantum) {
    return static_cast<std::uint16_t>(Quantise(value, quantum, 0xFFFF));
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The rotation the packed angles stand for, as the reader builds it.
Matrix4 EulerRotation(const Vector3& angles) {
    return Matrix4::RotationY(-angles.Y) *
           (Matrix4::RotationZ(angles.Z) * Matrix4::RotationX(angles.X));
}

bool RotationsMatch(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(a.M[r][c] - b.M[r][c]) <= RotationTolerance)) return false;  // NaN too
    return true;
}

// The packed rectangle of a record, checked by unpacking it again.
void PackRectangle(const LightmapPlane& plane, ConversionLog& log, ByteWriter& out) {
    auto x = static_cast<std::uint32_t>(plane.Left);
    auto y = static_cast<std::uint32_t>(plane.Top);
    auto sx = static_cast<std::uint32_t>(plane.Width);
    auto sy = static_cast<std::uint32_t>(plane.Height);
    log.Check(x >= RectangleField, "x>511", plane.Left);
    log.Check(y >= RectangleField, "y>511", plane.Top);
    log.Check(sx >= RectangleField, "sx>511", plane.Width);
    log.Check(sy >= RectangleField, "sy>511", plane.Height);
    std::uint32_t c = (x & RectangleMask) | (y & RectangleMask) << 9 | (sx & RectangleMask) << 18 |
                      (sy % 16) << 27;
    auto extra = static_cast<std::uint8_t>(std::min<std::uint32_t>(sy / 16, 0xFF));
    log.Check((c & RectangleMask) != x, "x!=x1", plane.Left);
    log.Check((c >> 9 & RectangleMask) != y, "y!=y1", plane.Top);
    log.Check((c >> 18 & RectangleMask) != sx, "sx!=sx1", plane.Width);
    log.Check(extra * 16u + (c >> 27 & 0x1F) != sy, "sy!=sy1", plane.Height);
    out.U32(c);
    out.U8(extra);
}

// The two axes of the plane's rectangle as one angle word: the angle of the first axis, plus 1,
// negative when the second axis is the first turned by +90 degrees.
float PackAxes(const LightmapPlaneFrame& frame, ConversionLog& log) {
    float a = std::acos(std::clamp(frame.Ux, -1.0f, 1.0f));
    if (frame.Uz < 0) a = TwoPi - a;
    float word = a + 1;
    if (std::fabs(frame.Vz + frame.Ux) > std::fabs(frame.Ux - frame.Vz) ||
        std::fabs(frame.Vx + frame.Uz) < std::fabs(frame.Uz - frame.Vx)) {
        word = -word;
    }
    float b = std::fabs(word) - 1;
    float ux = std::cos(b), uz = std::sin(b);
    float vx = word < 0 ? -std::sin(b) : std::sin(b);
    float vz = word < 0 ? std::cos(b) : -std::cos(b);
    float d0x = std::fabs(frame.Ux - ux), d1x = std::fabs(frame.Vx - vx);
    float d0y = std::fabs(frame.Uz - uz), d1y = std::fabs(frame.Vz - vz);
    log.Check(d0x > AxisTolerance, "fabs(Axis[0].x-CAxis[0].x)>0.001f", d0x);
    log.Check(d1x > AxisTolerance, "fabs(Axis[1].x-CAxis[1].x)>0.001f", d1x);
    log.Check(d0y > AxisTolerance, "fabs(Axis[0].y-CAxis[0].y)>0.001f", d0y);
    log.Check(d1y > AxisTolerance, "fabs(Axis[1].y-CAxis[1].y)>0.001f", d1y);
    return word;
}

struct PlaneCounts {
    int Records = 0;
    int NotEuler = 0;
    int FullMatrix = 0;
    int NormalIsRow = 0;
    int KeptUnpacked = 0;
};

void PackPlaneFields(const LightmapPlane& plane, const LightmapPlaneFrame& frame,
                     ConversionLog& log, PlaneCounts& counts, ByteWriter& out) {
    log.Check(plane.Id > IdLimit, "ID>(1<<20)", static_cast<float>(plane.Id));
    log.Check(static_cast<std::uint32_t>(plane.LightMap) > LightMapMask, "LightMap>63",
              static_cast<float>(plane.LightMap));
    std::uint32_t flags = PackedBit | (plane.Id & (IdLimit - 1)) |
                          (static_cast<std::uint32_t>(plane.LightMap) & LightMapMask)
                              << LightMapShift;

    const Matrix4& m = frame.M;
    Vector3 angles = MatrixToAngles(m);
    if (!RotationsMatch(EulerRotation(angles), m)) {
        flags |= NotEulerBit;
        Matrix4 mirrored = m;
        mirrored.SetRow(0, -m.Row(0));
        mirrored.SetRow(2, -m.Row(2));
        angles = MatrixToAngles(mirrored);
        if (!RotationsMatch(EulerRotation(angles), mirrored)) flags |= NotMirroredBit;
    }
    if (Length(m.Row(1) + plane.Normal) > NormalIsRowLength) flags |= NormalIsRowBit;
    bool full = (flags & NotMirroredBit) != 0;
    ++counts.Records;
    counts.NotEuler += (flags & NotEulerBit) != 0;
    counts.FullMatrix += full;
    counts.NormalIsRow += (flags & NormalIsRowBit) != 0;

    out.U32(flags);
    PackRectangle(plane, log, out);
    log.Check(frame.Cx > 125.0f, "Center.x>125.0f", frame.Cx);
    log.Check(frame.Cx < -125.0f, "Center.x<-125.0f", frame.Cx);
    log.Check(frame.Cz > 125.0f, "Center.z>125.0f", frame.Cz);
    log.Check(frame.Cz < -125.0f, "Center.z<-125.0f", frame.Cz);
    out.U16(Quantise16(frame.Cx, CentreQuantum));
    out.U16(Quantise16(frame.Cz, CentreQuantum));
    out.F32(PackAxes(frame, log));
    log.Check(frame.Su > 135.0f, "Size[0]>135.0f", frame.Su);
    log.Check(frame.Sv > 135.0f, "Size[1]>135.0f", frame.Sv);
    out.U16(Quantise16(frame.Su, SizeQuantum));
    out.U16(Quantise16(frame.Sv, SizeQuantum));
    Vector3 t = m.Row(3);
    log.Check(t.X > 120.0f, "_Point0.x>120.0f", t.X);
    log.Check(t.X < -120.0f, "_Point0.x<-120.0f", t.X);
    log.Check(t.Z > 120.0f, "_Point0.z>120.0f", t.Z);
    log.Check(t.Z < -120.0f, "_Point0.z<-120.0f", t.Z);
    log.Check(t.Y > 65.0f, "_Point0.y>65.0f", t.Y);
    log.Check(t.Y < -60.0f, "_Point0.y<-60.0f", t.Y);
    out.U16(Quantise16(t.X, FlatQuantum));
    out.U16(Quantise16(t.Y, HeightQuantum));
    out.U16(Quantise16(t.Z, FlatQuantum));
    if (full) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out.F32(m.M[r][c]);
    } else {
        out.F32(angles.X);
        out.F32(angles.Y);
        out.F32(angles.Z);
    }
}

// A record whose values do not fit the packed fields stays unpacked, with the 16-bit rectangle
// that a level of packed records reads.
void WriteUnpacked(const LightmapPlane& plane, const LightmapPlaneFrame& frame, ByteWriter& out) {
    out.U32(plane.Id);
    out.U8(static_cast<std::uint8_t>(plane.LightMap));
    for (float v : {plane.Left, plane.Top, plane.Width, plane.Height})
        out.U16(static_cast<std::uint16_t>(std::clamp(v, 0.0f, 65535.0f)));
    for (float f : {frame.Cx, frame.Cz, frame.Ux, frame.Uz, frame.Vx, frame.Vz, frame.Su, frame.Sv})
        out.F32(f);
    for (int i = 0; i < 8; ++i) out.U8(0);
    for (int row : {0, 2, 1, 3}) {
        Vector3 v = frame.M.Row(row);
        out.F32(v.X);
        out.F32(v.Y);
        out.F32(v.Z);
    }
    out.F32(plane.Normal.X);
    out.F32(plane.Normal.Y);
    out.F32(plane.Normal.Z);
    out.U8(0);
}

void PackPlane(const LightmapPlane& plane, const LightmapPlaneFrame& frame, ConversionLog& log,
               PlaneCounts& counts, ByteWriter& out) {
    std::size_t failuresBefore = log.Failures();
    PlaneCounts packedCounts = counts;
    ByteWriter packed;
    PackPlaneFields(plane, frame, log, packedCounts, packed);
    if (log.Failures() == failuresBefore) {
        counts = packedCounts;
        out.Bytes(packed.Data());
    } else {
        ++counts.Records;
        ++counts.KeptUnpacked;
        WriteUnpacked(plane, frame, out);
    }
}

// The file of the folder that an entry was extracted to, found without regard to case.
std::optional<fs::path> ExtractedFile(const fs::path& folder, std::string_view entry) {
    std::string wanted = UpperCase(std::string(entry));
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
        if (file.is_regular_file(error) && UpperCase(file.path().filename().string()) == wanted)
            return file.path();
    }
    return std::nullopt;
}

// Replaces the extracted copy of an entry by its converted bytes.
std::optional<std::string> ReplaceEntryFile(const fs::path& folder, std::string_view entry,
                                            std::span<const std::uint8_t> bytes) {
    std::error_code error;
    if (std::optional<fs::path> extracted = ExtractedFile(folder, entry))
        fs::remove(*extracted, error);
    if (auto failed = WriteFileReplacing(folder / fs::path(std::string(entry)), bytes))
        return failed->Text();
    return std::nullopt;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct LightMapDim {
    int Size = 256;
    bool Double = false;
};

LightMapDim ReadDim(PackageReader& package) {
    LightMapDim dim;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (package.HasEntry(DimEntry)) bytes = package.ReadEntry(DimEntry);
    if (!bytes) return dim;
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), "Dim");
    int size = text.GetInt();
    if (size >= 1 && size <= 4096) dim.Size = size;
    dim.Double = text.HasMoreData() && text.ReadWord() == "DOUBLE";
    return dim;
}

std::optional<std::string> ConvertMarks(PackageReader& package, const fs::path& folder,
                                        ConversionLog& log, MarkHeightRange& range) {
    std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(LevelMarksEntry);
    if (!bytes) return "the entry MARKS.CP is damaged";
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
        std::string(LevelMarksEntry));
    LevelMarks marks;
    if (auto problem = ReadLevelMarks(text, marks)) return problem->Text();
    CheckMarks(marks, log);
    for (const MarkEdgeRecord& edge : marks.Edges)
        for (const Vector3& point : edge.WayPoints) PackMarkPoint(point, log, range);
    return ReplaceEntryFile(folder, LevelMarksEntry, AsBytes(WriteLevelMarks(marks)));
}

}  // namespace

void ConversionLog::Check(bool failed, std::string_view text, float value) {
    if (!failed) return;
    ++m_Failures;
    m_Lines.push_back(fmt::format("{} -- {:5.1f}", text, value));
}

PackedMarkPoint PackMarkPoint(const Vector3& p, ConversionLog& log, MarkHeightRange& range) {
    log.Check(!(p.X > -105.0f && p.X < 105.0f), "!(P.x>-105.0f && P.x<105.0f)", p.X);
    log.Check(!(p.Z > -105.0f && p.Z < 105.0f), "!(P.z>-105.0f && P.z<105.0f)", p.Z);
    log.Check(!(p.Y > -15.0f && p.Y < 40.0f), "!(P.y>-15.0f && P.y<40.0f)", p.Y);
    range.Min = std::min(range.Min, p.Y);
    range.Max = std::max(range.Max, p.Y);
    std::uint32_t d = Quantise(p.Y, MarkHeightQuantum, MarkHeightMax);
    std::uint32_t x = Quantise(p.X, MarkFlatQuantum, MarkFlatMax);
    std::uint32_t z = Quantise(p.Z, MarkFlatQuantum, MarkFlatMax);
    return {x + ((z + (d & 0x300) * 128) << 15), static_cast<std::uint8_t>(d & 0xFF)};
}

PackedPlanes PackLightmapPlanes(std::span<const std::uint8_t> records, bool doubleDim,
                                ConversionLog& log) {
    ByteReader reader(records, std::string(PlanesEntry));
    ByteWriter out;
    LightmapPlaneFrame frame;
    PlaneCounts counts;
    while (!reader.AtEnd()) {
        std::optional<LightmapPlane> plane = ReadLightmapPlane(reader, doubleDim, frame);
        if (!plane) {
            log.Line(fmt::format("LMPInfo -- cut off after {} records", counts.Records));
            break;
        }
        PackPlane(*plane, frame, log, counts, out);
    }
    log.Line(fmt::format("Count: {}  W1: {}  W2: {}  WN: {}", counts.Records, counts.NotEuler,
                         counts.FullMatrix, counts.NormalIsRow));
    if (counts.KeptUnpacked > 0) log.Line(fmt::format("Kept unpacked: {}", counts.KeptUnpacked));
    return {out.Take(), counts.Records, counts.KeptUnpacked};
}

void CheckMarks(const LevelMarks& marks, ConversionLog& log) {
    constexpr std::int64_t Limit16 = 65535;
    std::map<std::int32_t, std::int64_t> links;
    for (const MarkEdgeRecord& edge : marks.Edges) {
        ++links[edge.From];
        log.Check(edge.To > Limit16, "LinkVert>65535", static_cast<float>(edge.To));
        log.Check(edge.Switches.size() > 255, "BlockCount>255",
                  static_cast<float>(edge.Switches.size()));
        for (std::int32_t block : edge.Switches)
            log.Check(std::abs(static_cast<std::int64_t>(block)) > Limit16, "BlockID>65535",
                      static_cast<float>(block));
        log.Check(static_cast<std::int64_t>(edge.WayPoints.size()) > Limit16,
                  "NumOfMiddlePoints<0 || NumOfMiddlePoints>65535",
                  static_cast<float>(edge.WayPoints.size()));
    }
    for (const auto& point : marks.Points.Points()) {
        log.Check(point->Id > Limit16, "ThisVert>65535", static_cast<float>(point->Id));
        auto found = links.find(point->Id);
        std::int64_t count = found == links.end() ? 0 : found->second;
        log.Check(count > Limit16, "ThisLinkCount>65535", static_cast<float>(count));
    }
}

int RemoveUnusedBlends(const fs::path& folder) {
    std::set<std::string> dark;
    for (int map = 0; map < BlendLightMaps; ++map) {
        for (int slot : DarkSunSlots) dark.insert(fmt::format("SUN{:2}-{:2}.BLEND", slot, map));
        for (int slot = FirstDarkMoonSlot; slot <= LastDarkMoonSlot; ++slot)
            dark.insert(fmt::format("MOON{:2}-{:2}.BLEND", slot, map));
    }
    std::vector<fs::path> doomed;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
        if (!file.is_regular_file(error) || !dark.count(UpperCase(file.path().filename().string())))
            continue;
        // A slot that this level's bake lit keeps its light.
        std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file.path());
        if (bytes &&
            std::all_of(bytes->begin(), bytes->end(), [](std::uint8_t b) { return b == 0; }))
            doomed.push_back(file.path());
    }
    int removed = 0;
    for (const fs::path& file : doomed) removed += fs::remove(file, error) ? 1 : 0;
    return removed;
}

LevelConversionResult ConvertLevelPackage(const fs::path& dataFile, const fs::path& folder) {
    LevelConversionResult result;
    result.Folder = folder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        result.Error = fmt::format("{}: cannot be made: {}", folder.string(), error.message());
        return result;
    }
    PackageReader package(dataFile);
    if (!package.IsOpen()) {
        result.Error = package.Error() ? package.Error()->Text()
                                       : dataFile.string() + ": the package cannot be opened";
        return result;
    }
    result.Extracted = package.ExtractAll(folder);
    if (result.Extracted != static_cast<int>(package.Entries().size())) {
        result.Error = package.Error() ? package.Error()->Text()
                                       : dataFile.string() + ": not every entry was extracted";
        return result;
    }
    result.BlendsRemoved = RemoveUnusedBlends(folder);

    // The collision triangles need no converting: the game makes them from the pieces' meshes.
    ConversionLog log;
    MarkHeightRange range;
    if (package.HasEntry(LevelMarksEntry)) {
        if (auto failed = ConvertMarks(package, folder, log, range)) {
            result.Error = *failed;
            return result;
        }
    }
    if (package.HasEntry(PlanesEntry)) {
        std::optional<std::vector<std::uint8_t>> planes = package.ReadEntry(PlanesEntry);
        if (!planes) {
            result.Error = dataFile.string() + ": the entry LMPInfo is damaged";
            return result;
        }
        LightMapDim dim = ReadDim(package);
        PackedPlanes packed = PackLightmapPlanes(*planes, dim.Double, log);
        result.Planes = packed.Records;
        result.PlanesKeptUnpacked = packed.KeptUnpacked;
        // Packed rectangles are read only from a level whose "Dim" says DOUBLE.
        std::optional<std::string> failed = ReplaceEntryFile(folder, PlanesEntry, packed.Bytes);
        if (!failed)
            failed =
                ReplaceEntryFile(folder, DimEntry, AsBytes(fmt::format("{} DOUBLE", dim.Size)));
        if (failed) {
            result.Error = *failed;
            return result;
        }
    }
    bool anyPoint = range.Min <= range.Max;
    log.Line(fmt::format("Min: {:4.1f}  Max: {:4.1f}", anyPoint ? range.Min : 0.0f,
                         anyPoint ? range.Max : 0.0f));

    std::string text;
    for (const std::string& line : log.Lines()) text += line + "\n";
    if (auto failed = WriteFileReplacing(folder / LogFileName, text)) {
        result.Error = failed->Text();
    }
    return result;
}

}  // namespace w9::bake
