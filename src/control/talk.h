// Talks between the main character and another character.
#pragma once

namespace w9 {

// Opens the talk screen when both the speaker and the partner of a talk are set; answers
// whether it did.
bool StartTalkWhenReady();

}  // namespace w9
