#include "core/base/thread_name.h"

namespace w9 {
namespace {

thread_local std::string t_Name;

}  // namespace

void SetThreadName(std::string_view name) { t_Name = name.substr(0, MaxThreadNameLength); }

const std::string& ThreadName() { return t_Name; }

}  // namespace w9
