#include "menus/ingame/context_entries.h"

#include <fmt/format.h>

#include "control/talk.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "items/shop_economy.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "strategy/screens/character_info_screen.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

using C = MenuCommand;

// Local texts of the contract question: its words before the price and after it, and the
// answer when the party cannot pay.
constexpr int ContractExtendText = 45;
constexpr int ContractAgreedText = 46;
constexpr int ContractTooDearText = 47;
constexpr std::string_view ContractQuestionFormat = "%s %i$. %s";
constexpr std::string_view ContractEventPrefix = "Get Merc Contract ";

QuestHostVariables* ScriptVariables() {
    QuestState* state = Installed<QuestState>::Find();
    return state ? &state->Variables() : nullptr;
}

int ContractPrice(int index) {
    QuestHostVariables* variables = ScriptVariables();
    return variables ? variables->ContractPrices[static_cast<std::size_t>(index)] : -1;
}

void ExtendContract(Monster& character, int index) {
    int price = ContractPrice(index);
    if (price < 0) return;
    int days = ContractDays[index];
    if (ShowMessageBox(ContractQuestion(price), BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes)
        return;
    ShopEconomy& economy = GameEconomy();
    if (economy.Money < price) {
        ShowMessageBox(GetLocalString(ContractTooDearText), BoxAnswer::Ok);
        return;
    }
    economy.Charge(price);
    PostQuestEvent(fmt::format("{} continue contract for {} days", character.Name(), days));
}

// The car of the character's player squad, when another member drives it.
StratCar* CarDrivenByAnother(const Monster& character) {
    StratSquad* squad = FindStratSquadOf(character.Id().Value);
    StratCar* car = squad ? squad->Car() : nullptr;
    return car && car->Driver != character.Id().Value ? car : nullptr;
}

}  // namespace

std::vector<MenuEntry> BuildContainerMenu(const MenuContainerSource& container, bool shopScreen) {
    std::vector<MenuEntry> entries;
    int kind = container.MenuContainerKind();
    // The entry of this command does nothing; it is offered as the panels always offered it.
    if (kind != InventoryContainerKind && kind != GroundContainerKind)
        entries.push_back(MakeMenuEntry(C::ContainerEntry));
    if (container.MenuShowsExpanded()) {
        entries.push_back(MakeMenuEntry(C::CompactContainer));
        return entries;
    }
    if (kind == InventoryContainerKind && shopScreen) return entries;
    if (container.MenuHasNested()) entries.push_back(MakeMenuEntry(C::ExpandContainer));
    if (!container.MenuFixed()) entries.push_back(MakeMenuEntry(C::MoveWindow));
    return entries;
}

std::vector<MenuEntry> BuildMercenaryMenu(Monster* character, bool mainHud) {
    std::vector<MenuEntry> entries;
    if (IsSelectedControlled()) return entries;
    entries.push_back(MakeMenuEntry(C::MercenaryInfo));
    if (mainHud && character && character->Name() != HeroName)
        entries.push_back(MakeMenuEntry(C::TalkTo));
    if (!character) return entries;
    if (QuestHostVariables* variables = ScriptVariables()) {
        variables->ContractPrices = {-1, -1, -1};
        variables->ContractValue = -1;
        PostQuestEventWithName(ContractEventPrefix, character->Name());
        if (variables->ContractPrices[0] != -1) {
            entries.push_back(MakeMenuEntry(C::ExtendContract7));
            entries.push_back(MakeMenuEntry(C::ExtendContract14));
            entries.push_back(MakeMenuEntry(C::ExtendContract21));
        }
    }
    if (CarDrivenByAnother(*character)) entries.push_back(MakeMenuEntry(C::DriveCar));
    return entries;
}

std::string ContractQuestion(int price) {
    return FormatDataText(ContractQuestionFormat, GetLocalString(ContractExtendText), price,
                          GetLocalString(ContractAgreedText))
        .Text;
}

bool CarryOutMercenaryCommand(MenuCommand command, Monster& character) {
    switch (command) {
        case C::MercenaryInfo: OpenCharacterInfo(&character); return true;
        case C::TalkTo:
            if (Monster* hero = FindMonsterByName(HeroName); hero && hero != &character)
                StartTalk(hero->Id(), character.Id());
            return true;
        case C::ExtendContract7: ExtendContract(character, 0); return true;
        case C::ExtendContract14: ExtendContract(character, 1); return true;
        case C::ExtendContract21: ExtendContract(character, 2); return true;
        case C::DriveCar:
            if (StratCar* car = CarDrivenByAnother(character)) car->Driver = character.Id().Value;
            return true;
        default: return false;
    }
}

}  // namespace w9
