#include "ai/orders/idle_watch_order.h"

#include <vector>

#include "ai/ai_frame.h"
#include "ai/check_point_queries.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "control/hud/phrase_balloon.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "core/settings/local_strings.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/nav_graph.h"
#include "monster/animation/gait_speeds.h"
#include "monster/character_passes.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {

constexpr float ThreatTime = 2.5f;           // seconds a raised weapon may point at the watcher
constexpr float PhraseAt = 1.5f;             // seconds left when the watcher speaks up
constexpr float AimedAtAngle = 0.31415927f;  // radians, 18 degrees
constexpr float FacingAngle = 0.15707964f;   // radians, 9 degrees
constexpr float WatchRangeSq = 100;          // squared metres
constexpr float MeetRangeSq = 225;           // squared metres
constexpr float NearPlayerSq = 400;          // squared metres
constexpr float MeetWalkDistance = 4;        // metres
constexpr float MeetStandOff = 3;            // metres short of the partner
constexpr float AtPointSq = 1;               // squared metres
constexpr int ThreatText = 489;
constexpr Argb WhiteText = 0xFFFFFFFF;
constexpr int PeacefulState = 2;
constexpr std::size_t RememberedPartners = 3;
constexpr int MeetTurns = 3;

bool HasTargetKind(const Monster& character) { return Aims(character.GetEffectiveAimMode(false)); }

bool AimsAt(const Monster& aimer, const Monster& target) {
    return HasTargetKind(aimer) && HeadingDeviation(aimer.Orientation(), aimer.Position(),
                                                    target.Position()) <= AimedAtAngle;
}

void QueuePause(Monster& character, float seconds) {
    ActionList list;
    list.emplace_back(action::Wait{}, character.Position(), character.Position(), seconds);
    character.EnqueueActions(std::move(list));
}

Vector3 SpotOf(const CheckPoint& point, const Monster& character) {
    return point.StandPoint(PoseScale(character));
}

bool QueueHoldsMeeting(const Monster& character, const Monster* partner) {
    for (const ActionNode& node : character.Actions())
        if (const auto* talk = node.As<action::TalkTo>())
            if (!partner || talk->Partner == partner->Id()) return true;
    return false;
}

// The watcher's time is up: a peaceful one turns hostile to the player, another reports the
// attack.
bool ThreatRunsOut(Monster& watcher, CharacterOrder& order, IdleWatchRecord& record) {
    if (watcher.AttitudeState == PeacefulState) {
        watcher.AttitudeState = 1;
        watcher.SetAttitudeToSide(GlobalSide::Player, Relation::Enemy);
    } else if (SquadAiState* state = SquadAi()) {
        state->Notices.push_front({watcher.Id(), record.Threat, false});
    }
    order.Data = std::monostate{};
    return false;
}

// Whether the order goes on while the threat aims; the watcher speaks up before it runs out.
bool FollowThreat(Monster& watcher, CharacterOrder& order, IdleWatchRecord& record) {
    Monster* threat = FindMonsterById(record.Threat, false);
    if (!threat || !AimsAt(*threat, watcher)) {
        record.Threat = {};
        return true;
    }
    record.ThreatTimer -= AiGameStep();
    if (!record.PhraseSaid && record.ThreatTimer <= PhraseAt) {
        record.PhraseSaid = true;
        ShowPhraseBalloon(watcher.FacePicture(), GetLocalString(ThreatText), PhraseAt, WhiteText);
    }
    if (record.ThreatTimer > 0) return true;
    return ThreatRunsOut(watcher, order, record);
}

// The nearest member of the player's side in sight within 10 m; one that aims at the watcher
// becomes its threat.
const Monster* LookAtPlayers(const Monster& watcher, IdleWatchRecord& record) {
    const Monster* nearest = nullptr;
    float best = WatchRangeSq;
    for (MonsterId id : SideMemberIds(LocalSideIndex())) {
        const Monster* member = FindMonsterById(id, false);
        if (!member) continue;
        float distance = LengthSquared(member->Position() - watcher.Position());
        if (distance >= WatchRangeSq || !watcher.SeesCharacter(*member)) continue;
        if (distance < best) best = distance, nearest = member;
        if (AimsAt(*member, watcher)) {
            record.Threat = member->Id();
            record.ThreatTimer = ThreatTime;
            record.PhraseSaid = false;
            break;
        }
    }
    return nearest;
}

