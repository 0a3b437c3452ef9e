// Globally unique ids, random (version 4), written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in
// upper-case hexadecimal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace w9 {

struct Guid {
    std::array<std::uint8_t, 16> Bytes{};

    // From the system's random source; nothing when it cannot be read.
    static std::optional<Guid> Create();
    std::string ToString() const;
    static std::optional<Guid> Parse(std::string_view text);

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace w9
