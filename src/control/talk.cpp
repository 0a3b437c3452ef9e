#include "control/talk.h"

#include "control/hud/talk_window.h"
#include "control/inventory/shop_window.h"
#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/dialogue_wait.h"
#include "world/game_requests.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

// A turn toward the player that the partner had begun is not finished after the talk.
void DropStartedTurn(Monster& partner) {
    ActionNode* head = partner.Head();
    if (head && head->Is(ActionKind::Turn) && head->Remaining != head->Total) {
        partner.PopHeadAction();
    }
}

void HighlightMainCharacter() {
    if (Monster* main = MainSelectedCharacter()) main->ApplySelectionHighlight();
}

}  // namespace

TalkRecord* FindTalkRecord() { return Installed<TalkRecord>::Find(); }

bool IsTalkRunning() {
    TalkRecord* record = FindTalkRecord();
    return record && record->Running;
}

bool StartTalkWhenReady() {
    TalkRecord* record = FindTalkRecord();
    if (!record || record->Running) return false;
    if (!FindMonsterById(record->Speaker) || !FindMonsterById(record->Partner)) return false;
    StartTalk(record->Speaker, record->Partner);
    return true;
}

void StartTalk(MonsterId speakerId, MonsterId partnerId) {
    TalkRecord* record = FindTalkRecord();
    if (!record || record->Running || speakerId == partnerId) return;
    Monster* partner = FindMonsterById(partnerId);
    // The squad's own people have a word among themselves, but no talk on the talk screen.
    if (!partner || partner->IsLocalSide()) return;
    if (!SwitchScreen(ScreenId::Talk)) return;
    TalkWindow* window = CurrentTalkWindow();
    if (!window) return;

    Monster* speaker = FindMonsterById(speakerId);
    record->Running = true;
    record->Partner = partnerId;
    record->Speaker = speakerId;
    record->SpeakerName = speaker ? speaker->Name() : std::string();
    record->PartnerName = partner->Name();
    record->ShopTrader.clear();
    record->ShopGreeting.clear();
    window->Open(partnerId, speakerId);
    PauseState* pause = FindPause();
    if (pause) pause->RequestHardPause(true);

    RunCharacterDialogue(partner->RoomName(), record->SpeakerName);

    // The dialogue may have made someone else the partner, or the game may have left the talk.
    MonsterId talkedTo = partnerId;
    ScreenId next = ScreenId::MainHud;
    if ((window = CurrentTalkWindow())) {
        window->CloseLists();
        talkedTo = window->Partner();
        next = window->ReturnScreen;
    }
    Monster* npc = FindMonsterById(talkedTo);
    if (npc) DropStartedTurn(*npc);
    std::string trader = std::move(record->ShopTrader);
    std::string greeting = std::move(record->ShopGreeting);
    *record = TalkRecord{};

    if (CurrentTalkWindow()) {
        if (next == ScreenId::Shop) {
            HighlightMainCharacter();
            OpenShop(trader, greeting);
        } else {
            SwitchScreen(ScreenId::MainHud);
            if (npc) npc->ClearSelectionHighlight();
            HighlightMainCharacter();
        }
    }
    if ((pause = FindPause())) pause->RequestHardPause(false);
}

bool OpenShopAfterTalk(std::string_view trader, std::string_view greeting) {
    TalkRecord* record = FindTalkRecord();
    TalkWindow* window = CurrentTalkWindow();
    if (!record || !record->Running || !window) return false;
    record->ShopTrader = trader;
    record->ShopGreeting = greeting;
    window->ReturnScreen = ScreenId::Shop;
    return true;
}

}  // namespace w9
