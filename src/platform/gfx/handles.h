// Typed handles to the resources of a graphics device. A handle carries a slot index and the
// slot's generation, so a handle to a destroyed resource resolves to nothing, even after its
// slot has been reused. The zero handle is "none".
#pragma once

#include <cstdint>

namespace w9::gfx {

template <class Tag>
class Handle {
public:
    constexpr Handle() = default;
    static constexpr Handle Make(std::uint32_t index, std::uint32_t generation) {
        Handle handle;
        handle.m_Bits = ((generation & GenerationMask) << IndexBits) | (index + 1);
        return handle;
    }

    constexpr explicit operator bool() const { return m_Bits != 0; }
    constexpr std::uint32_t Index() const { return (m_Bits & IndexMask) - 1; }
    constexpr std::uint32_t Generation() const { return m_Bits >> IndexBits; }
    constexpr std::uint32_t Bits() const { return m_Bits; }
    friend constexpr bool operator==(Handle, Handle) = default;

    static constexpr std::uint32_t IndexBits = 20;
    static constexpr std::uint32_t IndexMask = (1u << IndexBits) - 1;
    static constexpr std::uint32_t GenerationMask = (1u << (32 - IndexBits)) - 1;

private:
    std::uint32_t m_Bits = 0;
};

struct TextureTag;
struct VertexBufferTag;
struct IndexBufferTag;
struct ProgramTag;

using TextureId = Handle<TextureTag>;
using VertexBufferId = Handle<VertexBufferTag>;
using IndexBufferId = Handle<IndexBufferTag>;
using ProgramId = Handle<ProgramTag>;

}  // namespace w9::gfx
