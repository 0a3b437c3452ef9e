// A character leaves the loaded level (its model and inventory go, its name and its place in
// the roster stay) and enters it again; it leaves its strategic sector with its side and AI
// group, and comes back into them.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/pocket_layouts.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/animation/motion_data.h"
#include "monster/character_passes.h"
#include "monster/facet.h"
#include "monster/files/character_file.h"
#include "monster/files/character_loading.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/world_facts.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/quest_events.h"
#include "save/game_entry.h"
#include "strategy/sector.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// The inventory block of the character's own file, read again.
void ReloadInventoryFromFile(Monster& character) {
    GameMode* mode = FindGameMode();
    bool tutorial = mode && mode->Type() == GameType::Tutorial;
    std::optional<std::string> path =
        CharacterFilePath(SectorActorFileName(character.IniName(), tutorial));
    if (!path) return;
    TextReader reader(GamePath(*path), true);
    DefineActorIniSymbols(reader);
    if (reader.TestKeyword("Sector", false)) {
        reader.SkipWord();
        reader.ReadDelimited('"');
    }
    std::vector<FileError> errors;
    std::optional<CharacterRecord> record =
        ReadCharacterRecord(reader, GameCharacterContext(false), errors);
    if (record) GiveInventory(character, record->Inventory);
}

}  // namespace

void MonsterPresence::LeaveLevel(bool save) {
    Monster& self = SelfOf(*this);
    if (save && SectorActors().Find(self.Id())) WriteActorSnapshot(self);
    m_ZoneIndex = -1;
    m_ManualZone = -1;
    self.ReleaseHandModel();
    self.ReleaseBodyModel();
    // The clips it played went with the model.
    self.Motion()->Clear();
    self.SetInventory(nullptr);
    self.ForgetSightings();
}

void MonsterPresence::EnterLevel(bool fromSnapshot) {
    Monster& self = SelfOf(*this);
    self.LoadModel();
    self.PlaceModel(false);
    SetCollisionBox(PoseBoxOf(static_cast<PoseBoxKind>(int(PoseClass(int(self.CurrentPose()))))));
    self.UpdateNameLabel();
    if (!fromSnapshot) return;
    std::unique_ptr<ItemContainer> kept = ReadActorSnapshotInventory(self.Id());
    if (kept) {
        self.SetInventory(std::move(kept));
    } else {
        self.SetInventory(MakeDollInventory());
        ReloadInventoryFromFile(self);
    }
}

void MonsterPresence::LeaveSector(bool notifyStrategy, bool save) {
    Monster& self = SelfOf(*this);
    SectorActorEntry* entry = SectorActors().Find(self.Id());
    if (entry) {
        self.Body().ChangeEnergy(self.Body().MaxEnergy);
        if (!self.CannotWalk()) self.SetPoseNow(Pose::Stand, MoveMode::Walk);
        self.RestorePlayerAttitude();
        // The group's behaviour is kept before leaving the side takes the group away.
        if (self.AssignedToGroup() != -1 && SquadAi())
            if (AiGroup* group = SquadAi()->Group(self.SideIndex(), self.AssignedToGroup()))
                SavedBehaviour = std::make_shared<BehaviourInfo>(group->Behaviour().Clone());
        self.RemoveAllReferences();
        self.DetachFromSide(notifyStrategy);
        LeaveLevel(save);
    } else {
        self.RemoveAllReferences();
        self.LeaveGroupRecords(false);
        self.DetachFromSide(notifyStrategy);
    }
    self.SetAssignedToGroup(-1);
    self.SetSideIndex(NoSide);
    if (entry) entry->Left = true;
}

namespace {

// The members of the player's side stand on the corners of a square about the place's middle.
constexpr float FormationHalf = 2.3f * 0.5f;
constexpr int PlacementTries = 20;
constexpr float DropHeight = 1.2f;
constexpr float StandLift = 0.1f;

}  // namespace

