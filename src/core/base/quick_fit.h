// QuickFit: the allocator of the nodes of the game's own lists and tables, the many small blocks
// that are made and dropped every frame. Blocks of 1 to 251 bytes come from 63 size classes with
// one free list each; a freed block is reused by the next request of its class (last freed, first
// reused), and memory goes back to the heap only when the allocator is reset. Like the game state
// it serves, it is used only by the thread that holds the game's lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace w9 {

class QuickFit {
public:
    static constexpr int ClassCount = 63;
    static constexpr std::size_t MaxSize = 4 * ClassCount - 1;  // 251
    static constexpr std::size_t ArenaSize = 1 << 20;
    // Every block is aligned for any object and holds at least a 64-bit link.
    static constexpr std::size_t Alignment = alignof(std::max_align_t);
    // The header before each block: its last byte is the class, the two before it serve AllocAny.
    static constexpr std::size_t HeaderSize = Alignment;

    // Class c serves the requests whose size / 4 is c.
    static constexpr int ClassOf(std::size_t size) { return static_cast<int>(size / 4); }
    // The bytes a block of the class occupies, header included.
    static constexpr std::size_t BlockSize(int sizeClass) {
        return HeaderSize +
               (std::size_t(4 * sizeClass + 4) + Alignment - 1) / Alignment * Alignment;
    }

    QuickFit();
    ~QuickFit();
    QuickFit(const QuickFit&) = delete;
    QuickFit& operator=(const QuickFit&) = delete;

    // A block of at least size bytes. A size of 0 is reported and served as a class-0 request; a
    // size above MaxSize is reported and served from the general heap (Free still takes it back).
    void* Alloc(std::size_t size);
    // Takes back a block from Alloc; a null pointer is ignored.
    void Free(void* block);

    // Any size: up to 249 bytes from the size classes, larger ones from the general heap, with a
    // marker that FreeAny checks.
    void* AllocAny(std::size_t size);
    // Takes back a block from AllocAny. A block whose marker is damaged is reported as memory
    // corruption and left alone, since nothing about it can be trusted.
    void FreeAny(void* block);

    // Releases every chunk and forgets every free block: all blocks handed out are invalid after.
    void Reset();

    struct ClassReport {
        std::int64_t Live = 0;  // handed out and not yet freed
        std::int64_t Free = 0;  // waiting on the class's free list
    };
    ClassReport Report(int sizeClass) const { return m_Classes[sizeClass].Counts; }
    // Chunks taken from the heap since the last reset (the first arena is not one).
    int ChunkCount() const;
    // Bytes carved from the first arena since the last reset.
    std::size_t FirstArenaUsed() const { return m_FirstArena.Used; }
    // Writes one log line per class in use and a total.
    void LogReport() const;

private:
    struct FreeBlock {
        FreeBlock* Next;
    };
    struct SizeClass {
        FreeBlock* FreeList = nullptr;
        ClassReport Counts;
    };
    struct Arena {
        std::unique_ptr<std::byte[]> Space;
        std::size_t Used = 0;
    };
    struct Chunk {
        Arena Blocks;
        std::unique_ptr<Chunk> Previous;
    };

    std::byte* Carve(std::size_t bytes);
    std::byte* CarveFrom(Arena& arena, std::size_t bytes);
    void* AllocClass(int sizeClass);
    void* AllocHeap(std::size_t size);

    std::array<SizeClass, ClassCount> m_Classes;
    Arena m_FirstArena;
    std::unique_ptr<Chunk> m_Chunks;  // newest first
};

// The allocator of the game's lists. The application resets it once at start-up, before any list
// exists.
QuickFit& GameQuickFit();

inline void* QuickFitAlloc(std::size_t size) { return GameQuickFit().Alloc(size); }
inline void QuickFitFree(void* block) { GameQuickFit().Free(block); }
inline void* QuickFitAllocAny(std::size_t size) { return GameQuickFit().AllocAny(size); }
inline void QuickFitFreeAny(void* block) { GameQuickFit().FreeAny(block); }
inline void QuickFitReset() { GameQuickFit().Reset(); }

// A standard allocator on GameQuickFit for node-based containers of the game's own tables.
template <class T>
struct QuickFitAllocator {
    using value_type = T;
    QuickFitAllocator() = default;
    template <class U>
    QuickFitAllocator(const QuickFitAllocator<U>&) {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= QuickFit::Alignment);
        return static_cast<T*>(GameQuickFit().AllocAny(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) { GameQuickFit().FreeAny(p); }
    template <class U>
    bool operator==(const QuickFitAllocator<U>&) const {
        return true;
    }
};

}  // namespace w9
