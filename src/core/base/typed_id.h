// Typed ids and generation-checked handles. A thing that can die (a character, an effect, a light)
// is referred to across frames by a handle, which resolves to the object while it lives and to
// null once it is gone, even when its slot has been reused since.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <vector>

namespace w9 {

// A number that names a thing of one kind, as stored in files and messages; Tag keeps ids of
// different kinds apart. -1 means none.
template <class Tag>
struct TypedId {
    std::int32_t Value = -1;

    constexpr TypedId() = default;
    constexpr explicit TypedId(std::int32_t value) : Value(value) {}

    constexpr bool IsValid() const { return Value >= 0; }
    constexpr explicit operator bool() const { return IsValid(); }
    friend constexpr auto operator<=>(const TypedId&, const TypedId&) = default;
};

// A slot of a HandleTable and the generation of that slot when the handle was made. The null
// handle has generation 0, which no live slot ever has.
template <class T>
struct Handle {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;

    constexpr bool IsNull() const { return Generation == 0; }
    constexpr explicit operator bool() const { return !IsNull(); }
    friend constexpr bool operator==(const Handle&, const Handle&) = default;
};

// Hands out handles for objects owned elsewhere (by a level's lists, say). An object registers when
// it is made and unregisters when it dies; from then on every handle to it resolves to null. Slots
// are reused last freed first, so the handles given out depend only on the order of events.
template <class T>
class HandleTable {
public:
    Handle<T> Register(T& object) {
        std::uint32_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_Slots.size());
            m_Slots.push_back({});
        }
        Slot& slot = m_Slots[index];
        slot.Object = &object;
        return {index, slot.Generation};
    }

    // Forgets the object; a handle that is null or stale is ignored.
    void Unregister(Handle<T> handle) {
        Slot* slot = Find(handle);
        if (!slot) return;
        slot->Object = nullptr;
        if (++slot->Generation == 0) slot->Generation = 1;
        m_Free.push_back(handle.Index);
    }

    // The object, or null when the handle is null, stale or from before a Clear.
    T* Resolve(Handle<T> handle) const {
        const Slot* slot = Find(handle);
        return slot ? slot->Object : nullptr;
    }

    bool Contains(Handle<T> handle) const { return Resolve(handle) != nullptr; }

    std::size_t Count() const { return m_Slots.size() - m_Free.size(); }

    // Forgets every object; all handles given out so far resolve to null from now on.
    void Clear() {
        m_Free.clear();
        for (std::uint32_t i = static_cast<std::uint32_t>(m_Slots.size()); i-- > 0;) {
            Slot& slot = m_Slots[i];
            if (slot.Object) {
                slot.Object = nullptr;
                if (++slot.Generation == 0) slot.Generation = 1;
            }
            m_Free.push_back(i);
        }
    }

private:
    struct Slot {
        T* Object = nullptr;
        std::uint32_t Generation = 1;
    };

    Slot* Find(Handle<T> handle) {
        if (handle.IsNull() || handle.Index >= m_Slots.size()) return nullptr;
        Slot& slot = m_Slots[handle.Index];
        return slot.Object && slot.Generation == handle.Generation ? &slot : nullptr;
    }
    const Slot* Find(Handle<T> handle) const {
        return const_cast<HandleTable*>(this)->Find(handle);
    }

    std::vector<Slot> m_Slots;
    std::vector<std::uint32_t> m_Free;
};

}  // namespace w9

template <class Tag>
struct std::hash<w9::TypedId<Tag>> {
    std::size_t operator()(const w9::TypedId<Tag>& id) const noexcept {
        return std::hash<std::int32_t>{}(id.Value);
    }
};

template <class T>
struct std::hash<w9::Handle<T>> {
    std::size_t operator()(const w9::Handle<T>& h) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{h.Generation} << 32) | h.Index);
    }
};