const Monster* ChoosePartner(const Monster& watcher, const IdleWatchRecord& record) {
    const Monster* nearest = nullptr;
    float best = MeetRangeSq;
    for (MonsterId id : SideMemberIds(watcher.SideIndex())) {
        const Monster* other = FindMonsterById(id, false);
        if (!other || other == &watcher) continue;
        float distance = LengthSquared(other->Position() - watcher.Position());
        if (distance >= best) continue;
        bool met = false;
        for (const GroupMember& partner : record.RecentPartners)
            if (partner.Character == other->Id()) met = true;
        if (met || HasMeetAction(*other)) continue;
        best = distance;
        nearest = other;
    }
    return nearest;
}

void Meet(Monster& watcher, Monster& partner, IdleWatchRecord& record) {
    float delay = 0.1f;
    if (Length(partner.Position() - watcher.Position()) > MeetWalkDistance) {
        watcher.CancelActions(CancelScope::KeepUncancellable);
        watcher.QueueSetPose(Pose::Stand, MoveMode::Walk, true);
        bool freely = partner.MoveFreely();
        partner.SetMoveFreely(true);
        watcher.AppendMoveTo(partner.Position(), int(MoveMode::Walk), 0);
        partner.SetMoveFreely(freely);
        float speed = MoveSpeed(MoveKindMove, MoveMode::Walk, watcher.CurrentPose(), {});
        float total = watcher.GetQueuedDuration();
        float keep = total - MeetStandOff / speed;
        if (keep < 0) keep = total * 0.25f;
        watcher.TrimActions(keep);
        delay = keep + 0.1f;
    }
    partner.CancelActions(CancelScope::All);
    QueuePause(partner, delay);
    ActionList meet;
    meet.emplace_back(action::TalkTo{partner.Id(), MeetTurns}, watcher.Position(),
                      watcher.Position(), -1);
    watcher.EnqueueActions(std::move(meet));
    record.RecentPartners.emplace_front(0, partner.Id());
    if (record.RecentPartners.size() > RememberedPartners) record.RecentPartners.resize(3);
    record.Wait = -1;
}

// A check point linked to the current one, a free one where there is any.
const CheckPoint* NextPoint(const Monster& watcher, const CheckPoint& current, Random& random) {
    Level* level = CurrentLevel();
    if (!level || current.Node < 0 || !level->Graph().HasNode(current.Node)) return nullptr;
    std::vector<const CheckPoint*> linked;
    std::vector<const CheckPoint*> free;
    for (const NavEdge& edge : level->Graph().Node(current.Node).Edges) {
        if (!level->Graph().HasNode(edge.To)) continue;
        const CheckPoint* point = level->Graph().Node(edge.To).Point;
        if (!point) continue;
        linked.push_back(point);
        if (point->Occupancy < 1) free.push_back(point);
    }
    const std::vector<const CheckPoint*>& choice = free.empty() ? linked : free;
    if (choice.empty()) return nullptr;
    const CheckPoint* next = choice[random.Int(int(choice.size()))];
    return watcher.CanStandAt(SpotOf(*next, watcher), int(watcher.CurrentPose())) ? next : nullptr;
}

bool NearPlayerSide(const Monster& watcher) {
    for (MonsterId id : SideMemberIds(LocalSideIndex()))
        if (const Monster* member = FindMonsterById(id, false);
            member && LengthSquared(member->Position() - watcher.Position()) < NearPlayerSq)
            return true;
    return false;
}

