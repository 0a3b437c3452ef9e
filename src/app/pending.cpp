// Neutral bodies of the application's operations that wait for the picture services, the
// message box, the message log and the save games.

namespace w9 {}  // namespace w9
