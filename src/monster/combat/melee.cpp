// Hand-to-hand fighting: the order closes in and queues the attack; its step checks reach and
// facing, then strikes with the chosen move; the defender may dodge, bodycheck or counter by the
// difference of the two melee skills, and the blow costs health and stamina.
#include <cmath>

#include "ai/squad_ai.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "core/files/byte_writer.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/item.h"
#include "monster/combat/melee_moves.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr float ApproachDistance = 0.6f;
constexpr float Reach = 1.08f;
constexpr float ReachSlack = 0.1f;
constexpr float FacingTolerance = 0.17453294f;
constexpr float CounterShare = 0.8f;
constexpr int SureCounterLead = 70;
constexpr float UnseenStaminaFactor = 1.4f;
constexpr float DownedHealthFactor = 12.0f;
constexpr float NetworkStaminaFactor = 0.6f;
constexpr float NetworkHealthFactor = 0.4f;
constexpr float MeleeSkillGain = 0.5f;
constexpr float DexteritySkillGain = 0.15f;

MeleeFighter FighterOf(const Monster& character) {
    MeleeFighter fighter;
    fighter.Pose = static_cast<int>(PoseClass(static_cast<int>(character.CurrentPose())));
    const ItemType* weapon = character.GetHeldWeaponType();
    fighter.WeaponClass = weapon ? int(weapon->Firing.Class) : 0;
    return fighter;
}

int MeleeSkill(const Monster& character) { return character.Skills()[Skill::HtH]; }

// The signed angle from the character's facing to the point, positive to the left.
float BearingTo(const Monster& character, const Vector3& point) {
    Vector3 facing = character.Facing();
    Vector3 to = point - character.Position();
    to.Y = 0;
    float cross = facing.Z * to.X - facing.X * to.Z;
    return std::atan2(-cross, Dot(facing, to));
}

bool DecidesHere() {
    return CurrentNetworkRole() != NetworkRole::Client && !IsReplayPlaying() && !IsReplayPaused();
}

// The strike variant that the character's hands give a counter: a knife in hand, a bayonet
// fixed to the weapon in hand, else bare hands, as the player's own melee order chooses.
int CounterVariant(const Monster& character) {
    if (character.HoldsKnife()) return MeleeKnife;
    const Item* held = character.ItemInHand();
    if (held && held->FindAttachment(AttachmentKind::Bayonet)) return MeleeBayonet;
    return MeleeHands;
}

// The SetPose just before the last attack on the target, where the queue put the sit-up.
void ClearSitUpTest(ActionList& queue, MonsterId target) {
    for (auto node = queue.end(); node != queue.begin();) {
        --node;
        const auto* melee = node->As<action::MeleeAttack>();
        if (!melee || melee->Melee.Target != target) continue;
        if (node == queue.begin()) return;
        if (auto* sitUp = std::prev(node)->As<action::SetPose>();
            sitUp && sitUp->Wanted == Pose::Sit)
            sitUp->Check = PoseCheck::Plain;
        return;
    }
}

ActionNode MeleeNode(const Vector3& at, const MeleeAttackRecord& record, float time) {
    return ActionNode{action::MeleeAttack{record}, at, at, time};
}

}  // namespace

int MonsterCombat::FindMeleeMove(const Monster& attacker, const Monster& target, int zone,
                                 int variant) {
    return FindMeleeMoveRow(FighterOf(attacker), FighterOf(target), zone, variant);
}

int MonsterCombat::FindMeleeReaction(const Monster& attacker, const Monster& defender,
                                     int attackingMove) {
    const MeleeMove* move = MeleeMoveAt(attackingMove);
    if (!move) return -1;
    int direction = MeleeDodgeDirection(BearingTo(defender, attacker.Position()));
    MeleeMoveKind kind = MeleeMoveKind::Dodge;
    if (move->Variant == MeleeHands && direction != DodgeBackward && RandomUnit() > 0.5f)
        kind = MeleeMoveKind::Bodycheck;
    return FindMeleeReactionRow(FighterOf(attacker), FighterOf(defender), kind, direction);
}

