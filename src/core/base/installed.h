// Ownership of a long-lived object. While an Installed<T> exists, its T is the one that the
// accessor of T answers with; the application owns these, and a test installs the few it needs.
// Installed<Interface, Implementation> owns an implementation and answers for the interface, as
// the application does for the small interfaces through which the engine reaches the game.
#pragma once

#include <concepts>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

namespace w9 {

template <class T>
class InstalledSlot {
    template <class, class>
    friend class Installed;
    static inline T* s_Current = nullptr;
};

template <class T, class Impl = T>
class Installed {
    static_assert(std::derived_from<Impl, T>);

public:
    // The object can be reached while it is being built and torn down, since its parts often ask
    // for it then. An implementation of an interface answers only while it is whole.
    template <class... Args>
    explicit Installed(Args&&... args) : m_Previous(Slot()) {
        if constexpr (SameType) Slot() = &m_Object;
        std::construct_at(&m_Object, std::forward<Args>(args)...);
        if constexpr (!SameType) Slot() = &m_Object;
    }
    ~Installed() {
        if constexpr (!SameType) Slot() = m_Previous;
        std::destroy_at(&m_Object);
        Slot() = m_Previous;
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    Impl& operator*() { return m_Object; }
    Impl* operator->() { return &m_Object; }

    // Null while none is installed.
    static T* Find() { return Slot(); }
    static T& Get() {
        if (!Slot()) std::abort();
        return *Slot();
    }

private:
    static constexpr bool SameType = std::is_same_v<T, Impl>;
    static T*& Slot() { return InstalledSlot<T>::s_Current; }

    T* m_Previous;
    union {
        Impl m_Object;
    };
};

}  // namespace w9
