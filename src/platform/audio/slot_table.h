// Storage for the objects of the audio device that are held by id: a slot is reused after its
// object is gone, under a new generation, so that an old id finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace w9 {

template <class T>
class SlotTable {
public:
    explicit SlotTable(std::size_t capacity) : m_Capacity(capacity) {}

    // The new object's id, or 0 when the table is full.
    std::uint32_t Add(T value) {
        std::size_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else if (m_Slots.size() < m_Capacity) {
            index = m_Slots.size();
            m_Slots.emplace_back();
        } else {
            return 0;
        }
        Slot& slot = m_Slots[index];
        slot.Value.emplace(std::move(value));
        return (slot.Generation << IndexBits) | static_cast<std::uint32_t>(index);
    }

    T* Find(std::uint32_t id) {
        std::size_t index = id & IndexMask;
        if (id == 0 || index >= m_Slots.size()) return nullptr;
        Slot& slot = m_Slots[index];
        if (!slot.Value || slot.Generation != id >> IndexBits) return nullptr;
        return &*slot.Value;
    }
    const T* Find(std::uint32_t id) const { return const_cast<SlotTable*>(this)->Find(id); }

    void Remove(std::uint32_t id) {
        if (!Find(id)) return;
        std::size_t index = id & IndexMask;
        Slot& slot = m_Slots[index];
        slot.Value.reset();
        slot.Generation = slot.Generation % MaxGeneration + 1;
        m_Free.push_back(index);
    }

    // Calls f(id, object) for every live object; f may not add or remove.
    template <class F>
    void ForEach(F&& f) {
        for (std::size_t i = 0; i < m_Slots.size(); ++i) {
            Slot& slot = m_Slots[i];
            if (slot.Value)
                f((slot.Generation << IndexBits) | static_cast<std::uint32_t>(i), *slot.Value);
        }
    }

    // The ids of the live objects for which keep(object) holds, to be removed after the walk.
    template <class F>
    std::vector<std::uint32_t> Select(F&& keep) {
        std::vector<std::uint32_t> ids;
        ForEach([&](std::uint32_t id, T& value) {
            if (keep(value)) ids.push_back(id);
        });
        return ids;
    }

private:
    static constexpr std::uint32_t IndexBits = 20;
    static constexpr std::uint32_t IndexMask = (1u << IndexBits) - 1;
    static constexpr std::uint32_t MaxGeneration = (1u << (32 - IndexBits)) - 1;

    struct Slot {
        std::optional<T> Value;
        std::uint32_t Generation = 1;
    };

    std::size_t m_Capacity;
    std::vector<Slot> m_Slots;
    std::vector<std::size_t> m_Free;
};

}  // namespace w9
