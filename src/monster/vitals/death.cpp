// A character's death: asked for by whoever decides it, carried out between frames on every peer
// alike; the kill is booked, the quests, the squad AI and the player are told, the character
// leaves its side and every list that knows it, and its body stays in the level as a corpse until
// a day or two have passed. A character that leaves the sector alive takes the same steps of
// leaving its side and being forgotten.
#include <algorithm>
#include <string>

#include "ai/ai_events.h"
#include "ai/squad_ai.h"
#include "audio/game_sounds.h"
#include "audio/sound_manager.h"
#include "audio/sound_tables.h"
#include "control/camera/auto_camera.h"
#include "core/base/installed.h"
#include "core/files/byte_writer.h"
#include "core/math/random.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/character_passes.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/squad_member_table.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "monster/vitals/hit_messages.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "quest/quest_events.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/placed_mines.h"
#include "world/command_queue.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

// Seconds the killer of an enemy stands in the victory pose in a network game.
constexpr float KillerVictoryTime = 2.0f;

constexpr std::size_t MaxDeathEventLength = 80;
constexpr int SquadGoneText = 938;
constexpr int MessageBoxOk = 4;
constexpr float NoWitness = 1000000.0f;
constexpr double SecondsPerDay = 24.0 * 3600.0;
// Every quick level counts a dead enemy three times.
constexpr int QuickLevelKills = 3;

// Calls of the squad AI made while its event switch is forced on.
class AiEventsOn {
public:
    AiEventsOn() : m_Was(AiEventPosting()) { SetAiEventPosting(true); }
    ~AiEventsOn() { SetAiEventPosting(m_Was); }
    AiEventsOn(const AiEventsOn&) = delete;
    AiEventsOn& operator=(const AiEventsOn&) = delete;

private:
    bool m_Was;
};

void PostDeathAiEvents(const Monster& dead, int side, int group) {
    AiEventsOn on;
    int id = dead.Id().Value;
    if (side == LocalSideIndex()) {
        PostAiEvent(side, -1, ai_event::MemberDied, id, id);
    } else {
        PostAiEvent(side, group, ai_event::MemberLost, id, -1);
        PostAiEvent(side, group, ai_event::MemberDied, id, -1);
    }
}

bool EnemyOfLocal(int side) {
    return side != NoSide && RelationBetweenSides(LocalSideIndex(), side) == Relation::Enemy;
}

std::vector<Monster*> MembersOf(int side) {
    std::vector<Monster*> members;
    for (Monster* character : CharactersInSideOrder())
        if (character->HasSide() && character->SideIndex() == side) members.push_back(character);
    return members;
}

bool AnyEnemyOfLocalLeft() {
    for (Monster* character : CharactersInSideOrder())
        if (character->HasSide() && EnemyOfLocal(character->SideIndex())) return true;
    return false;
}

// The queue holds an order to fire at the character.
bool FiresAt(const Monster& shooter, MonsterId target) {
    for (const ActionNode& node : shooter.Actions()) {
        if (const auto* fire = node.As<action::FireAt>(); fire && fire->Fire.Target == target)
            return true;
        if (const auto* fire = node.As<action::FireAtCharacter>(); fire && fire->Target == target)
            return true;
    }
    return false;
}

void PlayDeathSounds(Monster& dead, bool localSide) {
    SoundManager* sounds = CurrentSoundManager();
    if (!localSide && sounds) {
        SoundEvent cry = dead.GetSex() == 1 ? SoundEvent::WomanDeath : SoundEvent::ManDeath;
        const std::string& name = CurrentSoundTables().PickEvent(cry);
        if (!name.empty())
            sounds->PlaySoundAt(name, dead.Position(), 2.0f, 60.0f, 30.0f, &dead, true, true);
    }
    if (dead.CurrentPose() == Pose::Lay) return;
    int material = dead.SurfaceMaterial();
    if (material < 1 || material >= SurfaceMaterialCount) {
        dead.UpdateGroundInfo(false);
        material = std::clamp(dead.SurfaceMaterial(), 0, SurfaceMaterialCount - 1);
    }
    const std::string& fall =
        PickWeightedName(CurrentSoundTables().FallBody[material], SoundRandom());
    if (!fall.empty()) EmitSoundAt(fall, dead.Position(), 10.0f, 10.0f, nullptr);
}

// The nearest member of the side who saw the death says so.
void WitnessDeath(const Monster& dead, int side) {
    std::vector<Monster*> members = MembersOf(side);
    if (members.size() < 2) return;
    Monster* witness = nullptr;
    float nearest = NoWitness;
    for (Monster* member : members) {
        if (member == &dead || !member->SeesCharacter(dead)) continue;
        float d = LengthSquared(member->Position() - dead.Position());
        if (d < nearest) {
            nearest = d;
            witness = member;
        }
    }
    if (witness) witness->SayPhrase("Sees brutal death of a team member ");
}

}  // namespace

void MonsterVitals::RequestDeath(Monster* killer, int kind) {
    Monster& self = SelfOf(*this);
    MonsterRegistry* registry = Characters();
    if (registry && registry->IsCorpse(self.Id())) return;
    DeathRecord record{ReseedRandom(), killer ? killer->Id().Value : -1, kind};
    if (IsMultiplayerGame() || IsRecording()) {
        ByteWriter out;
        out.U32(record.Seed);
        out.I32(record.Killer);
        out.I32(record.Kind);
        SendDeathMessage(self.Id().Value, out.Data());
    }
    m_DeathRequested = true;
    if (CommandQueue* commands = Installed<CommandQueue>::Find())
        commands->Post(CommandType::CharacterDeath, self.Id().Value).Payload = record;
}

