// Which sign a character of the loaded level gets on the sector panel's plan, and which hint: the
// player's own people always show, strangers only once they are seen, close by, friendly or
// people of the village; in a network game the sides show in their roles' colours.
#pragma once

#include <string_view>

namespace w9 {

enum class PlanSign {
    Hidden,  // not drawn
    Our,
    RoleColour,  // the colour of the role of the character's side
    Npc,
    Militia,
    General,
    Smugglers,
    Free,
};

enum class PlanHint {
    None,
    Name,
    NameWithRoom,  // the character's name when it has a room, else none
    RoleName,
    SideName,
};

struct PlanSignChoice {
    PlanSign Sign = PlanSign::Hidden;
    bool Enemy = false;  // the "_enemy" form of the sign
    PlanHint Hint = PlanHint::None;
};

// What is known of one character when its sign is chosen.
struct PlanCharacterFacts {
    bool Multiplayer = false;
    bool LocalSide = false;      // the character is of the local side
    bool Friend = false;         // the local side regards the character's side as a friend
    bool Enemy = false;          // ... as an enemy
    bool Seen = false;           // the local side sees it, or the local side has fallen
    bool HasRoom = false;        // it has a place of its own in the quests
    int QuestSide = 0;           // its quest side's code
    bool NpcWithSide = false;    // a village person that still keeps a side
    bool TurnedHostile = false;  // a watcher that has turned against the player's side
    bool NearMain = false;       // within 40 m of the main selected character
    bool VisibleCheat = false;   // the console shows everyone on the plan
};

PlanSignChoice ChoosePlanSign(const PlanCharacterFacts& facts);

// The picture name of a sign under "bmp\HUD\NewStratMap\" (empty for the role colour and hidden).
std::string_view PlanSignPicture(PlanSign sign);

}  // namespace w9
