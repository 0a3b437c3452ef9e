#include "ai/subplans/peek_fire_sub_plan.h"

#include <limits>

#include "ai/ai_frame.h"
#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/attack_choice.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_save.h"
#include "ai/squad_ai_state.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr float NoTime = 1000000.0f;
constexpr float EyeHeight = 1.4f;
constexpr float WanderedOffSq = 25;  // squared metres an unseen enemy may move before a rethink
constexpr std::uint32_t FiringSpotSightMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr int NoSpot = -2;
constexpr const char* NoReference = "NoRef";

bool IsAble(const Monster& character) {
    return !character.IsDead() && !character.IsIncapacitated();
}

bool AnyEnemySees(const Monster& target, const MemberList& enemies) {
    for (const GroupMember& entry : enemies)
        if (Monster* enemy = entry.Find(); enemy && enemy->SeesCharacter(target)) return true;
    return false;
}

bool VisibleFromSpot(const CheckPoint& spot, float scale, const Monster& enemy) {
    Level* level = CurrentLevel();
    if (!level) return true;
    TraceResult result;
    Vector3 from = spot.StandPoint(scale) + Vector3{0, EyeHeight, 0};
    Vector3 to = enemy.Position() + Vector3{0, EyeHeight, 0};
    return !level->TraceSegment(from, to, FiringSpotSightMask, trace_mode::SceneObjects, result);
}

void WriteSpot(TextStream& stream, const CheckPointRef& spot) {
    if (const CheckPoint* point = spot.Get())
        WriteCheckPoint(stream, *point);
    else
        stream.WriteInt(NoSpot);
}

void ReadSpot(TextReader& reader, CheckPointRef& spot) {
    Level* level = CurrentLevel();
    if (ReadCheckPoint(reader, level ? &level->CheckPoints() : nullptr, spot)) spot = {};
}

void WriteMemberRef(TextStream& stream, const MemberList& members, MonsterId character) {
    int index = 0;
    for (const GroupMember& member : members) {
        if (member.Character == character) return stream.WriteInt(index);
        ++index;
    }
    stream.WriteKeyword(NoReference, false);
}

// An index past the list gives none.
MonsterId ReadMemberRef(TextReader& reader, const MemberList& members) {
    if (reader.TestKeyword(NoReference)) return {};
    int index = reader.GetInt();
    if (index < 0 || index >= int(members.size())) return {};
    return std::next(members.begin(), index)->Character;
}

}  // namespace

PeekFireSubPlan::PeekFireSubPlan(Plan* owner) : SubPlan(owner) {
    m_Type = SubPlanType::PeekFire;
    ReseekTimer = 10 + float(RandomInt(10));
}

PeekFireSubPlan::PeekFireSubPlan(const CheckPoint* firingSpot, const CheckPoint* coverSpot,
                                 const std::vector<MonsterId>& enemies, Plan* owner)
    : PeekFireSubPlan(owner) {
    m_FiringSpot.Level = firingSpot;
    m_CoverSpot.Level = coverSpot;
    for (MonsterId enemy : enemies) m_Enemies.emplace_front(0, enemy);
}

void PeekFireSubPlan::AddMember(MonsterId character) {
    if (FindMember(m_Members, character)) return;
    Monster* found = FindMonsterById(character, false);
    AiGroup* group = found && SquadAi()
                         ? SquadAi()->Group(found->SideIndex(), found->AssignedToGroup())
                         : nullptr;
    if (m_Mode == HoldAndWatch || (m_Mode == PairUp && group && group->AiLevel != 0))
        m_Mode = Unchosen;
    const CheckPoint* firing = m_FiringSpot.Get();
    if (!PlainAiBehaviour() && firing && CountCorpsesNear(firing->Position) >= 2 &&
        m_Mode != AvoidFiringSpot)
        m_Mode = Unchosen;
    m_Second = {};
    GroupMember& entry = m_Members.emplace_front(0, character);
    ChooseLeader(&entry);
    m_ChooseSecond = true;
    for (GroupMember& member : m_Members) {
        member.Orders.clear();
        if (Monster* other = member.Find()) other->CancelActions(CancelScope::KeepUncancellable);
        member.Timer = NoTime;
        member.State = Idle;
    }
}

void PeekFireSubPlan::RemoveMember(MonsterId character) {
    SubPlan::RemoveMember(character);
    if (!m_Leader.IsValid() || character == m_Leader) ChooseLeader(nullptr);
    if (character == m_Second) m_Second = {};
}

