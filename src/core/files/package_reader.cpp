#include "core/files/package_reader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/files/byte_reader.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/package_key.h"
#include "core/files/package_lz_gamma.h"
#include "core/files/package_lzh.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t EntryFixedSize = 15;  // name length, offset, sizes, mode, method
constexpr std::uint32_t StoredPiece = 4096;
// An LZ entry claiming more than this many bytes per packed byte is damaged; the coders
// reach a few hundred on the longest runs.
constexpr std::uint64_t MaxLzRatio = 4096;
constexpr std::uint64_t MaxLzSlack = 65536;
constexpr std::uint64_t ReserveLimit = 16 << 20;

fs::path IndexBeside(const fs::path& dataFile) {
    fs::path index = dataFile;
    index.replace_extension(OldPackageIndexExtension);
    std::error_code error;
    if (fs::exists(index, error)) return index;
    std::string upper = FoldCase(OldPackageIndexExtension);
    fs::path upperIndex = dataFile;
    upperIndex.replace_extension(upper);
    return fs::exists(upperIndex, error) ? upperIndex : index;
}

bool CanDecode(const OldPackageEntry& entry) {
    return entry.Mode <= static_cast<std::uint8_t>(OldEntryMode::Text) &&
           entry.Method <= static_cast<std::uint8_t>(OldEntryMethod::LzGamma);
}

bool IsPlausibleSize(const OldPackageEntry& entry) {
    if (entry.Method == static_cast<std::uint8_t>(OldEntryMethod::Stored)) {
        return entry.UnpackedSize <= entry.PackedSize;
    }
    return entry.UnpackedSize <= std::uint64_t{entry.PackedSize} * MaxLzRatio + MaxLzSlack;
}

// The entry's name as a path inside the game folder; invalid for names that would leave it.
GamePath EntryPath(std::string_view name) { return GamePath(name); }

fs::path DiskPathUnder(const fs::path& folder, const GamePath& path) {
    fs::path target = folder;
    for (const std::string& part : path.Parts()) target /= part;
    return target;
}

}  // namespace

PackageReader::PackageReader(const fs::path& dataFile) { Open(dataFile, IndexBeside(dataFile)); }

PackageReader::PackageReader(const fs::path& dataFile, const fs::path& indexFile) {
    Open(dataFile, indexFile);
}

namespace {

GamePath WithSuffix(const GamePath& path, std::string_view suffix) {
    return GamePath(path.Text() + std::string(suffix));
}

}  // namespace

bool PackageReader::OpenAt(const GameFolder& folder, const GamePath& path) {
    auto data = folder.FindOwn(WithSuffix(path, OldPackageDataExtension));
    if (!data) return false;
    auto index = folder.FindOwn(WithSuffix(path, OldPackageIndexExtension));
    Open(*data, index ? *index : IndexBeside(*data));
    return true;
}

PackageReader PackageReader::OpenGame(std::string_view name) {
    PackageReader reader;
    GamePath path(name);
    reader.m_DataFile = path.Text() + std::string(OldPackageDataExtension);
    GameFolder* folder = GameFolder::Current();
    if (!folder || !path.IsValid()) return reader;
    if (!folder->DataRoot().IsEmpty() && reader.OpenAt(*folder, folder->DataRoot() / path)) {
        return reader;
    }
    reader.OpenAt(*folder, path);
    return reader;
}

PackageReader PackageReader::OpenOwn(const GamePath& path) {
    PackageReader reader;
    reader.m_DataFile = path.Text() + std::string(OldPackageDataExtension);
    GameFolder* folder = GameFolder::Current();
    if (folder && path.IsValid()) reader.OpenAt(*folder, path);
    return reader;
}

bool PackageReader::Fail(std::string what, std::size_t offset) {
    m_Error = FileError{m_DataFile.string(), offset, std::move(what)};
    return false;
}

void PackageReader::Open(const fs::path& dataFile, const fs::path& indexFile) {
    m_DataFile = dataFile;
    PackageFile file = OpenPackageFile(dataFile, "rb");
    if (!file) return;  // no package of that name: closed, and nothing to report
    std::int64_t dataSize = PackageFileSize(file.get());
    FileError why;
    auto index = ReadFileBytes(indexFile, &why);
    if (!index) {
        m_Error = why;
        return;
    }
    if (dataSize < 0) {
        Fail("its size cannot be told");
        return;
    }
    if (!ReadIndex(*index, indexFile, dataSize)) {
        m_Entries.clear();
        m_ByKey.clear();
        return;
    }
    m_File = std::move(file);
}

bool PackageReader::ReadIndex(std::span<std::uint8_t> index, const fs::path& indexFile,
                              std::int64_t dataSize) {
    if (!index.empty()) ScrambleBuffer(index, DataFileKey);
    ByteReader reader(index, indexFile.string());
    std::int32_t count = reader.I32();
    if (reader.Ok() && count < 0) reader.FailAt(0, "negative entry count");
    if (reader.Ok()) reader.Fits(static_cast<std::uint64_t>(count), EntryFixedSize);
    for (std::int32_t i = 0; reader.Ok() && i < count; ++i) {
        std::size_t at = reader.Offset();
        OldPackageEntry entry;
        std::uint8_t nameLength = reader.U8();
        auto name = reader.Bytes(nameLength);
        entry.Name.assign(name.begin(), name.end());
        std::int32_t offset = reader.I32();
        entry.PackedSize = reader.U32();
        entry.UnpackedSize = reader.U32();
        entry.Mode = reader.U8();
        entry.Method = reader.U8();
        if (!reader.Ok()) break;
        entry.Offset = static_cast<std::uint32_t>(offset);
        if (offset < 0 ||
            entry.Offset + std::uint64_t{entry.PackedSize} > static_cast<std::uint64_t>(dataSize)) {
            reader.FailAt(at, "entry \"" + entry.Name + "\" lies outside the data file");
        } else if (!IsPlausibleSize(entry)) {
            reader.FailAt(at, "entry \"" + entry.Name + "\" claims an impossible size");
        } else {
            m_ByKey[PackageKey(entry.Name)] = m_Entries.size();
            m_Entries.push_back(std::move(entry));
        }
    }
    // Bytes after the last entry are not read, as they never were.
    if (!reader.Ok()) {
        m_Error = reader.Error();
        return false;
    }
    return true;
}