void MonsterVitals::ProcessDeath(const DeathRecord* record) {
    Monster& self = SelfOf(*this);
    MonsterRegistry* registry = Characters();
    // A second request that was queued before the first ran finds a corpse.
    if (registry && registry->IsCorpse(self.Id())) return;
    HoldQuestEvents();

    Monster* killer = nullptr;
    int kind = 0;
    if (record) {
        SeedRandom(record->Seed);
        killer = FindMonsterById(MonsterId(record->Killer), true);
        kind = record->Kind;
    }
    if (killer) killer->RecordKill(self, kind);
    self.RecordDeath();

    m_Body.Health = -1;
    m_Body.Wounds.clear();
    m_DeathTime = static_cast<float>(CurrentGameTime());
    SectorActorEntry* rosterEntry = SectorActors().Find(self.Id());

    const int side = self.SideIndex();
    const int group = self.AssignedToGroup();
    const bool localSide = self.IsLocalSide();
    if (IsMultiplayerGame() && killer &&
        RelationBetweenSides(killer->SideIndex(), side) == Relation::Enemy)
        killer->QueueVictory(KillerVictoryTime);
    if (EnemyOfLocal(side)) {
        int times = ConsoleVars().QuickLevels != 0 ? QuickLevelKills : 1;
        for (int i = 0; i < times; ++i) PostQuestEvent("Killed enemy");
        CountEnemyKill();
    }
    if (!self.DeathEvent().empty()) {
        PostQuestEvent(self.DeathEvent());
    } else {
        std::string event = "Killed " + self.Name();
        if (event.size() > MaxDeathEventLength) event.resize(MaxDeathEventLength);
        PostQuestEvent(event);
    }
    PostDeathAiEvents(self, side, group);
    LeaveGroupRecords(true);
    self.DetachFromSide(true);

    if (CurrentLevel()) {
        ReportDeath(self, killer, side);
        PlayDeathSounds(self, localSide);
    }
    if (localSide) WitnessDeath(self, side);

    if (registry) registry->AddCorpse(self.Id());
    self.CancelActions(CancelScope::All);
    if (rosterEntry) {
        RecordDeadActor(self);
        SectorActors().Remove(self.Id());
    }
    // The body lies in the open: every side sees it, seen or not when it fell.
    for (int k = 0; k < MaxSides; ++k) self.StoreVisibleToSide(k, true);
    if (ModelInstance* model = self.Model()) model->Visible = true;
    self.SetAssignedToGroup(-1);

    if (IsMultiplayerGame()) OnMultiplayerCharacterDeath(self, side);
    if (!IsMultiplayerGame() && !IsReplayPlaying() && !IsReplayPaused() && localSide &&
        CurrentLevel() && !PlayerSquadInLevelSector() && SectorActors().HasPlayerSide()) {
        if (GameRequests* requests = FindGameRequests()) {
            requests->PostLeaveLevel();
            ShowMessageBox(GetLocalString(SquadGoneText), MessageBoxOk);
        }
    }
    FlushQuestEvents();
}

bool MonsterVitals::IsCorpseExpired() const {
    if (m_DeathTime <= 0) return false;
    return CurrentGameTime() - m_DeathTime > (1.0 + RandomUnit()) * SecondsPerDay;
}

void MonsterVitals::LeaveGroupRecords(bool keepSquads) {
    ForgetInGroupRecords(SelfOf(*this).Id().Value, keepSquads);
}

void MonsterVitals::RemoveAllReferences() {
    Monster& self = SelfOf(*this);
    const MonsterId id = self.Id();
    if (self.IsLocalSide()) {
        FreeSquadMemberTable();
        BuildSquadMemberTable();
    }
    for (Monster* member : CharactersInSideOrder()) {
        if (member == &self) continue;
        for (Wound& wound : member->Body().Wounds)
            if (wound.Attacker == id.Value) wound.Attacker = -1;
        if (FiresAt(*member, id)) member->CancelActions(CancelScope::All);
        if (self.HasSide() && member->SpottedBy(self.SideIndex()) == id)
            member->SetSpottedBy(self.SideIndex(), {});
        std::erase_if(member->Visibility().SeeMeInfo,
                      [id](const SeeMeEntry& entry) { return entry.Viewer == id; });
        if (member->IsHandlingBlocker(id)) member->RemoveBlocker(id, true, true);
    }
    if (EffectWorld* world = CurrentEffectWorld()) world->ForgetCharacter(self);
    ForgetCharacterAtMines(id.Value);
    RemoveAutoCameraEventsOf(id.Value);
    PostDeathAiEvents(self, self.SideIndex(), self.AssignedToGroup());
    // Nobody is left to find the body.
    ForgetUnknownDead(id);
}

void MonsterAllegiance::DetachFromSide(bool) {
    Monster& self = SelfOf(*this);
    if (!HasSide()) return;
    const int side = m_SideIndex;
    if (self.IsRunHere()) {
        self.CancelActions(CancelScope::All);
        self.LowerWeapon(true);
        if (self.Selected()) {
            self.RemoveNightBrightening();
            self.SetSelected(false);
        }
    }
    // Asked by id: the one selected may already lie dying.
    const bool wasMain = IsMainSelected(self);
    m_FormerSideIndex = m_SideIndex;
    m_SideIndex = NoSide;
    m_AssignedToGroup = -1;
    // The first member left takes over the main selection; the others keep their highlight.
    if (wasMain) {
        Monster* next = FindMonsterById(FirstLocalSideMember());
        SelectMainCharacter(next);
        if (next) next->ApplySelectionHighlight(true);
    }
    if (EnemyOfLocal(side) && !AnyEnemyOfLocalLeft()) PostQuestEvent("No More Enemies");
}

}  // namespace w9