bool MoveOn(Monster& watcher, IdleWatchRecord& record, Random& random) {
    bool there = record.Point &&
                 LengthSquared(SpotOf(*record.Point, watcher) - watcher.Position()) < AtPointSq;
    if (!record.Point || there) {
        if (!record.Alerted) record.Wait = 5 + 15 * random.Unit();
        record.Point = record.Point ? NextPoint(watcher, *record.Point, random)
                                    : FindReachableCheckPoint(watcher, true);
        if (!record.Alerted) return true;
    }
    if (record.Point) {
        bool freely = watcher.MoveFreely();
        watcher.SetMoveFreely(true);
        watcher.OrderMoveTo(SpotOf(*record.Point, watcher), int(MoveMode::Walk), 0);
        watcher.SetMoveFreely(freely);
        if (watcher.HasActions()) {
            watcher.TrimActions(NearPlayerSide(watcher) ? 2 + random.Unit()
                                                        : 8 + 2 * random.Unit());
            watcher.QueueSetPose(Pose::Stand, MoveMode::Walk, true);
        } else {
            record.Point = nullptr;
        }
    }
    record.Alerted = false;
    return true;
}

bool UpdateIdleWatch(Monster& watcher, CharacterOrder& order, int flag, Random& random) {
    if (watcher.HasActions() || IsSelectedControlled()) return true;
    IdleWatchRecord* record = order.DataAs<IdleWatchRecord>();
    if (!record) {
        order.Data = IdleWatchRecord{};
        return true;
    }
    if (record->Threat.IsValid() && watcher.ReactsToAttack)
        return FollowThreat(watcher, order, *record);
    const Monster* nearest = LookAtPlayers(watcher, *record);
    if (nearest && !record->Alerted) {
        if (HeadingDeviation(watcher.Orientation(), watcher.Position(), nearest->Position()) >=
            FacingAngle)
            watcher.QueueTurnTo(nearest->Position(), false);
        return true;
    }
    SquadAiState* state = SquadAi();
    if (flag == 0 || (state && state->LightFrame)) return true;
    if (record->Alerted) record->Wait = -1;
    if (record->Wait <= 0) return MoveOn(watcher, *record, random);
    if (watcher.AttitudeState == PeacefulState && !HasMeetAction(watcher)) {
        const Monster* partner = ChoosePartner(watcher, *record);
        if (partner && random.Unit() > 0.75f) {
            Meet(watcher, *FindMonsterById(partner->Id(), false), *record);
            return true;
        }
    }
    float pause = std::min(0.8f + 0.4f * random.Unit(), record->Wait);
    record->Wait -= pause;
    QueuePause(watcher, pause);
    return true;
}

void SaveIdleWatchData(TextStream& stream, const OrderData& data) {
    const IdleWatchRecord* record = std::get_if<IdleWatchRecord>(&data);
    if (!record) return stream.WriteKeyword("NoData", true);
    stream.WriteFloat(record->ThreatTimer);
    WriteMonsterRef(stream, record->Threat);
    stream.WriteByte(record->PhraseSaid ? 1 : 0);
}

OrderData LoadIdleWatchData(TextReader& reader) {
    if (reader.TestKeyword("NoData")) return std::monostate{};
    IdleWatchRecord record;
    record.ThreatTimer = reader.GetFloat();
    if (Monster* threat = ReadMonsterRef(reader)) record.Threat = threat->Id();
    record.PhraseSaid = reader.GetInt() != 0;
    return record;
}

}  // namespace

bool HasMeetAction(const Monster& character) {
    if (QueueHoldsMeeting(character, nullptr)) return true;
    for (MonsterId id : SideMemberIds(character.SideIndex()))
        if (const Monster* member = FindMonsterById(id, false);
            member && member != &character && QueueHoldsMeeting(*member, &character))
            return true;
    return false;
}

OrderCallbacks IdleWatchCallbacks() {
    OrderCallbacks callbacks;
    callbacks.Update = UpdateIdleWatch;
    callbacks.Save = SaveIdleWatchData;
    callbacks.Load = LoadIdleWatchData;
    return callbacks;
}

CharacterOrder& MakeIdleWatchOrder(OrderList& list) {
    return PushOrder(list, CharacterOrderType::IdleWatch);
}

void AlertIdleWatch(CharacterOrder& order) {
    IdleWatchRecord* record = order.DataAs<IdleWatchRecord>();
    if (!record) record = &order.Data.emplace<IdleWatchRecord>();
    record->Alerted = true;
    record->Wait = -1;
}

}  // namespace w9