const OldPackageEntry* PackageReader::FindEntry(std::string_view name) const {
    auto found = m_ByKey.find(PackageKey(name));
    return found == m_ByKey.end() ? nullptr : &m_Entries[found->second];
}

bool PackageReader::HasEntry(std::string_view name) const { return FindEntry(name) != nullptr; }

bool PackageReader::DecodeEntry(const OldPackageEntry& entry, const DecodedSink& sink) {
    if (!m_File) return Fail("the package is not open");
    if (!CanDecode(entry)) {
        return Fail("entry \"" + entry.Name + "\" uses a packing this game cannot decode",
                    entry.Offset);
    }
    std::vector<std::uint8_t> scratch;
    DecodedSink text = [&](std::span<const std::uint8_t> piece) {
        scratch.assign(piece.begin(), piece.end());
        for (std::uint8_t& byte : scratch) byte &= 0x7F;
        return sink(scratch);
    };
    const DecodedSink& out =
        entry.Mode == static_cast<std::uint8_t>(OldEntryMode::Text) ? text : sink;

    std::FILE* file = m_File.get();
    std::int64_t position = entry.Offset;
    if (entry.Method == static_cast<std::uint8_t>(OldEntryMethod::Stored)) {
        std::vector<std::uint8_t> piece(StoredPiece);
        std::uint32_t left = entry.UnpackedSize;
        while (left > 0) {
            // Pieces end on the data file's 4096-byte boundaries.
            std::uint32_t size = StoredPiece - static_cast<std::uint32_t>(position % StoredPiece);
            size = std::min(size, left);
            std::span<std::uint8_t> bytes(piece.data(), size);
            if (!ReadPackageBytes(file, position, bytes)) {
                return Fail("entry \"" + entry.Name + "\" cannot be read",
                            static_cast<std::size_t>(position));
            }
            if (!out(bytes)) return Fail("entry \"" + entry.Name + "\" could not be written out");
            position += size;
            left -= size;
        }
        return true;
    }

    PackedSource source = [file, &position](std::span<std::uint8_t> buffer) -> std::size_t {
        if (::fseeko(file, position, SEEK_SET) != 0) return 0;
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        position += static_cast<std::int64_t>(got);
        return got;
    };
    PackedBits bits(source, entry.PackedSize);
    DecodeWindow window(entry.UnpackedSize, out);
    bool lzh = entry.Method != static_cast<std::uint8_t>(OldEntryMethod::LzGamma);
    bool decoded = lzh ? DecodeLzh(bits, window) : DecodeLzGamma(bits, window);
    if (!decoded) return Fail("entry \"" + entry.Name + "\" is damaged", entry.Offset);
    return true;
}

std::optional<std::vector<std::uint8_t>> PackageReader::ReadEntry(const OldPackageEntry& entry) {
    std::vector<std::uint8_t> bytes;
    // Damage can claim a size the packed bytes never reach: memory grows with what is decoded.
    bytes.reserve(std::min<std::uint64_t>(entry.UnpackedSize, ReserveLimit));
    bool ok = DecodeEntry(entry, [&](std::span<const std::uint8_t> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    });
    if (!ok) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> PackageReader::ReadEntry(std::string_view name) {
    const OldPackageEntry* entry = FindEntry(name);
    if (!entry) return std::nullopt;
    return ReadEntry(*entry);
}

bool PackageReader::ExtractEntry(std::string_view name, const std::optional<fs::path>& target) {
    const OldPackageEntry* entry = FindEntry(name);
    if (!entry) return false;
    std::optional<fs::path> file = target;
    if (!file) {
        GamePath path = EntryPath(entry->Name);
        if (!path.IsValid() || path.IsEmpty()) {
            return Fail("entry \"" + entry->Name + "\" names a place outside the game folder");
        }
        GameFolder* folder = GameFolder::Current();
        if (!folder) return Fail("no game folder to extract into");
        file = folder->WritePath(path, true);
        if (!file) return Fail("no place to extract \"" + entry->Name + "\" to");
    }
    auto bytes = ReadEntry(*entry);
    if (!bytes) return false;
    std::error_code ignored;
    if (file->has_parent_path()) fs::create_directories(file->parent_path(), ignored);
    if (auto failed = WriteFileReplacing(*file, *bytes)) {
        m_Error = *failed;
        return false;
    }
    return true;
}

int PackageReader::ExtractAll(const std::optional<fs::path>& folder) {
    int written = 0;
    for (const OldPackageEntry& entry : m_Entries) {
        GamePath path = EntryPath(entry.Name);
        if (!path.IsValid() || path.IsEmpty()) {
            Fail("entry \"" + entry.Name + "\" names a place outside the game folder");
            continue;
        }
        std::optional<fs::path> target;
        if (folder) target = DiskPathUnder(*folder, path);
        if (ExtractEntry(entry.Name, target)) ++written;
    }
    return written;
}

}  // namespace w9
