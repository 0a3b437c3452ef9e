#include "ai/subplans/fire_sub_plans.h"

#include "ai/item_scoring.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/personal_order.h"
#include "ai/orders/step_out_order.h"
#include "ai/pose_for_estimate.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_save.h"
#include "ai/squad_ai_state.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

bool HoldsGrenadeOrder(const GroupMember& member) {
    return HasOrderOfType(member.Orders, CharacterOrderType::GrenadeAtGroup);
}

void HandBack(MemberList& members, MemberList::iterator& member, MemberList& released) {
    auto next = std::next(member);
    released.splice(released.begin(), members, member);
    member = next;
}

}  // namespace

FireSubPlan::FireSubPlan(Plan* owner) : SubPlan(owner) { m_Type = SubPlanType::Fire; }

FireSubPlan::FireSubPlan(Plan* owner, const std::vector<MonsterId>& targets) : FireSubPlan(owner) {
    for (MonsterId target : targets) m_Targets.emplace_front(0, target);
}

bool FireSubPlan::Update(float frameTime, MemberList& released) {
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* character = member->Find();
        bool stays = character && HoldsGrenadeOrder(*member);
        if (character && !stays) {
            FireMode mode = BestSingleAimMode(*character);
            float bestChance = -1;
            float bestDistance = 1000000.0f;
            bool found = false;
            for (GroupMember& target : m_Targets) {
                Monster* victim = target.Find();
                if (!victim || victim->IsDead() || victim->IsIncapacitated()) continue;
                float distance = Length(victim->Position() - character->Position());
                float chance = 0;
                {
                    PoseForEstimate aside(*character, Pose::Lay);
                    chance = HitChanceAt(*character, *victim, mode, distance);
                }
                if (chance > bestChance ||
                    (distance < bestDistance && chance >= bestChance - 0.05f)) {
                    bestChance = chance;
                    bestDistance = distance;
                    found = true;
                }
            }
            stays = found && !IsHitChanceTooLowForWeapon(*character, bestChance);
        }
        if (stays)
            ++member;
        else
            HandBack(m_Members, member, released);
    }
    GrenadeTimer += frameTime;
    int grenades = 0;
    for (const GroupMember& member : m_Members)
        if (HoldsGrenadeOrder(member)) ++grenades;
    bool counted = false;
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* character = member->Find();
        if (character && member->Orders.empty()) {
            if (!counted) CountAttackers(m_Members, m_Targets), counted = true;
            int mode = grenades < 2 && GrenadeTimer > 6 ? 0 : 1;
            ChooseAttackOrder(*character, m_Targets, mode, member->Orders, GameRandom());
            if (!member->Orders.empty()) {
                if (Monster* target = GetAttackOrderTarget(member->Orders.front())) {
                    OrderList stepOut;
                    if (MakeStepOutToFireOrderAt(*character, *target, stepOut, GameRandom())) {
                        member->Orders.pop_front();
                        member->Orders.splice(member->Orders.begin(), stepOut);
                    }
                }
                CountOrderAttackers(member->Orders, m_Targets);
                if (HoldsGrenadeOrder(*member)) ++grenades;
            }
        }
        if (grenades > 0) GrenadeTimer = 0;
        if (!character || member->Orders.empty()) {
            HandBack(m_Members, member, released);
            continue;
        }
        RunOrders(*character, member->Orders, 0);
        ++member;
    }
    return !m_Members.empty();
}

void FireSubPlan::OnCharacterEvent(Monster& character) {
    if (FindMember(m_Targets, character.Id())) return;
    for (const GroupMember& member : m_Members) {
        Monster* found = member.Find();
        if (found && found->SeesCharacter(character)) {
            m_Targets.emplace_front(0, character.Id());
            break;
        }
    }
    SubPlan::OnCharacterEvent(character);
}

void FireSubPlan::Broadcast(Monster& character) {
    m_Targets.remove_if(
        [&](const GroupMember& target) { return target.Character == character.Id(); });
    SubPlan::Broadcast(character);
}

void FireSubPlan::OnNoise(Monster&, float) {}

void FireSubPlan::Save(TextStream& stream) const {
    SubPlan::Save(stream);
    stream.WriteFloat(GrenadeTimer);
    SaveMemberList(stream, m_Targets);
}

void FireSubPlan::Load(TextReader& reader) {
    SubPlan::Load(reader);
    GrenadeTimer = reader.GetFloat();
    m_Targets = LoadMemberList(reader);
}

LauncherSubPlan::LauncherSubPlan(Plan* owner) : FireSubPlan(owner) {
    m_Type = SubPlanType::Launcher;
}

LauncherSubPlan::LauncherSubPlan(Plan* owner, const std::vector<MonsterId>& targets)
    : FireSubPlan(owner, targets) {
    m_Type = SubPlanType::Launcher;
}

bool LauncherSubPlan::Update(float, MemberList& released) {
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* character = member->Find();
        bool stays = false;
        if (character && HeldWeaponClass(*character) != WeaponClass::Launcher) {
            if (character->HasActions()) {
                stays = true;
            } else if (Item* launcher = FindLoadedLauncher(*character)) {
                character->SwitchHeldItem(launcher, false);
                AiOf(*character).WeaponCheckTimer += 10;
                stays = true;
            }
        } else if (character) {
            stays = character->IsLauncherLoaded();
        }
        if (stays)
            ++member;
        else
            HandBack(m_Members, member, released);
    }
    for (GroupMember& target : m_Targets) target.Extra = 0;
    for (auto member = m_Members.begin(); member != m_Members.end();) {
        Monster* character = member->Find();
        if (character && member->Orders.empty())
            MakeLauncherShotOrder(*character, m_Targets, member->Orders);
        if (!character || member->Orders.empty()) {
            HandBack(m_Members, member, released);
            continue;
        }
        RunOrders(*character, member->Orders, 0);
        ++member;
    }
    return !m_Members.empty() && !m_Targets.empty();
}

bool MakeLauncherShotOrder(Monster& member, MemberList& targets, OrderList& list) {
    GroupMember* chosen = nullptr;
    for (GroupMember& target : targets) {
        Monster* victim = target.Find();
        if (!victim || !member.SeesCharacter(*victim)) continue;
        if (!chosen || target.Extra < chosen->Extra) chosen = &target;
    }
    if (!chosen) return false;
    ++chosen->Extra;
    PushOrder(list, CharacterOrderType::LauncherShotAtPoint, chosen->Find()->Position(),
              std::int32_t(1));
    return true;
}

}  // namespace w9
