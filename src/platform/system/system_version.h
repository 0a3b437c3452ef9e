// The operating system's name and version as reports and peers see it.
#pragma once

#include <optional>
#include <string>

namespace w9 {

// "name version (Build machine)", e.g. "Linux 6.1.0 (Build x86_64)"; none when the system does
// not answer.
std::optional<std::string> SystemVersionText();

}  // namespace w9
