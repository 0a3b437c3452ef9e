// Ownership of a long-lived object. While an Installed<T> exists, its T is the one that the
// accessor of T answers with; the application owns these, and a test installs the few it needs.
#pragma once

#include <cstdlib>
#include <memory>
#include <utility>

namespace w9 {

template <class T>
class Installed {
public:
    // The object can be reached while it is being built and torn down, since its parts often ask
    // for it then.
    template <class... Args>
    explicit Installed(Args&&... args) : m_Previous(std::exchange(s_Current, &m_Object)) {
        std::construct_at(&m_Object, std::forward<Args>(args)...);
    }
    ~Installed() {
        std::destroy_at(&m_Object);
        s_Current = m_Previous;
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    T& operator*() { return m_Object; }
    T* operator->() { return &m_Object; }

    // Null while none is installed.
    static T* Find() { return s_Current; }
    static T& Get() {
        if (!s_Current) std::abort();
        return *s_Current;
    }

private:
    static inline T* s_Current = nullptr;

    T* m_Previous;
    union {
        T m_Object;
    };
};

}  // namespace w9