int MonsterCombat::QueueMeleeAttack(Monster& target, int variant, int zone, bool approach) {
    Monster& self = SelfOf(*this);
    MeleeAttackRecord record;
    record.Variant = variant;
    record.Zone = zone;
    record.Target = target.Id();
    record.FirstRun = true;
    // The order preview shows the blow from where the attacker stands.
    if (approach && self.TrialKind() != OrderTrialKind::Preview) {
        bool wasFree = self.MoveFreely();
        self.SetMoveFreely(true);
        bool moved = MoveNearTarget(self, target, ApproachDistance, false, false);
        self.SetMoveFreely(wasFree);
        if (!moved) return 0;
    }
    if (Monster* blocker = self.FindBlockerAhead(); blocker == &target) {
        self.CancelActions(CancelScope::All);
        record.FirstRun = false;
    }
    ActionList list;
    ActionNode attack = MeleeNode(self.Position(), record, 0);
    attack.Remaining = attack.Total = self.EstimateActionTime(attack);
    bool seated = self.GetQueuedPose() == Pose::Lay;
    if (seated) {
        Vector3 end = self.GetQueuedEndPosition();
        ActionNode sitUp{action::SetPose{Pose::Sit, MoveMode::Walk, PoseCheck::Plain}, end, end, 0};
        self.SetActionDuration(sitUp);
        list.push_back(std::move(sitUp));
    }
    list.push_back(std::move(attack));
    self.EnqueueActions(std::move(list));
    if (self.CannotWalk()) return 1;
    // The queue marks the sit-up as one to test first; sitting up to strike is never refused.
    if (seated) ClearSitUpTest(self.Actions(), target.Id());
    return 0;
}

void MonsterCombat::QueueMeleeReaction(Monster& attacker, int row) {
    Monster& self = SelfOf(*this);
    const MeleeMove* move = MeleeMoveAt(row);
    if (!move) return;
    MeleeAttackRecord record;
    record.Variant = -1;
    record.Move = row;
    record.Zone = AnyZone;
    record.Target = attacker.Id();
    record.FirstRun = false;
    float time = self.GetAnimationLength(static_cast<Anim>(move->Animation));
    self.Actions().push_front(MeleeNode(self.Position(), record, time));
}

void MonsterCombat::AlertMeleeTarget(Monster& attacker) {
    Monster& self = SelfOf(*this);
    const GameMode* mode = FindGameMode();
    if (mode && mode->Type() == GameType::Tutorial) return;
    if (!self.HasSide() || !attacker.HasSide()) return;
    if (RelationBetweenSides(self.SideIndex(), attacker.SideIndex()) != Relation::Enemy) return;
    PostAiEvent(self.SideIndex(), self.AssignedToGroup(), ai_event::MemberHit, self.Id().Value,
                attacker.Id().Value);
}

void MonsterCombat::RequeueMeleeAttack() {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    auto* melee = head ? head->As<action::MeleeAttack>() : nullptr;
    if (!melee) return;
    MeleeAttackRecord record = melee->Melee;
    self.PopHeadAction();
    if (Monster* target = FindMonsterById(record.Target))
        QueueMeleeAttack(*target, record.Variant, record.Zone, true);
}

void MonsterCombat::ApplyMeleeHit(float health, float stamina, int zone, std::uint32_t seed) {
    Monster& self = SelfOf(*this);
    ActionNode* head = self.Head();
    auto* melee = head ? head->As<action::MeleeAttack>() : nullptr;
    if (!melee) return;
    Monster* target = FindMonsterById(melee->Melee.Target);
    if (!target) return;
    SeedRandom(seed);
    target->TakeHit(&self, HitType::Melee, health, stamina, BodyPartFromIndex(zone), health > 0);
}

