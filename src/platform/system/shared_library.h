// A shared library loaded at run time (the optional game extension), and the functions found in it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace w9 {

class SharedLibrary {
public:
    // Null, with the reason in `error`, when the library cannot be loaded. A name without a folder
    // means the file in the working folder, never one on the loader's search path.
    static std::unique_ptr<SharedLibrary> Open(const std::filesystem::path& path,
                                               std::string& error);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function of that name with the given signature, or null; the caller vouches for the
    // signature. Valid while the library is loaded.
    template <class Signature>
    Signature* Function(const std::string& name) const {
        return reinterpret_cast<Signature*>(FindSymbol(name));
    }

private:
    using AnyFunction = void (*)();
    explicit SharedLibrary(void* handle) : m_Handle(handle) {}
    AnyFunction FindSymbol(const std::string& name) const;

    void* m_Handle;  // the loader's handle; not owned memory
};

}  // namespace w9
