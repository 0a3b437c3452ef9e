// A system service (clock, events, dialogs) that a test can replace for a while. While a
// Replacement<Interface> exists, the service's accessor answers with the object it names; without
// one, the accessor answers with the system's own implementation.
#pragma once

#include "core/base/installed.h"

namespace w9 {

template <class Interface>
struct ServiceInUse {
    Interface& Object;
};

// Usage: `ManualClock clock; Replacement<Clock> use(clock);`
template <class Interface>
using Replacement = Installed<ServiceInUse<Interface>>;

// The replacement of a service, or null while the system's own one is in use.
template <class Interface>
Interface* FindReplacement() {
    ServiceInUse<Interface>* inUse = Replacement<Interface>::Find();
    return inUse ? &inUse->Object : nullptr;
}

}  // namespace w9
