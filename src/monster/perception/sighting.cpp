// The sighting of a frame: which member of each side sees the character, how long each side has
// not seen it, and what a side does when it notices the character newly or again.
#include <cmath>

#include "ai/ai_events.h"
#include "audio/game_sounds.h"
#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/detection.h"
#include "monster/perception/perception.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr float GlanceTime = 1.0f;
constexpr float RenewedTime = 3.0f;
constexpr float RenewedRaise = 3.01f;
constexpr int NewSightingEvent = 4;
constexpr int RenewedSightingEvent = 5;
constexpr float CameraWeight = 0.3f;
constexpr std::string_view EnemySound = "GUI\\Enemy.WAV";
// The player record type of the sides the manager makes.
constexpr int ManagedSideType = 1;

// The spotter's machine shows its player the sighting; in a network game that may be another
// machine, and the server's own side hears it through its queue like the others.
void ReportSpotting(Monster& spotter, Monster& spotted, int flags) {
    if (!IsMultiplayerGame()) return spotter.OnSpotted(spotted, flags);
    SendSightingAlert(spotter.SideIndex(), spotter.Id().Value, spotted.Id().Value, flags);
}

bool OnReplayPanel() {
    GameMode* mode = FindGameMode();
    return mode && mode->Is(ScreenId::ReplayPanel);
}

bool IsFriend(int from, int to) { return from == to || SideRelation(from, to) == Relation::Friend; }

// The living members of the side in the order they were made (the side's share of the side
// order).
std::vector<Monster*> MembersOf(int side) {
    std::vector<Monster*> members;
    MonsterRegistry* registry = Characters();
    if (!registry) return members;
    for (Monster* character : registry->InOrder())
        if (character->SideIndex() == side && !character->IsDead()) members.push_back(character);
    return members;
}

// Seconds until the watcher reacts to the character, by distance and by its aim.
float ReactionTimeOf(const Monster& watcher, const Monster& seen) {
    float time = WatcherReactionTime(Length(watcher.Position() - seen.Position()));
    if (watcher.IsAimedAt(seen.Position(), true)) return time * 0.2f;
    if (watcher.IsAimedAt(seen.Position(), false)) return time * 0.3f;
    if (watcher.AimMode() >= FireMode::SnapFire && watcher.AimMode() <= FireMode::AimFire)
        return time * 0.5f;
    return time;
}

void React(Monster& watcher, Monster& seen) {
    watcher.AddAdrenaline(1, ReactionTimeOf(watcher, seen));
    watcher.GainSkill(Skill::REA, 1);
}

}  // namespace

void MonsterPerception::UpdateSighting(float step) {
    Monster& self = SelfOf(*this);
    if (IsGamePaused() || self.IsDead()) return;
    bool multiplayer = IsMultiplayerGame();
    if (multiplayer && CurrentNetworkGameState() != NetworkGameState::Playing) return;
    ShowToFriendsAndOpenSides();
    // Once the local side is out of a network game its player watches everyone.
    m_DrawnAlways = multiplayer && IsLocalSideEliminated();
    if (CurrentNetworkRole() == NetworkRole::Client || OnReplayPanel()) return;
    int sides = std::min(SideCount(), MaxSides);
    for (int side = 0; side < sides; ++side) {
        MonsterId oldSpotter = m_SpottedBy[std::size_t(side)];
        std::array<bool, 16> oldVisible = m_VisibleToSide;
        if (IsFriend(side, self.SideIndex())) {
            m_SpottedBy[std::size_t(side)] = {};
        } else if (IsComputerSideIndex(side)) {
            UpdateComputerSideSighting(side, step);
        } else {
            UpdateHumanSideSighting(side, step);
        }
        if (multiplayer && m_SpottedBy[std::size_t(side)] != oldSpotter)
            ReportSpotter(side, m_SpottedBy[std::size_t(side)]);
        for (int k = 0; k < MaxSides; ++k) {
            std::size_t at = std::size_t(k);
            bool changed = m_VisibleToSide[at] != oldVisible[at];
            bool hiddenButDrawn = !m_VisibleToSide[at] && m_DrawnAlways && !multiplayer;
            if (!changed && !hiddenButDrawn) continue;
            // The view of the side is applied (and sent) from its old state.
            bool now = m_VisibleToSide[at];
            m_VisibleToSide[at] = oldVisible[at];
            SetVisibleToSide(k, now);
            m_VisibleToSide[at] = now;
        }
    }
}