bool MonsterCombat::IsInMeleeReach(const Monster& target) const {
    if (target.IsDead()) return false;
    return VectorDistance(SelfOf(*this).Position(), target.Position()) <= Reach + ReachSlack;
}

bool MonsterCombat::CanDefendMelee(const Monster& attacker, const Monster& target, bool& seen) {
    seen = target.SeesCharacter(attacker);
    if (target.IsIncapacitated() || target.PhysicsDriven() || target.IsTired()) return false;
    const ActionNode* head = target.Head();
    return !(head && head->Is(ActionKind::HitReaction));
}

bool MonsterCombat::ExecuteMeleeAttack(ActionNode& node, float /*slice*/) {
    Monster& self = SelfOf(*this);
    auto& melee = node.As<action::MeleeAttack>()->Melee;
    Monster* target = FindMonsterById(melee.Target);
    if (!target || target->IsDead()) {
        node.Remaining = 0;
        return true;
    }
    bool firstRun = melee.FirstRun;
    melee.FirstRun = false;
    if (melee.Move == -1) melee.Move = FindMeleeMove(self, *target, melee.Zone, melee.Variant);
    if (!StrikeInMelee(node, *target, firstRun, node.Remaining <= 0)) return false;
    if (self.Head() == &node) {
        if (const MeleeMove* move = MeleeMoveAt(melee.Move))
            self.PlayAnimation(static_cast<Anim>(move->Animation));
    }
    return true;
}

