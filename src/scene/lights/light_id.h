// How lights are named across frames: a handle that the light manager resolves to the light or,
// once the light is gone, to nothing.
#pragma once

#include <cstdint>

namespace w9 {

struct LightId {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;  // 0: no light

    explicit operator bool() const { return Generation != 0; }
    friend bool operator==(const LightId&, const LightId&) = default;
};

}  // namespace w9
