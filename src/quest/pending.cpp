// Neutral bodies of the quest state's operations that are not written yet.

namespace w9 {}  // namespace w9