void PeekFireSubPlan::OnMemberKilled(MonsterId character) {
    if (!m_Leader.IsValid() || character == m_Leader) RemoveMember(character);
    if (character == m_Second) m_Second = {};
}

void PeekFireSubPlan::OnCharacterEvent(Monster& character) {
    if (FindMember(m_Enemies, character.Id())) return;
    const CheckPoint* firing = m_FiringSpot.Get();
    if (!m_Members.empty() && firing) {
        Monster* first = m_Members.front().Find();
        float scale = first ? PoseScale(*first) : 0;
        if (VisibleFromSpot(*firing, scale, character)) m_Enemies.emplace_front(0, character.Id());
    }
    SubPlan::OnCharacterEvent(character);
}

void PeekFireSubPlan::Broadcast(Monster& character) {
    m_Enemies.remove_if(
        [&](const GroupMember& entry) { return entry.Character == character.Id(); });
    SubPlan::Broadcast(character);
}

void PeekFireSubPlan::OnNoise(Monster& source, float radius) {
    for (GroupMember& member : m_Members) {
        if (member.Character == m_Leader || member.Character == m_Second) continue;
        Monster* found = member.Find();
        if (!found) continue;
        float distance = Length(source.Position() - found->Position());
        if (!(RandomUnit() < (radius - distance) / (radius * 0.5f))) continue;
        if (SeesAnyEnemy(*found, m_Enemies)) continue;
        MakeWatchPointOrder(member.Orders, source.Position());
    }
}

bool PeekFireSubPlan::SeesAnyEnemy(const Monster& member, const MemberList& enemies) const {
    for (const GroupMember& entry : enemies)
        if (Monster* enemy = entry.Find(); enemy && member.SeesCharacter(*enemy)) return true;
    return false;
}

void PeekFireSubPlan::HandBack(MemberList::iterator& member, MemberList& released) {
    auto next = std::next(member);
    released.splice(released.begin(), m_Members, member);
    member = next;
}

float PeekFireSubPlan::ScoreLeaderCandidate(Monster& member) const {
    const CheckPoint* cover = m_CoverSpot.Get();
    const CheckPoint* firing = m_FiringSpot.Get();
    if (!cover || !firing) return 0;
    float scale = PoseScale(member);
    float reach = NoTime;
    {
        ActionQueue::SetAside aside(member);
        if (member.CurrentPose() != Pose::Stand)
            member.QueueSetPose(Pose::Stand, MoveMode::Walk, false);
        member.AppendMoveTo(cover->StandPoint(scale), int(MoveMode::Run), 0);
        if (member.HasActions())
            reach = member.GetQueuedDuration() + SumActionDurations(aside.Parked());
    }
    float bonus = 0;
    for (const CheckPoint* spot : {firing, cover}) {
        float distance = LengthSquared(member.Position() - spot->StandPoint(scale));
        if (distance < 2) bonus = ((4 - distance) * 2) * ((4 - distance) * 2);
    }
    if (member.Id() == m_Leader && (cover->HoldsCharacter(member.Position(), scale) ||
                                    firing->HoldsCharacter(member.Position(), scale)))
        bonus += 50;
    if (member.FindGrenade(true)) bonus += 2;
    return RoleSuitability(1, member) / (reach + 5) + bonus;
}

void PeekFireSubPlan::ChooseLeader(const GroupMember* added) {
    if (added) {
        Monster* candidate = added->Find();
        Monster* current = FindMonsterById(m_Leader, false);
        if (!current ||
            (candidate && ScoreLeaderCandidate(*candidate) > ScoreLeaderCandidate(*current)))
            m_Leader = added->Character;
        return;
    }
    m_Leader = {};
    float best = std::numeric_limits<float>::min();
    for (const GroupMember& member : m_Members) {
        Monster* candidate = member.Find();
        if (!candidate || !IsAble(*candidate)) continue;
        float score = ScoreLeaderCandidate(*candidate);
        if (score > best) best = score, m_Leader = member.Character;
    }
}

