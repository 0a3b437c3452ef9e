#include "ai/actiongraph/enemy_steps.h"

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/action_value.h"
#include "core/base/log.h"
#include "gui/message_box.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

MonsterId GetLastViewedEnemy(ActionGraphRunner& runner, Monster& character) {
    runner.RefreshKnownEnemies(character);
    return runner.KnownEnemies.empty() ? MonsterId{} : runner.KnownEnemies.front();
}

MonsterId ChooseEnemy(ActionGraphRunner& runner, Monster& character, int distanceClass) {
    runner.RefreshKnownEnemies(character);
    for (MonsterId id : runner.KnownEnemies) {
        const Monster* enemy = FindMonsterById(id);
        if (!enemy) continue;
        if (distanceClass == 0) return id;
        float d = Length(enemy->Position() - character.Position());
        bool inBand = false;
        switch (static_cast<DistanceClass>(distanceClass)) {
            case DistanceClass::Close: inBand = d >= 0 && d <= CloseDistance; break;
            case DistanceClass::Near: inBand = d >= CloseDistance && d <= NearDistance; break;
            case DistanceClass::Far: inBand = d >= NearDistance; break;
            default: break;
        }
        if (inBand) return id;
    }
    return {};
}

void ReportGraphProblem(const Monster& character, std::string_view text) {
    LogMessage(LogLevel::Note, "Action graph of character {}: {}", character.Id().Value, text);
    // Only the player's own characters' graphs are the player's to mend.
    if (character.IsLocalSide()) ShowMessageBox(text, BoxAnswer::Ok);
}

}  // namespace w9
