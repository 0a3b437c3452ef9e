#include "monster/skills/monster_skills.h"

#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/math/random.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "items/container.h"
#include "monster/character_passes.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/skills/skill_growth.h"
#include "monster/world_facts.h"

namespace w9 {

namespace {
constexpr Argb PointsGainedColour = 0xFFFFFF00;
}  // namespace

int MonsterSkills::GainSkill(Skill skill, float amount) {
    Monster& self = SelfOf(*this);
    SkillGainContext context;
    context.Multiplayer = IsMultiplayerGame();
    context.Controlled = IsSelectedControlled();
    if (const ItemContainer* inventory = self.Inventory()) {
        context.CarriedWeight = static_cast<float>(inventory->GetWeight());
    }
    int points = GainSkillPoints(m_Skills, skill, amount, context, GameRandom());
    if (points > 0 && self.IsLocalSide()) {
        if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) {
            DataFormatResult line =
                FormatDataText(GetLocalString(PointsGainedText), self.Name(),
                               GetSkillDisplayName(static_cast<int>(skill)), points);
            log->AddLine(line.Text, PointsGainedColour);
        }
    }
    return points;
}

}  // namespace w9