void PeekFireSubPlan::ChooseMode() {
    bool plain = PlainAiBehaviour();
    const CheckPoint* firing = m_FiringSpot.Get();
    if (!plain && firing && CountCorpsesNear(firing->Position) >= 2) {
        m_Mode = AvoidFiringSpot;
        return;
    }
    int count = int(m_Members.size());
    int inside = 0;
    for (const GroupMember& member : m_Members)
        if (Monster* found = member.Find(); found && found->GetPlaceIndex(true) != -1) ++inside;
    if (count == 1 || count < 2 * inside || plain) {
        m_Mode = HoldAndWatch;
        return;
    }
    Monster* first = m_Members.front().Find();
    AiGroup* group = first && SquadAi()
                         ? SquadAi()->Group(first->SideIndex(), first->AssignedToGroup())
                         : nullptr;
    switch (group ? group->AiLevel : -1) {
        case 0: m_Mode = RandomInt(100) <= 70 ? HoldAndWatch : PairUp; break;
        case 1: m_Mode = RandomInt(100) <= 50 ? PairUp : Rush; break;
        case 2:
            if (count == 2)
                m_Mode = RandomInt(100) >= 50 ? Rush : PairUp;
            else
                m_Mode = Rush;
            break;
        default: break;
    }
}

void PeekFireSubPlan::Compromise() {
    if (m_Owner) DropPeekPair(*m_Owner, m_FiringSpot.Get());
    if (const CheckPoint* cover = m_CoverSpot.Get()) const_cast<CheckPoint*>(cover)->Flags[0] = 0;
}

bool PeekFireSubPlan::WatchCover(Frame& frame, Monster& leader, GroupMember& leaderEntry) {
    const CheckPoint& cover = *m_CoverSpot.Get();
    const CheckPoint& firing = *m_FiringSpot.Get();
    float scale = PoseScale(leader);
    Vector3 coverStand = cover.StandPoint(scale);
    const ActionNode* head = leader.Head();
    bool inCover =
        (!head || head->Is(ActionKind::Wait)) && cover.HoldsCharacter(leader.Position(), scale);
    if (inCover) {
        if (AnyEnemySees(leader, *frame.Enemies)) ++ExposureCount;
        if (ExposureCount > 3) {
            for (const GroupMember& entry : *frame.Enemies)
                if (Monster* enemy = entry.Find(); enemy && enemy->IsPointInSight(coverStand)) {
                    Compromise();
                    ExposureCount = 0;
                    break;
                }
            if (GiveUpTimer == NoTime)
                GiveUpTimer = 1;
            else
                GiveUpTimer -= frame.Step;
            if (GiveUpTimer < 0) return false;
        }
        return true;
    }
    LookTimer -= frame.Step;
    if (GiveUpTimer != NoTime) GiveUpTimer -= frame.Step;
    if (LookTimer > 0) return true;
    bool outside = !cover.HoldsCharacter(leader.Position(), scale) &&
                   !firing.HoldsCharacter(leader.Position(), scale);
    bool waiting = leaderEntry.Orders.empty() ||
                   leaderEntry.Orders.front().Type == CharacterOrderType::WaitStoredTime;
    for (const GroupMember& entry : *frame.Enemies) {
        Monster* enemy = entry.Find();
        if (!enemy) continue;
        bool exposed = outside && (waiting || CanHitWithChance(leader, *enemy, 0.6f)) &&
                       enemy->SeesCharacter(leader);
        if (!enemy->IsPointInSight(coverStand) && !exposed) continue;
        if (GiveUpTimer == NoTime) {
            Compromise();
            GiveUpTimer = 1;
            continue;
        }
        if (GiveUpTimer < 0) return false;
        break;
    }
    LookTimer = 0.5f;
    return true;
}

