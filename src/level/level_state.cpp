#include "level/level_state.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/objects/scene_object.h"
#include "model/model_cache.h"
#include "physics/id_list.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"

namespace w9 {

namespace {

// Effects attach no ids to panes or windows: both lists stay empty, but their place is kept.
const std::vector<std::int32_t> NoIds;

void WriteLightSources(TextStream& stream) {
    if (TimeOfDayLightMaps* maps = CurrentLightMaps()) return maps->Sources().WriteBroken(stream);
    stream.WriteKeyword("LightSources");
    stream.WriteKeyword("END");
}

void ReadLightSources(TextReader& reader) {
    if (TimeOfDayLightMaps* maps = CurrentLightMaps()) return maps->Sources().ReadBroken(reader);
    if (!reader.TestKeyword("LightSources")) return;
    while (!reader.TestKeyword("END") && reader.HasMoreData()) reader.ReadWord();
}

void WriteSceneObjects(const Level& level, TextStream& stream) {
    const auto& objects = level.SceneObjectList();
    stream.WriteKeyword("SceneObjects");
    stream.WriteKeyword("Count", false);
    stream.WriteInt(static_cast<int>(objects.size()));
    for (const std::unique_ptr<SceneObject>& object : objects) {
        stream.WriteKeyword("Object");
        stream.WriteInt(object->Id());
        stream.WriteQuoted(object->File());
        stream.WriteInt(object->State);
        stream.WriteFloat(object->Health);
        stream.WriteMatrix(object->World);
        stream.WriteVector3(object->Position);
    }
}

// The objects of the block take the place of those the level stands now.
bool ReadSceneObjects(TextReader& reader, Level& level) {
    if (!reader.TestKeyword("SceneObjects")) return true;
    reader.SkipKeyword("Count");
    int count = reader.GetInt();
    level.SceneObjectList().clear();
    for (int i = 0; i < count; ++i) {
        if (!reader.TestKeyword("Object")) return false;
        std::int32_t id = reader.GetInt();
        std::string file = reader.ReadDelimited();
        // Where models are loaded, a name that the data lacks is a damaged block, not a model
        // to ask for.
        if (Installed<ModelCache>::Find() &&
            !ModelFileExists(std::string(SceneObjectFolder) + file))
            return false;
        int state = reader.GetInt();
        float health = reader.GetFloat();
        Matrix4 placement = reader.ReadMatrix();
        placement.SetTranslation(reader.GetVector3());
        SceneObject& object = level.LoadSceneObject(id, file, placement, health);
        object.State = state;
    }
    return true;
}

}  // namespace

void WriteLevelSectorState(const Level& level, TextStream& stream) {
    stream.WriteKeyword("WorldName", false);
    stream.WriteQuoted(level.Name() + std::to_string(level.SectorIndex()));
    stream.WriteKeyword("SectorID", false);
    stream.WriteInt(level.SectorIndex());

    WriteLightSources(stream);
    for (const WindowPane& pane : level.Panes()) {
        stream.WriteNewLine();
        stream.WriteFloat(pane.Damage);
        stream.WriteByte(pane.Broken ? 1 : 0);
        WriteIdList(NoIds, stream);  // the pane's
        WriteIdList(NoIds, stream);  // the window's
    }
    stream.WriteNewLine();
    if (const LightManager* lights = CurrentLightManager()) lights->WriteLightStates(stream);
    stream.WriteNewLine();
    for (int door = 0; door < level.DoorCount(); ++door)
        stream.WriteByte(level.Door(door).Open ? 1 : 0);

    stream.WriteKeyword("BlockedDoorsInfo");
    for (int door = 0; door < level.DoorCount(); ++door)
        stream.WriteByte(level.Door(door).Locked ? 1 : 0);
    WriteSceneObjects(level, stream);
}

std::optional<LevelBlockWorld> ReadLevelBlockWorld(TextReader& reader) {
    if (!reader.TestKeyword("WorldName")) return std::nullopt;
    LevelBlockWorld world;
    world.Name = reader.ReadDelimited();
    if (reader.TestKeyword("SectorID")) world.Sector = reader.GetInt();
    std::string index = std::to_string(world.Sector);
    if (world.Sector >= 0 && std::string_view(world.Name).ends_with(index))
        world.Name.resize(world.Name.size() - index.size());
    return world;
}

bool ReadLevelState(TextReader& reader, Level& level) {
    ReadLightSources(reader);
    for (std::size_t pane = 0; pane < level.Panes().size(); ++pane) {
        float damage = reader.GetFloat();
        bool broken = reader.GetBool();
        ReadIdList(reader);
        ReadIdList(reader);
        level.SetPaneState(pane, damage, broken);
    }
    if (LightManager* lights = CurrentLightManager()) lights->ReadLightStates(reader);
    for (int door = 0; door < level.DoorCount(); ++door) {
        bool open = reader.GetBool();
        if (open != level.Door(door).Open) level.ToggleSwitch(door, false, false);
    }
    if (reader.TestKeyword("BlockedDoorsInfo")) {
        for (int door = 0; door < level.DoorCount(); ++door)
            level.SetDoorLocked(door, reader.GetBool());
    }
    if (!ReadSceneObjects(reader, level)) {
        LogMessage(LogLevel::Important, "The saved scene objects of {} are cut short",
                   level.Name());
        return false;
    }
    return true;
}

void WriteSmallCovers(TextStream& stream) {
    stream.WriteKeyword("SmallCovers");
    stream.WriteKeyword("MaxID", false);
    stream.WriteInt(0);
    stream.WriteKeyword("SCType", false);
    stream.WriteInt(0);
    stream.WriteKeyword("Count", false);
    stream.WriteInt(0);
}

bool ReadSmallCovers(TextReader& reader) {
    if (!reader.TestKeyword("SmallCovers")) return false;
    if (reader.TestKeyword("MaxID")) reader.GetInt();
    if (reader.TestKeyword("SCType")) reader.GetInt();
    reader.SkipKeyword("Count");
    int count = reader.GetInt();
    if (count == 0) return true;
    // The covers are passed over to the loose bodies that follow them: the level plays on
    // without them.
    LogMessage(LogLevel::Important, "{}: {} small covers are passed over; this game places none",
               reader.Name(), count);
    return reader.FindKeyword(NextBlockAfterSmallCovers, false);
}

}  // namespace w9
