// Slots for the resources of one kind, reached by generation-checked handles. Removing a
// resource bumps its slot's generation, so old handles to it find nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace w9::gfx {

template <class Id, class T>
class HandlePool {
public:
    Id Add(T value) {
        std::uint32_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else {
            index = std::uint32_t(m_Slots.size());
            m_Slots.emplace_back();
        }
        Slot& slot = m_Slots[index];
        slot.Value.emplace(std::move(value));
        return Id::Make(index, slot.Generation);
    }

    bool Remove(Id id) {
        if (!Find(id)) return false;
        Slot& slot = m_Slots[id.Index()];
        slot.Value.reset();
        slot.Generation = (slot.Generation + 1) & Id::GenerationMask;
        m_Free.push_back(id.Index());
        return true;
    }

    T* Find(Id id) {
        if (!id || id.Index() >= m_Slots.size()) return nullptr;
        Slot& slot = m_Slots[id.Index()];
        if (slot.Generation != id.Generation() || !slot.Value) return nullptr;
        return &*slot.Value;
    }
    const T* Find(Id id) const { return const_cast<HandlePool*>(this)->Find(id); }

    template <class F>
    void ForEach(F&& f) {
        for (std::uint32_t i = 0; i < m_Slots.size(); ++i) {
            if (m_Slots[i].Value) f(Id::Make(i, m_Slots[i].Generation), *m_Slots[i].Value);
        }
    }

private:
    struct Slot {
        std::optional<T> Value;
        std::uint32_t Generation = 0;
    };
    std::vector<Slot> m_Slots;
    std::vector<std::uint32_t> m_Free;
};

}  // namespace w9::gfx