bool PeekFireSubPlan::Update(float frameTime, MemberList& released) {
    if (m_Members.empty() || m_Enemies.empty()) return false;
    if (!m_FiringSpot.Get() || !m_CoverSpot.Get()) return false;
    GroupMember* leaderEntry = FindMember(m_Members, m_Leader);
    if (!leaderEntry) m_Leader = {};
    Monster* leader = leaderEntry ? leaderEntry->Find() : nullptr;
    if (!leader || !IsAble(*leader)) return false;
    // The two who fire from the spot are not sent to cover by their own side's rounds.
    GrantOwnFireGrace(*leader, 1);
    if (GroupMember* second = FindMember(m_Members, m_Second))
        if (Monster* character = second->Find()) GrantOwnFireGrace(*character, 1);

    // The enemies seen from the firing spot stand in for all of them in this update only.
    Frame frame{frameTime, &released, &m_Enemies};
    MemberList filtered;
    m_RefreshTimer -= frameTime;
    if (m_RefreshTimer <= 0) {
        float scale = PoseScale(*leader);
        if (Monster* first = m_Members.front().Find()) scale = PoseScale(*first);
        for (const GroupMember& entry : m_Enemies)
            if (Monster* enemy = entry.Find();
                enemy && VisibleFromSpot(*m_FiringSpot.Get(), scale, *enemy))
                filtered.emplace_back(entry.Role, entry.Character).LastSeenPosition =
                    entry.LastSeenPosition;
        frame.Enemies = &filtered;
        frame.Filtered = true;
        m_RefreshTimer = 0.5f * (1 + RandomUnit());
    }

    bool counted = false;
    for (const GroupMember& member : m_Members) {
        if (HasOrderOfType(member.Orders, CharacterOrderType::GrenadeAtGroup)) ++frame.Grenades;
        if (member.Orders.empty() && !counted) {
            CountAttackers(m_Members, *frame.Enemies);
            counted = true;
        }
    }
    if (m_Mode == Unchosen) ChooseMode();
    if (!WatchCover(frame, *leader, *leaderEntry)) return false;

    if (frame.Enemies->empty()) {
        if (frame.Filtered)
            for (const GroupMember& entry : m_Enemies)
                if (Monster* enemy = entry.Find();
                    enemy &&
                    LengthSquared(enemy->Position() - entry.LastSeenPosition) > WanderedOffSq) {
                    if (m_Owner) RebuildAttackGraph(*m_Owner);
                    return false;
                }
    } else {
        ReseekTimer = 10 + float(RandomInt(10));
        if (leaderEntry->Orders.empty() && !StepLeader(frame, *leader, *leaderEntry)) return false;
        HandleMembers(frame, *leader);
    }

    bool allBusy = true;
    for (GroupMember& member : m_Members) {
        if (member.Orders.empty()) {
            allBusy = allBusy && member.State != Idle;
            continue;
        }
        if (member.State == WaitingInCover) {
            member.Timer -= frameTime;
            if (member.Timer <= 0) member.State = Idle;
        }
        Monster* character = member.Find();
        bool support = member.Character != m_Leader && member.Character != m_Second;
        if (character && support && member.State != Idle && character->FindEnemySighting())
            member.State = Idle;
        if (character && (member.State == Idle || member.State == Moving))
            RunOrders(*character, member.Orders, 0);
        allBusy = allBusy && member.State != Idle;
    }

    GroupMember* second = FindMember(m_Members, m_Second);
    leaderEntry = FindMember(m_Members, m_Leader);
    if (leaderEntry && leaderEntry->State == SteppedOut) {
        if (m_Mode == HoldAndWatch) {
            leaderEntry->Timer = PlanLeaderGrenade(*leader, *frame.Enemies);
            leaderEntry->State = WaitingInCover;
        } else if (m_Mode == PairUp && (!second || second->State == SteppedOut)) {
            Monster* thrower = second ? second->Find() : leader;
            float time = thrower ? PlanLeaderGrenade(*thrower, *frame.Enemies) : 0;
            leaderEntry->State = WaitingInCover;
            leaderEntry->Timer = time;
            if (second) second->State = WaitingInCover, second->Timer = time;
        }
    }
    if (m_Mode == Rush && allBusy) PaceRush(frame, *leader);
    return true;
}

void PeekFireSubPlan::Save(TextStream& stream) const {
    SubPlan::Save(stream);
    stream.WriteInt(m_Mode);
    SaveMemberList(stream, m_Enemies);
    WriteSpot(stream, m_FiringSpot);
    WriteSpot(stream, m_CoverSpot);
    stream.WriteFloat(ReseekTimer);
    stream.WriteFloat(LookTimer);
    WriteMemberRef(stream, m_Members, m_Leader);
    WriteMemberRef(stream, m_Members, m_Second);
}

void PeekFireSubPlan::Load(TextReader& reader) {
    SubPlan::Load(reader);
    int mode = reader.GetInt();
    m_Mode = mode >= Unchosen && mode <= AvoidFiringSpot ? mode : Unchosen;
    m_Enemies = LoadMemberList(reader);
    ReadSpot(reader, m_FiringSpot);
    ReadSpot(reader, m_CoverSpot);
    ReseekTimer = reader.GetFloat();
    LookTimer = reader.GetFloat();
    m_Leader = ReadMemberRef(reader, m_Members);
    m_Second = ReadMemberRef(reader, m_Members);
}

std::unique_ptr<SubPlan> MakePeekFireSubPlan(Plan* owner) {
    return std::make_unique<PeekFireSubPlan>(owner);
}

}  // namespace w9
