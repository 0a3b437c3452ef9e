// The facets of a character are its non-virtual bases; each reaches the whole character through
// SelfOf, in its own source files where the character is complete.
#pragma once

namespace w9 {

class Monster;

template <class Facet>
Monster& SelfOf(Facet& facet) {
    return static_cast<Monster&>(facet);
}
template <class Facet>
const Monster& SelfOf(const Facet& facet) {
    return static_cast<const Monster&>(facet);
}

}  // namespace w9
