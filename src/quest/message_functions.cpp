// Game functions that write to the player and change what is shown: the message box a program
// builds line by line, the quest log, the HUD's hint line, the hire screen, the outro and a
// character's model.
#include <array>
#include <string>

#include "control/hud/main_hud.h"
#include "core/files/game_path.h"
#include "menus/hire_screen.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "quest/game_functions.h"
#include "quest/quest_characters.h"
#include "quest/quest_state.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

void StartMessageBox(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    state.Messages().StartBox(arguments.Int(0));
}

void NewMessageLine(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    state.Messages().NewLine(arguments.Text(0));
}

void AppendToMessageLine(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    state.Messages().AppendToLine(arguments.Text(0));
}

void ShowMessageBoxBuilt(QuestState& state, ScriptArguments, ScriptValue& result) {
    result.SetInt(state.Messages().ShowBox());
}

void HudHint(QuestState&, ScriptArguments arguments, ScriptValue&) {
    GameMode* mode = FindGameMode();
    MainHud* hud = MainHudWindow();
    if (!mode || !mode->Is(ScreenId::MainHud) || !hud) return;
    hud->SetScriptText(arguments.Text(0), static_cast<Argb>(arguments.Int(1)));
}

// Up to six names; the arguments not passed name nobody.
void OfferForHire(QuestState&, ScriptArguments arguments, ScriptValue&) {
    std::array<std::string, HireScreen::SlotCount> names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (ScriptValue* value = arguments.Value(i)) names[i] = value->AsText();
    }
    OpenHireScreen(names);
}

// A model name from a program names a file inside the game folder or nothing.
void ChangeModel(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    std::string model = arguments.Text(1);
    if (!entry || model.empty() || !GamePath(model).IsValid()) return;
    entry->SetModelFile(model);
}

}  // namespace

void AddMessageFunctions(GameFunctionTable& table) {
    table[57].Run = StartMessageBox;
    table[58].Run = NewMessageLine;
    table[59].Run = AppendToMessageLine;
    table[60].Run = ShowMessageBoxBuilt;
    table[66].Run = HudHint;
    table[101].Run = OfferForHire;
    table[158].Run = ChangeModel;
}

}  // namespace w9