namespace {

constexpr int FormationSpots = 6;
// Metres, seen from above, within which another member counts as standing on a spot.
constexpr float SpotTakenRadius = 0.5f;

bool SpotTaken(const Vector3& spot, MonsterId self, const std::vector<MonsterId>& members) {
    for (MonsterId id : members) {
        const Monster* other = id == self ? nullptr : FindMonsterById(id);
        if (!other) continue;
        Vector3 d = other->Position() - spot;
        if (d.X * d.X + d.Z * d.Z < SpotTakenRadius * SpotTakenRadius) return true;
    }
    return false;
}

// The spot of the member's rank on the side, or the first spot that no other member stands on
// when another took that one: members who come in one by one each join the side just before they
// are placed, and their ranks on it need not be the order in which they come.
int FormationRank(const Vector3& middle, MonsterId self, const std::vector<MonsterId>& members) {
    auto found = std::find(members.begin(), members.end(), self);
    int rank = found == members.end() ? 0 : int(found - members.begin());
    if (!SpotTaken(FormationSpot(middle, rank), self, members)) return rank;
    for (int free = 0; free < FormationSpots; ++free)
        if (!SpotTaken(FormationSpot(middle, free), self, members)) return free;
    return rank;
}

}  // namespace

Vector3 FormationSpot(const Vector3& middle, int rank) {
    const float a = FormationHalf, b = FormationHalf;
    switch (rank) {
        case 1: return middle + Vector3{b, 0, -a};
        case 2: return middle + Vector3{b, 0, a};
        case 3: return middle + Vector3{-b, 0, a};
        case 4: return middle + Vector3{-b, 0, -a};
        case 5: return middle + Vector3{0, 0, a};
        default: return middle;
    }
}

bool MonsterPresence::PlaceAtPlace(const std::array<Vector3, 4>& corners) {
    Monster& self = SelfOf(*this);
    Vector3 middle = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const SideManager* sides = Sides();
    if (sides && self.IsLocalSide()) {
        std::vector<MonsterId> members = sides->Members(sides->LocalSide());
        m_Position = FormationSpot(middle, FormationRank(middle, self.Id(), members));
        m_Orientation = {0, HeadingTo(m_Position, {}), 0};
        return true;
    }
    const Level* level = CurrentLevel();
    if (!level) {
        m_Position = middle;
        return false;
    }
    for (int attempt = 0; attempt < PlacementTries; ++attempt) {
        float x = 1.5f * RandomUnit() - 1.5f;
        float z = 1.5f * RandomUnit() - 1.5f;
        m_Position = ProjectPointToGround(level->Geometry(), middle + Vector3{x, DropHeight, z}) +
                     Vector3{0, StandLift, 0};
        const CheckPoint* point = FindCheckPointAt(m_Position, true);
        if (!point) continue;
        // Planned as a member of the player's side that walks through others.
        int side = self.SideIndex();
        bool freely = m_MoveFreely;
        if (sides) self.SetSideIndex(sides->LocalSide());
        m_MoveFreely = true;
        PlanRequest request;
        bool reaches = !self.PlanMove(point->StandPoint(CollisionSize()), int(self.CurWalkType()),
                                      true, 0, &request)
                            .empty();
        self.SetSideIndex(side);
        m_MoveFreely = freely;
        if (reaches && CanStandAt(m_Position, false)) return true;
    }
    std::optional<Vector3> ground = level->Geometry().GroundBelow(middle);
    m_Position = ground ? *ground : middle;
    return ground.has_value();
}

bool MonsterPresence::EnterSector(const std::array<Vector3, 4>* place) {
    Monster& self = SelfOf(*this);
    if (self.HasModel()) return false;
    EnterLevel(true);
    if (SideManager* sides = Sides()) sides->AddMonster(self);
    if (SavedBehaviour && self.HasSide()) {
        std::vector<MonsterId> members{self.Id()};
        int index = CreateAiGroup(self.SideIndex(), members, SavedBehaviour->Kind, -1);
        if (AiGroup* group = SquadAi() ? SquadAi()->Group(self.SideIndex(), index) : nullptr)
            group->SetBehaviourInfo(SavedBehaviour->Clone());
    }
    SavedBehaviour.reset();
    RebuildTeams();
    if (SectorActorEntry* entry = SectorActors().Find(self.Id())) {
        entry->Left = false;
        if (!IsSaveLoading()) PostQuestEvent("Character " + self.Name() + " entered to sector");
    }
    bool placed = place && PlaceAtPlace(*place);
    self.TriggerCountdown = Monster::ExitCountdownOff;
    return placed;
}

}  // namespace w9
