// A fresh empty folder for one test, removed with everything in it when the test ends. With
// InstallGameFolder it also becomes the game folder that file look-ups use.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/installed.h"
#include "core/files/game_folder.h"

namespace w9::test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info ? info->name() : "test") + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
        m_Path = std::filesystem::temp_directory_path() / "w9-tests" / name;
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder() {
        m_Installed.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

    // Writes a file under the folder (making its folders); the name uses '/'.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
        std::filesystem::path file = m_Path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), bytes.size());
        return file;
    }

    std::string Read(std::string_view name) const {
        std::ifstream in(m_Path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Makes this folder the installed game folder until the test ends.
    GameFolder& InstallGameFolder() {
        m_Installed.emplace(m_Path);
        return **m_Installed;
    }

private:
    std::filesystem::path m_Path;
    std::optional<Installed<GameFolder>> m_Installed;
};

}  // namespace w9::test
