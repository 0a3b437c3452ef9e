#include "platform/system/shared_library.h"

#include <dlfcn.h>

namespace w9 {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path,
                                                   std::string& error) {
    // A bare name would be searched on the loader's path; the game means a file.
    std::filesystem::path file = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : path.string() + ": cannot be loaded";
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() { dlclose(m_Handle); }

SharedLibrary::AnyFunction SharedLibrary::FindSymbol(const std::string& name) const {
    return reinterpret_cast<AnyFunction>(dlsym(m_Handle, name.c_str()));
}

}  // namespace w9
