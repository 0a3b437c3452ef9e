// The game's own texts, read from the starter data's source, for the readers that look up names
// among them (a key file names its commands in the player's language). Without them every look-up
// is a missing text and a log line.
#pragma once

namespace w9::fuzz {

// Installs the texts once, for the life of the program.
void InstallGameTexts();

}  // namespace w9::fuzz
