// Talks between a character of the player's team and another character: the talk screen opens,
// the other's dialogue in the quest program runs until it ends, and the game goes back to the
// main HUD, or to the shop when the dialogue opened one.
#pragma once

#include <string>

#include "world/monster_id.h"

namespace w9 {

class Monster;

// What a talk keeps while it runs; a member of the world.
struct TalkRecord {
    // The character talked to; none while no talk runs.
    MonsterId Partner;
    MonsterId Speaker;
    std::string SpeakerName;
    std::string PartnerName;
    // A shop opened during the talk opens when it ends, with this trader and greeting.
    std::string ShopTrader;
    std::string ShopGreeting;
    bool Running = false;
};

TalkRecord* FindTalkRecord();
// Whether a talk is running now.
bool IsTalkRunning();

// Opens the talk screen when both the speaker and the partner of a talk are set; answers
// whether it did.
bool StartTalkWhenReady();
// The speaker of the player's side has come to the partner: the talk window opens.
void StartTalk(MonsterId speaker, MonsterId partner);
// A shop asked for during a talk: it opens when the talk ends. False when no talk runs.
bool OpenShopAfterTalk(std::string_view trader, std::string_view greeting);

}  // namespace w9
