// Neutral bodies of the strategic world's operations that are not written yet.
namespace w9 {}  // namespace w9
