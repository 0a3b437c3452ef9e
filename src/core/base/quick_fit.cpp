#include "core/base/quick_fit.h"

#include <limits>
#include <new>

#include "core/base/assert.h"
#include "core/base/log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define W9_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define W9_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define W9_POISON(address, size) ((void)(address), (void)(size))
#define W9_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace w9 {
namespace {

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= QuickFit::Alignment);

// The last three bytes of a block's header.
constexpr std::ptrdiff_t ClassByte = -1;
constexpr std::ptrdiff_t SourceByte = -2;  // AllocAny: 1 from a class, 0 from the general heap
constexpr std::ptrdiff_t MarkerByte = -3;  // AllocAny: Marker
constexpr std::byte Marker{0x30};
constexpr std::byte FromClass{1};
constexpr std::byte FromHeap{0};
// The class byte of an oversized Alloc request served by the general heap.
constexpr std::byte HeapClass{0xFF};

std::byte& HeaderByte(void* block, std::ptrdiff_t at) { return static_cast<std::byte*>(block)[at]; }

std::size_t PayloadSize(int sizeClass) {
    return QuickFit::BlockSize(sizeClass) - QuickFit::HeaderSize;
}

}  // namespace

QuickFit::QuickFit() = default;

QuickFit::~QuickFit() { Reset(); }

std::byte* QuickFit::CarveFrom(Arena& arena, std::size_t bytes) {
    std::size_t end = arena.Used + bytes;
    // A block that would end exactly at the arena's end counts as not fitting.
    if (end >= ArenaSize) return nullptr;
    std::byte* block = arena.Space.get() + arena.Used;
    arena.Used = end;
    return block;
}

std::byte* QuickFit::Carve(std::size_t bytes) {
    if (!m_Chunks) {
        if (!m_FirstArena.Space) {
            m_FirstArena.Space = std::make_unique_for_overwrite<std::byte[]>(ArenaSize);
            W9_POISON(m_FirstArena.Space.get(), ArenaSize);
        }
        if (std::byte* block = CarveFrom(m_FirstArena, bytes)) return block;
    } else if (std::byte* block = CarveFrom(m_Chunks->Blocks, bytes)) {
        return block;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->Blocks.Space = std::make_unique_for_overwrite<std::byte[]>(ArenaSize);
    W9_POISON(chunk->Blocks.Space.get(), ArenaSize);
    chunk->Previous = std::move(m_Chunks);
    m_Chunks = std::move(chunk);
    return CarveFrom(m_Chunks->Blocks, bytes);
}

void* QuickFit::AllocClass(int sizeClass) {
    SizeClass& entry = m_Classes[sizeClass];
    std::byte* payload;
    if (FreeBlock* head = entry.FreeList) {
        W9_UNPOISON(head, PayloadSize(sizeClass));
        entry.FreeList = head->Next;
        --entry.Counts.Free;
        payload = reinterpret_cast<std::byte*>(head);
    } else {
        std::byte* block = Carve(BlockSize(sizeClass));
        W9_UNPOISON(block, BlockSize(sizeClass));
        payload = block + HeaderSize;
    }
    ++entry.Counts.Live;
    HeaderByte(payload, ClassByte) = std::byte(sizeClass);
    HeaderByte(payload, SourceByte) = std::byte{0};
    HeaderByte(payload, MarkerByte) = std::byte{0};
    return payload;
}

void* QuickFit::AllocHeap(std::size_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - HeaderSize) throw std::bad_alloc();
    auto* base = static_cast<std::byte*>(::operator new(HeaderSize + size));
    std::byte* payload = base + HeaderSize;
    HeaderByte(payload, ClassByte) = HeapClass;
    return payload;
}

void* QuickFit::Alloc(std::size_t size) {
    if (size == 0 || size > MaxSize) {
        AssertFailed("Invalid QF size!", WithCallStack::Yes);
        if (size > MaxSize) return AllocHeap(size);
    }
    return AllocClass(ClassOf(size));
}

void QuickFit::Free(void* block) {
    if (!block) return;
    std::byte sizeClass = HeaderByte(block, ClassByte);
    if (sizeClass == HeapClass) {
        ::operator delete(static_cast<std::byte*>(block) - HeaderSize);
        return;
    }
    int c = static_cast<int>(sizeClass);
    SizeClass& entry = m_Classes[c];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->Next = entry.FreeList;
    entry.FreeList = freed;
    --entry.Counts.Live;
    ++entry.Counts.Free;
    W9_POISON(block, PayloadSize(c));
}

void* QuickFit::AllocAny(std::size_t size) {
    // The two marker bytes counted against the classes' sizes, as they always were.
    void* block;
    std::byte source;
    if (size <= MaxSize - 2) {  // written so that no size wraps round to a small one
        block = AllocClass(ClassOf(size + 2));
        source = FromClass;
    } else {
        block = AllocHeap(size);
        source = FromHeap;
    }
    HeaderByte(block, MarkerByte) = Marker;
    HeaderByte(block, SourceByte) = source;
    return block;
}

void QuickFit::FreeAny(void* block) {
    if (!block) return;
    if (HeaderByte(block, MarkerByte) != Marker) {
        AssertFailed("Memory corruption!", WithCallStack::Yes);
        return;
    }
    HeaderByte(block, MarkerByte) = std::byte{0};
    if (HeaderByte(block, SourceByte) == FromHeap) {
        ::operator delete(static_cast<std::byte*>(block) - HeaderSize);
    } else {
        Free(block);
    }
}

void QuickFit::Reset() {
    while (m_Chunks) {
        W9_UNPOISON(m_Chunks->Blocks.Space.get(), ArenaSize);
        m_Chunks = std::move(m_Chunks->Previous);
    }
    if (m_FirstArena.Space) W9_POISON(m_FirstArena.Space.get(), ArenaSize);
    m_FirstArena.Used = 0;
    m_Classes = {};
}

int QuickFit::ChunkCount() const {
    int count = 0;
    for (const Chunk* chunk = m_Chunks.get(); chunk; chunk = chunk->Previous.get()) ++count;
    return count;
}

void QuickFit::LogReport() const {
    std::int64_t live = 0, free = 0;
    for (int c = 0; c < ClassCount; ++c) {
        const ClassReport& counts = m_Classes[c].Counts;
        if (counts.Live == 0 && counts.Free == 0) continue;
        LogMessage(LogLevel::Info, "QuickFit class {} ({} bytes): {} live, {} free", c, 4 * c + 4,
                   counts.Live, counts.Free);
        live += counts.Live;
        free += counts.Free;
    }
    LogMessage(LogLevel::Info, "QuickFit: {} blocks live, {} free, {} chunks", live, free,
               ChunkCount());
}

QuickFit& GameQuickFit() {
    // Never destroyed: lists that outlive every other object still give their nodes back to it.
    static QuickFit* quickFit = new QuickFit;
    return *quickFit;
}

}  // namespace w9
