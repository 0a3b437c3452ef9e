#include "monster/stats/combat_statistics.h"

#include "audio/game_sounds.h"
#include "core/base/installed.h"
#include "menus/game_statistics.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/stats/nick_names.h"
#include "monster/world_facts.h"
#include "scene/effects/effect_blocks.h"
#include "scene/effects/effect_world.h"

namespace w9 {

namespace {

// The campaign's statistics when the character is of the local side.
GameStatistics* LocalStatistics(const Monster& character) {
    return character.IsLocalSide() ? Installed<GameStatistics>::Find() : nullptr;
}

void Say(const Monster& speaker, std::string_view phrase) {
    if (!phrase.empty()) SayPhrase(phrase, speaker.Id().Value);
}

void StartRemarkTimer(const Monster& character, float delay) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return;
    int id = character.Id().Value;
    CreateEffectTimer(
        *world, TimerKind::Remark, delay, [id] { SightingRemarkTimer(id); }, false, false);
}

void FollowStep(const Monster& character, const RemarkStep& step) {
    Say(character, step.Phrase);
    if (step.Timer) StartRemarkTimer(character, *step.Timer);
}

}  // namespace

void CombatStatistics::Changed() { ComputeNickName(m_Stats, true); }

void CombatStatistics::RecordKill(const Monster& victim, int kind) {
    Monster& self = SelfOf(*this);
    KillFacts facts;
    facts.Kind = kind;
    facts.Now = static_cast<float>(CurrentGameTime());
    facts.VictimPosition = victim.Position();
    facts.VictimSideType = victim.InitialSideType();
    facts.VictimIsNpcWithSide = victim.IsNpcWithSide;
    facts.VictimAttackerRelation = victim.Remarks().AttackerRelation;
    facts.VictimEnemyOfLocalSide = self.IsLocalSide() && self.SeesAsEnemy(victim);
    facts.VictimEnemyOfKiller = self.SeesAsEnemy(victim);
    facts.VictimKilled = victim.Remarks().Killed;
    facts.VictimKilledByFirstHit = victim.Remarks().KilledByFirstHit;
    for (std::string_view phrase : m_Stats.RecordKill(facts, LocalStatistics(self))) {
        Say(self, phrase);
    }
    Changed();
}

void CombatStatistics::RecordDeath() {
    m_Stats.RecordDeath(LocalStatistics(SelfOf(*this)));
    Changed();
}

void CombatStatistics::RecordShot() {
    m_Stats.RecordShot(LocalStatistics(SelfOf(*this)));
    Changed();
}

void CombatStatistics::RecordHit(const Monster& victim) {
    m_Stats.RecordHit(!victim.IsDead(), LocalStatistics(SelfOf(*this)));
    Changed();
}

void CombatStatistics::RecordThrow() {
    m_Stats.RecordThrow();
    Changed();
}

void CombatStatistics::RecordWound() {
    const Monster& self = SelfOf(*this);
    const MonsterBody& body = self.Body();
    if (body.Wounds.empty()) return;
    const Wound& newest = body.Wounds.front();
    m_Stats.RecordWound(
        ClassifyWound(newest.Damage, body.Health, body.MaxHealth, body.Energy, body.MaxEnergy),
        LocalStatistics(self));
    Changed();
}

void CombatStatistics::AddLuck(float surprise) {
    m_Stats.AddLuck(surprise);
    Changed();
}

void CombatStatistics::RemarkEnemySighted() {
    FollowStep(SelfOf(*this), OnEnemySighted(m_Remarks.Sighting));
}

void CombatStatistics::LoadStatistics(TextReader& reader) {
    m_Stats.Load(reader);
    Changed();
}

void SightingRemarkTimer(int characterId) {
    Monster* character = FindMonsterById(MonsterId(characterId), true);
    if (!character) return;
    FollowStep(*character, OnRemarkTimer(character->Remarks().Sighting));
}

}  // namespace w9