void MonsterPerception::ShowToFriendsAndOpenSides() {
    Monster& self = SelfOf(*this);
    int local = LocalSideIndex();
    int own = self.SideIndex();
    if (own < 0 || own >= MaxSides) return;
    const SideManager* manager = Sides();
    const MPSide* record = manager ? manager->Side(own) : nullptr;
    bool friendly = local >= 0 && local < MaxSides && IsFriend(local, own);
    // Only the models are shown: the per-side views stay what the sides' own members saw.
    if (friendly || (record && record->Player.Type != ManagedSideType)) ShowOnScreen(true);
}

void MonsterPerception::UpdateComputerSideSighting(int side, float step) {
    Monster& self = SelfOf(*this);
    MonsterId& spotter = m_SpottedBy[std::size_t(side)];
    if (const Monster* old = FindMonsterById(spotter); !old || !old->SeesCharacter(self, true))
        spotter = {};
    // Every character looks at every other each frame: the members are walked in place, by
    // index, without a copy (a sight test or an event it posts makes, kills and deletes no one).
    MonsterRegistry* registry = Characters();
    const std::vector<Monster*> none;
    const std::vector<Monster*>& all = registry ? registry->InOrder() : none;
    auto isMember = [&](const Monster* character) {
        return character->SideIndex() == side && !character->IsDead();
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        Monster* member = all[i];
        if (!isMember(member)) continue;
        bool noticing = !IsSeenByFriendOf(side);
        if (!member->SeesCharacter(self, noticing)) continue;
        spotter = member->Id();
        bool enemy = SideRelation(side, self.SideIndex()) == Relation::Enemy;
        if (enemy)
            PostAiEvent(side, member->AssignedToGroup(), AiEventKind::SpottedEnemy, member, &self);
        if (m_LastSeen[std::size_t(side)] >= NotSeenForLong) {
            for (std::size_t k = 0; k < all.size(); ++k) {
                Monster* watcher = all[k];
                if (!isMember(watcher)) continue;
                if (!watcher->SeesCharacter(self, false) || !enemy) continue;
                PostAiEvent(side, watcher->AssignedToGroup(), AiEventKind::SpottedEnemy, watcher,
                            &self);
                React(*watcher, self);
            }
            break;
        }
    }
    if (IsSeenByFriendOf(side))
        m_LastSeen[std::size_t(side)] = 0;
    else
        m_LastSeen[std::size_t(side)] += step;
}

bool MonsterPerception::SideSeesOtherEnemy(int side) const {
    const Monster& self = SelfOf(*this);
    for (Monster* other : CharactersInSideOrder()) {
        if (other == &self || !other->HasSide() || other->IsDead()) continue;
        if (SideRelation(side, other->SideIndex()) != Relation::Enemy) continue;
        if (other->IsSeenByFriendOf(side)) return true;
    }
    return false;
}