bool MonsterCombat::StrikeInMelee(ActionNode& node, Monster& target, bool firstRun,
                                  bool strikeNow) {
    Monster& self = SelfOf(*this);
    if (!DecidesHere()) return true;
    MeleeAttackRecord& melee = node.As<action::MeleeAttack>()->Melee;
    const MeleeMove* move = MeleeMoveAt(melee.Move);
    if (!move) return false;
    const bool strike = move->Kind == MeleeMoveKind::Strike;

    if (strike && firstRun) {
        if (VectorDistance(self.Position(), target.Position()) > Reach + ReachSlack) {
            if (self.IsComputerSide()) return false;
            // The machine that runs the character closes in again; here that is at once.
            if (!IsMultiplayerGame() || self.IsLocalSide()) {
                RequeueMeleeAttack();
            } else {
                ByteWriter out;
                out.I32(self.Id().Value);
                SendCharacterMessage(self.SideIndex(), MeleeReachMessage, out.Data());
            }
            return false;
        }
        float wanted = HeadingTo(self.Position(), target.Position());
        if (std::fabs(AngleDifference(wanted, self.Heading())) > FacingTolerance) {
            FaceMeleeTarget(target, melee);
            return false;
        }
    }
    if (!strikeNow || self.IsControlled()) return true;

    if (SoundManager* sounds = CurrentSoundManager()) {
        const std::string& swing = CurrentSoundTables().PickEvent(SoundEvent::Stroke);
        if (!swing.empty())
            sounds->PlaySoundAt(swing, self.Position(), 0.5f, 30.0f, 0, &self, true, true);
    }
    if (!strike) return true;

    bool seen = false;
    const bool able = CanDefendMelee(self, target, seen);
    const float m = MeleeDefenceChance(MeleeSkill(target), MeleeSkill(self));
    const bool defends = able && seen && RandomUnit() <= m;
    bool counters = false;
    if (defends) {
        float share =
            MeleeSkill(target) - MeleeSkill(self) >= SureCounterLead ? 1.0f : CounterShare * m;
        counters = RandomUnit() <= share && !target.Body().LegsWounded;
    }

    const MeleeMove* answer = nullptr;
    if (counters) {
        int counter = FindMeleeMove(target, self, 0, CounterVariant(target));
        // Without an answer of its own the attacker keeps its move: no factors, no new animation.
        if (int answer = FindMeleeReaction(target, self, counter); answer != -1)
            melee.Move = answer;
        if (counter != -1) SendMeleeReaction(target, counter);
        return true;
    }
    if (defends) {
        int reaction = FindMeleeReaction(self, target, melee.Move);
        if (reaction != -1) {
            SendMeleeReaction(target, reaction);
            answer = MeleeMoveAt(reaction);
        }
    }

    float u = RandomUnit();
    float v = RandomUnit();
    const float strength = static_cast<float>(self.Skills()[Skill::STR]);
    const float skill = static_cast<float>(MeleeSkill(self));
    float stamina = (0.7f + 0.01f * strength) * move->StaminaBase * (1 + 0.2f * v);
    float health = 4 * (1 + 0.2f * u) * (0.7f + 0.01f * skill) * move->HealthBase;
    if (const Item* held = self.ItemInHand(); held && move->Variant == MeleeHands)
        health *= 2 - 1 / (static_cast<float>(held->GetWeight()) + 1);
    if (!seen) stamina *= UnseenStaminaFactor;
    if (answer) {
        if (answer->Kind == MeleeMoveKind::Strike) {
            health = stamina = -1;
        } else {
            health *= answer->HealthFactor;
            stamina *= answer->StaminaFactor;
        }
    }
    if (target.Body().Energy < 0) {
        health *= DownedHealthFactor;
    } else if (IsMultiplayerGame()) {
        stamina *= NetworkStaminaFactor;
        health *= NetworkHealthFactor;
    }
    int zone = move->Zone == AnyZone ? 0 : move->Zone;

    std::uint32_t seed = ReseedRandom();
    if (IsMultiplayerGame() || IsRecording()) {
        ByteWriter out;
        out.I32(self.Id().Value);
        out.F32(health);
        out.F32(stamina);
        out.U8(static_cast<std::uint8_t>(zone));
        out.U32(seed);
        SendCharacterMessage(self.SideIndex(), MeleeHitMessage, out.Data());
    }
    if (self.Head() && self.Head()->Is(ActionKind::MeleeAttack)) {
        SeedRandom(seed);
        target.TakeHit(&self, HitType::Melee, health, stamina, BodyPartFromIndex(zone), health > 0);
    }

    const float o = 1 - m;
    if (health > 1 && able) {
        self.GainSkill(Skill::HtH, MeleeSkillGain * o);
        self.GainSkill(Skill::DXT, DexteritySkillGain * o);
    }
    if (defends) {
        target.GainSkill(Skill::HtH, MeleeSkillGain * o);
        target.GainSkill(Skill::DXT, DexteritySkillGain * o);
    }
    return true;
}

void MonsterCombat::SendMeleeReaction(Monster& defender, int row) {
    Monster& self = SelfOf(*this);
    if (IsMultiplayerGame() || IsRecording()) {
        ByteWriter out;
        out.I32(self.Id().Value);
        out.I32(row);
        SendCharacterMessage(defender.SideIndex(), MeleeReactionMessage, out.Data());
    }
    if (!IsMultiplayerGame() || defender.IsRunHere()) defender.QueueMeleeReaction(self, row);
}

void MonsterCombat::FaceMeleeTarget(Monster& target, const MeleeAttackRecord& record) {
    Monster& self = SelfOf(*this);
    MeleeAttackRecord again = record;
    again.FirstRun = true;
    self.PopHeadAction();
    ActionList rest;
    rest.splice(rest.end(), self.Actions());
    self.QueueTurnTo(target.Position(), true);
    ActionNode attack = MeleeNode(self.GetQueuedEndPosition(), again, 0);
    attack.Remaining = attack.Total = self.EstimateActionTime(attack);
    ActionList list;
    list.push_back(std::move(attack));
    self.EnqueueActions(std::move(list));
    self.Actions().splice(self.Actions().end(), rest);
}

}  // namespace w9
