// The numbers of the local texts that the console's commands print.
#pragma once

namespace w9::ConsoleText {

inline constexpr int OnlyInNetworkGame = 259;
inline constexpr int OnlyServerAddsPause = 260;
inline constexpr int NoSuchPlayer = 261;  // %s: the name typed
inline constexpr int PauseToShare = 262;  // %d: whole seconds
inline constexpr int NoPauseToShare = 263;

}  // namespace w9::ConsoleText
