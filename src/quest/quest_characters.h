// How a quest program's name finds a character: by the name of its actor file, making the
// character from that file when it is not in play yet. A character that died is not made again.
#pragma once

#include <string_view>

namespace w9 {

struct SectorActorEntry;

// The roster entry of the quest name, made from "ActorsINI\\" + name + ".ini" when needed; none
// for a dead character, a file that cannot be read and, in the tutorial, any name but "Main".
SectorActorEntry* FindQuestCharacter(std::string_view questName);
// Outside the tutorial none; in the tutorial the same search without its first refusal.
SectorActorEntry* FindQuestCharacterInTutorial(std::string_view questName);
// The roster entry whose character has this display name, exactly.
SectorActorEntry* FindSectorActorByName(std::string_view displayName);

}  // namespace w9
