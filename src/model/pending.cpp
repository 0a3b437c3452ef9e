// Neutral bodies of the models' operations that are not written yet.

namespace w9 {}  // namespace w9
