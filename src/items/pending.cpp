// Neutral bodies of the items' operations that are not written yet.

namespace w9 {}  // namespace w9
