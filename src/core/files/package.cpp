#include "core/files/package.h"

#include <system_error>
#include <utility>

#include "core/files/file_io.h"
#include "core/files/game_path.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

PackageArchive OpenSingleOrNothing(const fs::path& name, bool create) {
    return PackageArchive(name, create);
}

fs::path WithExtension(const fs::path& name, std::string_view extension) {
    fs::path file = name;
    file += extension;
    return file;
}

}  // namespace

Package::Package(const fs::path& name, bool create)
    : m_Name(name), m_Folder(name.parent_path()), m_Contents(OpenSingleOrNothing(name, create)) {
    PackageArchive& single = std::get<PackageArchive>(m_Contents);
    bool fallBack = !single.IsOpen() && (single.LastError() == PackageError::CannotOpen ||
                                         single.LastError() == PackageError::NotAPackage);
    if (fallBack) {
        PackageReader old(WithExtension(name, OldPackageDataExtension),
                          WithExtension(name, OldPackageIndexExtension));
        if (old.IsOpen()) {
            m_Contents = std::move(old);
            return;
        }
    }
    Report(single);
}

bool Package::Report(const PackageArchive& archive) {
    m_Error = archive.LastError();
    m_Detail = archive.ErrorDetail();
    return m_Error == PackageError::None;
}

bool Package::Fail(PackageError error, std::string what) {
    m_Error = error;
    m_Detail = FileError{m_Name.string(), 0, std::move(what)};
    return false;
}

PackageFormat Package::Format() const {
    if (const auto* single = std::get_if<PackageArchive>(&m_Contents)) {
        return single->IsOpen() ? PackageFormat::Single : PackageFormat::None;
    }
    return PackageFormat::Old;
}

bool Package::IsOpen() const { return Format() != PackageFormat::None; }

std::optional<std::vector<std::uint8_t>> Package::ReadEntry(std::string_view name) {
    PackageArchive* single = Single();
    if (!single) {
        Fail(PackageError::NotOpen, "an old package is read through ReadEntryData");
        return std::nullopt;
    }
    auto bytes = single->ReadEntry(name);
    Report(*single);
    return bytes;
}

bool Package::HasEntry(std::string_view name) const {
    return std::visit([&](const auto& contents) { return contents.HasEntry(name); }, m_Contents);
}

int Package::EnumerateEntries(const EntryVisitor& visit) const {
    if (const auto* old = std::get_if<PackageReader>(&m_Contents)) {
        for (const OldPackageEntry& entry : old->Entries()) visit(entry.Name);
        return static_cast<int>(old->Entries().size());
    }
    return std::get<PackageArchive>(m_Contents).EnumerateEntries(visit);
}

bool Package::AddFile(std::string_view name, const fs::path& diskFile) {
    PackageArchive* single = Single();
    if (!single) return Fail(PackageError::NotOpen, "an old package is not changed");
    single->AddFile(name, diskFile);
    return Report(*single);
}

bool Package::AddEntry(std::string_view name, std::span<const std::uint8_t> bytes) {
    PackageArchive* single = Single();
    if (!single) return Fail(PackageError::NotOpen, "an old package is not changed");
    single->AddEntry(name, bytes);
    return Report(*single);
}

void Package::RemoveEntry(std::string_view name) {
    if (PackageArchive* single = Single()) single->RemoveEntry(name);
}

bool Package::Commit() {
    PackageArchive* single = Single();
    if (!single) return Fail(PackageError::NotOpen, "an old package is not changed");
    single->Commit();
    return Report(*single);
}

std::optional<std::vector<std::uint8_t>> Package::ReadEntryData(std::string_view name) {
    if (PackageReader* old = Old()) {
        if (!old->HasEntry(name)) {
            Fail(PackageError::NoEntry, "no entry \"" + std::string(name) + "\"");
            return std::nullopt;
        }
        auto bytes = old->ReadEntry(name);
        if (!bytes) {
            m_Error = PackageError::DataError;
            m_Detail = old->Error();
        }
        return bytes;
    }
    return ReadEntry(name);
}

bool Package::ExtractEntry(std::string_view name, const std::optional<fs::path>& target) {
    fs::path file;
    if (target) {
        file = *target;
    } else {
        GamePath path(name);
        if (!path.IsValid() || path.IsEmpty()) {
            return Fail(PackageError::NoEntry, "entry \"" + std::string(name) +
                                                   "\" names a place outside the package's folder");
        }
        file = m_Folder;
        for (const std::string& part : path.Parts()) file /= part;
    }
    auto bytes = ReadEntryData(name);
    if (!bytes) return false;
    std::error_code ignored;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
    if (auto failed = WriteFileReplacing(file, *bytes)) {
        m_Error = PackageError::DataError;
        m_Detail = *failed;
        return false;
    }
    return true;
}

int Package::ExtractAll(const std::optional<fs::path>& folder) {
    std::vector<std::string> names;
    EnumerateEntries([&](std::string_view name) { names.emplace_back(name); });
    int written = 0;
    for (const std::string& name : names) {
        std::optional<fs::path> target;
        if (folder) {
            GamePath path(name);
            if (!path.IsValid() || path.IsEmpty()) {
                Fail(PackageError::NoEntry,
                     "entry \"" + name + "\" names a place outside the target folder");
                continue;
            }
            target = *folder;
            for (const std::string& part : path.Parts()) *target /= part;
        }
        if (ExtractEntry(name, target)) ++written;
    }
    return written;
}

std::unique_ptr<Package> Package::ConvertToSingleFile(std::string_view suffix) {
    PackageReader* old = Old();
    if (!old) return nullptr;
    fs::path file = WithExtension(m_Name, suffix);
    std::error_code ignored;
    fs::remove(file, ignored);
    auto converted = std::make_unique<Package>(file, true);
    PackageArchive* single = converted->Single();
    if (!single || !single->IsOpen()) return nullptr;
    for (const OldPackageEntry& entry : old->Entries()) {
        auto bytes = old->ReadEntry(entry);
        if (!bytes) return nullptr;
        single->AddEntry(entry.Name, *bytes);
    }
    if (!converted->Commit()) return nullptr;
    return converted;
}

}  // namespace w9