void MonsterPerception::UpdateHumanSideSighting(int side, float step) {
    Monster& self = SelfOf(*this);
    std::size_t i = std::size_t(side);
    bool viewClear = true;
    bool blocked = false;
    const Monster* old = FindMonsterById(m_SpottedBy[i]);
    if (!old || old->IsIncapacitated() || !old->CheckSight(self, true, blocked, false, false))
        m_SpottedBy[i] = {};
    if (m_SpottedBy[i] && side == LocalSideIndex()) m_VisibleToSide[i] = true;
    if (blocked) viewClear = false;

    bool enemy = SideRelation(side, self.SideIndex()) == Relation::Enemy;
    bool newly = false;
    if (!IsSeenByFriendOf(side)) {
        bool first = true;
        bool reported = false;
        bool stop = false;
        int sides = std::min(SideCount(), MaxSides);
        for (int friendSide = 0; friendSide < sides && !stop; ++friendSide) {
            if (!IsFriend(side, friendSide)) continue;
            for (Monster* member : MembersOf(friendSide)) {
                if (member->IsIncapacitated()) continue;
                bool memberBlocked = false;
                if (!member->CheckSight(self, true, memberBlocked, false, false)) continue;
                if (memberBlocked) viewClear = false;
                if (first) {
                    m_SpottedBy[std::size_t(friendSide)] = member->Id();
                    m_VisibleToSide[std::size_t(friendSide)] = true;
                }
                bool renewed = false;
                if (m_LastSeen[i] > GlanceTime && !SideSeesOtherEnemy(side)) {
                    renewed = true;
                    if (m_LastSeen[i] <= RenewedTime) m_LastSeen[i] = RenewedRaise;
                }
                if (m_LastSeen[i] <= RenewedTime) {
                    stop = true;
                    break;
                }
                if (m_LastSeen[i] >= NotSeenForLong) newly = true;
                if (first && !reported && !member->IsComputerSide() &&
                    SideRelation(member->SideIndex(), self.SideIndex()) == Relation::Enemy) {
                    int flags = 0;
                    if (newly)
                        flags = spotting_flag::NewSighting | spotting_flag::Sound |
                                (CameraRulePauses(NewSightingEvent) ? spotting_flag::Pause : 0);
                    else if (renewed)
                        flags = spotting_flag::Renewed |
                                (CameraRulePauses(RenewedSightingEvent) ? spotting_flag::Pause : 0);
                    if (flags) ReportSpotting(*member, self, flags);
                    reported = true;
                }
                first = false;
            }
        }
    }
    if (newly && enemy) {
        bool pause = false;
        Monster* firstMember = nullptr;
        for (Monster* watcher : MembersOf(side)) {
            if (!firstMember) firstMember = watcher;
            if (watcher->IsIncapacitated() || !watcher->SeesCharacter(self, false)) continue;
            React(*watcher, self);
            watcher->RemarkEnemySighted();
            if (CameraRulePauses(NewSightingEvent)) pause = true;
        }
        if (pause && firstMember) ReportSpotting(*firstMember, self, spotting_flag::Pause);
    }
    if (IsSeenByFriendOf(side)) {
        m_LastSeen[i] = 0;
        if (CurrentNetworkRole() == NetworkRole::Server && enemy) ReportEnemyToAllies(side, self);
    } else {
        if (m_LastSeen[i] >= RenewedTime || viewClear) {
            m_VisibleToSide[i] = false;
            if (m_LastSeen[i] < RenewedTime) m_LastSeen[i] = RenewedTime;
        }
        m_LastSeen[i] += step;
    }
}

void MonsterPerception::OnSpotted(Monster& spotted, int flags) {
    Monster& self = SelfOf(*this);
    bool enemy = self.HasSide() && spotted.HasSide() &&
                 SideRelation(self.SideIndex(), spotted.SideIndex()) == Relation::Enemy;
    if ((flags & spotting_flag::NewSighting) && enemy) MarkNewEnemy(spotted.Id().Value);
    // A spotter whose last sighting the automatic camera still holds reports no other: a group
    // that comes into view together sounds, pauses and moves the camera once.
    if (HasAutoCameraEvent(AutoCameraEvent::EncounteredNewEnemy, self.Id().Value) ||
        HasAutoCameraEvent(AutoCameraEvent::EncounteredOldEnemy, self.Id().Value))
        return;
    if (!self.IsLocalSide()) return;
    if (flags & spotting_flag::Sound) PlayInterfaceSound(EnemySound);
    if (flags & spotting_flag::Pause) ScheduleHardPause(0.05f);
    if (flags & spotting_flag::NewSighting) {
        float weight = CameraRulePauses(NewSightingEvent)
                           ? CameraWeight
                           : std::min(1.0f, spotted.Skills().GetStunTime());
        QueueAutoCameraEvent(NewSightingEvent, self.Id().Value, spotted.Id().Value, weight);
    }
    if (flags & spotting_flag::Renewed)
        QueueAutoCameraEvent(RenewedSightingEvent, self.Id().Value, spotted.Id().Value,
                             CameraRulePauses(RenewedSightingEvent) ? CameraWeight : 1.0f);
}

}  // namespace w9
