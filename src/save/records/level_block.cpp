// The level block: the loaded level's own state and, behind it in their order, the blocks of
// what stands in the level, each written and read by its owner.
#include "save/records/level_block.h"

#include <algorithm>

#include <fmt/format.h>

#include "ai/squad_ai.h"
#include "ai/squad_ai_save.h"
#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "control/camera/auto_camera.h"
#include "control/controller/player_controller.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/level_state.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/perception/squad_member_table.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object_records.h"
#include "quest/attitude_list.h"
#include "quest/quest_events.h"
#include "save/game/save_blocks.h"
#include "save/level_characters.h"
#include "save/load_fixups.h"
#include "save/records/effect_records.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/placed_mines.h"
#include "scene/lights/game_lights.h"
#include "strategy/level_squad_records.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr int ForcedRefresh = 1;

void WriteCursor(TextStream& out) {
    PlayerController* controller = FindPlayerController();
    out.WriteKeyword("Cursor");
    out.WriteKeyword("Pos.x");
    out.WriteInt(controller ? controller->CursorX() : 0);
    out.WriteKeyword("Pos.y");
    out.WriteInt(controller ? controller->CursorY() : 0);
}

bool ReadCursor(TextReader& in) {
    if (!in.TestKeyword("Cursor")) return false;
    in.SkipKeyword("Pos.x");
    int x = in.GetInt();
    in.SkipKeyword("Pos.y");
    int y = in.GetInt();
    // The pointer comes back where the player left it.
    if (PlayerController* controller = FindPlayerController(); controller && x >= 0 && y >= 0) {
        controller->Host().SetPointer(x, y);
        controller->ReadCursor();
    }
    return true;
}

void WriteEffects(TextStream& out) {
    out.WriteKeyword("EffectManager");
    EffectWorld* effects = CurrentEffectWorld();
    if (!effects) return;
    WriteEffectWorld(*effects, out);
    out.WriteKeyword("NextEIUID");
    out.WriteInt(effects->NextSerial());
}

std::optional<std::string> ReadEffects(TextReader& in) {
    if (!in.TestKeyword("EffectManager")) return "\"EffectManager\" missing";
    EffectWorld* effects = CurrentEffectWorld();
    if (!effects) return std::nullopt;
    if (!ReadEffectWorld(*effects, in)) return "the world's effects are damaged";
    // Without the serial the entries read are numbered on from the counter. With it, the next
    // entry takes the saved serial, as in the game that was saved, unless an entry holds it.
    if (in.TestKeyword("NextEIUID")) {
        int next = in.GetInt();
        if (next < 0 || next >= EffectWorld::FirstMarkerSerial)
            return "\"NextEIUID\" is out of range";
        for (const EffectHandle& entry : effects->Entries())
            if (entry.Serial < EffectWorld::FirstMarkerSerial)
                next = std::max(next, entry.Serial + 1);
        effects->SetNextSerial(next);
    }
    return std::nullopt;
}

void WriteCameraQueue(TextStream& out, bool leaving) {
    if (AutoCameraState* camera = FindAutoCamera()) {
        camera->Queue.Save(out, leaving);
    } else {
        out.WriteKeyword("CameraQueueNotSaved");
    }
}

// The sector the block is of; none when the strategic world has no such sector.
std::optional<int> BlockSector(const LevelBlockWorld& world) {
    const StratWorld* strategic = StrategicWorld();
    if (!strategic || !strategic->Sector(world.Sector)) return std::nullopt;
    return world.Sector;
}

// What every block's reading ends with, with a level or without one.
void FinishReading() {
    RunSectorActorTasks();
    RemoveExpiredCorpses();
    PoseMembersAfterLoad();
}

std::optional<std::string> ReadLevelContents(TextReader& in, int sector, bool entering,
                                             bool music) {
    if (LevelSquadRecords* records = SquadRecords()) records->SetCurrentSector(sector);
    ActivateLevel(SectorPackPath(sector), sector);
    Level* level = CurrentLevel();
    if (!level) return fmt::format("the level of the sector {} does not load", sector);
    // The lamps' states are read with the level's: its lamps must be known first.
    EnsureLevelLights();
    if (!ReadLevelState(in, *level)) return "the level's state does not fit the level";
    if (music) {
        // The music starts in the fight, not in the calm before it.
        if (MusicManager* manager = CurrentMusicManager()) manager->SetEnemyFlag(true);
        PostMusicEvent(MusicEvent::EnterSector);
        RefreshCurrentSectorName(ForcedRefresh);
    }
    if (!ReadCursor(in)) return "\"Cursor\" missing";
    if (!in.TestKeyword("MPManager")) return "\"MPManager\" missing";
    SetNetworkRole(NetworkRole::None);
    if (SideManager* sides = Sides()) sides->Load(in);

    FreeSquadAi();
    LevelCharacters characters = ReadLevelCharacters(
        in, sector, entering ? LevelCharactersRead::Entering : LevelCharactersRead::Save);
    if (characters.Damaged) return characters.Damaged;
    if (auto damaged = ReadEffects(in)) return damaged;
    if (auto damaged = ReadGroundObjects(in)) return damaged;
    RestoreArmedExplosives();
    if (auto damaged = ReadMines(in)) return damaged;
    if (!ReadPlacedMineStates(in)) return "the states of the mines are damaged";
    PostQuestEvent("It's time to load small covers");
    if (!ReadSmallCovers(in)) return "the small covers are damaged";
    if (auto damaged = ReadLooseBodies(in)) return damaged;
    LoadAutoCameraQueue(in);
    if (LevelSquadRecords* records = SquadRecords()) records->Load(in);
    LoadSquadAi(in, entering);
    if (!in.FindKeyword("EndOfLevel")) return "\"EndOfLevel\" missing";
    ResolveLoadFixups(true);
    // The sight lines between the level's characters are traced afresh.
    FreeSquadMemberTable();
    BuildSquadMemberTable();
    if (entering) RegroupLevelSides();
    return std::nullopt;
}

}  // namespace

void WriteLevelBlock(TextStream& out, LevelBlockUse use) {
    const Level* level = CurrentLevel();
    if (!level) return;
    const bool leaving = use == LevelBlockUse::LevelLeft;
    WriteLevelSectorState(*level, out);
    WriteCursor(out);
    out.WriteKeyword("MPManager");
    if (const SideManager* sides = Sides()) sides->Save(out);
    WriteLevelCharacters(out, level->SectorIndex());
    WriteEffects(out);
    WriteGroundObjects(out, leaving);
    WriteMines(out, leaving);
    WritePlacedMineStates(out);
    WriteSmallCovers(out);
    WriteLooseBodies(out);
    WriteCameraQueue(out, leaving);
    if (const LevelSquadRecords* records = SquadRecords()) records->Save(out);
    SaveSquadAi(out);
    out.WriteKeyword("EndOfLevel");
}

bool ReadLevelBlock(TextReader& in, SaveReadContext* save, bool music) {
    SetReadingSavedState(true);
    std::optional<LevelBlockWorld> world = ReadLevelBlockWorld(in);
    std::optional<std::string> damaged;
    if (world) {
        std::optional<int> sector = BlockSector(*world);
        if (!sector) {
            damaged = fmt::format("\"SectorID\" {} names no sector", world->Sector);
        } else {
            damaged = ReadLevelContents(in, *sector, save == nullptr, music);
        }
    }
    if (damaged) {
        LogMessage(LogLevel::Important, "{}: the level cannot be read: {}", in.Name(), *damaged);
        if (save) save->Fail("SavedLevel", *damaged);
        return false;
    }
    FinishReading();
    return true;
}

}  // namespace w9
