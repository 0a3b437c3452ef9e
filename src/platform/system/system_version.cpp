#include "platform/system/system_version.h"

#include <sys/utsname.h>

namespace w9 {

std::optional<std::string> SystemVersionText() {
    utsname names{};
    if (uname(&names) != 0) return std::nullopt;
    return std::string(names.sysname) + " " + names.release + " (Build " + names.machine + ")";
}

}  // namespace w9
