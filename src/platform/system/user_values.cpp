#include "platform/system/user_values.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/files/file_io.h"

namespace w9 {

namespace {

// Values are written on one line each: backslash, line feed and carriage return are escaped.
std::string Escape(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char next = value[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool ValidKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=\n\r") == std::string_view::npos;
}

}  // namespace

std::filesystem::path UserValues::DefaultFile() {
    std::filesystem::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".config";
    }
    return base / "vestrel-w9" / "values.txt";
}

bool UserValues::FileExists() const {
    std::error_code error;
    return std::filesystem::is_regular_file(m_File, error);
}

bool UserValues::Load() {
    m_Values.clear();
    std::error_code error;
    if (!std::filesystem::exists(m_File, error)) return !error;
    std::ifstream in(m_File, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        m_Values[line.substr(0, equals)] = Unescape(std::string_view(line).substr(equals + 1));
    }
    return !in.bad();
}

bool UserValues::Save() const {
    std::error_code error;
    std::filesystem::create_directories(m_File.parent_path(), error);
    if (error) return false;
    std::string text;
    for (const auto& [key, value] : m_Values) text += key + "=" + Escape(value) + "\n";
    return !WriteFileReplacing(m_File, text).has_value();
}

std::optional<std::string> UserValues::Get(std::string_view key) const {
    auto found = m_Values.find(key);
    if (found == m_Values.end()) return std::nullopt;
    return found->second;
}

void UserValues::Set(std::string_view key, std::string_view value) {
    if (ValidKey(key)) m_Values[std::string(key)] = std::string(value);
}

void UserValues::Erase(std::string_view key) {
    auto found = m_Values.find(key);
    if (found != m_Values.end()) m_Values.erase(found);
}

}  // namespace w9
