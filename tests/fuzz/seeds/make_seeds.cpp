// vestrel-fuzz-seeds <baked game folder> <seed folder>: sorts the baked starter data into one
// folder of seeds for each fuzz target. Loose files go by their kind; package pairs become the
// two-part inputs of the package, model and level targets, and their entries the seeds of the
// entry readers. Seeds are kept small, since the fuzzer mutates them whole: a big file is left
// out, and a level is cut down to a few of its pieces.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/package_archive.h"
#include "core/files/package_reader.h"
#include "core/files/package_writer.h"
#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "fuzz/support/character_world.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/quiet_host.h"
#include "fuzz/support/running_game.h"
#include "fuzz/support/saved_items.h"
#include "level/format/level_index.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/actor/actor_type.h"
#include "monster/actions/action_packing.h"
#include "monster/combat/shot_record.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_node.h"
#include "multiplayer/network_game.h"
#include "multiplayer/player_record.h"
#include "multiplayer/replay/camera_records.h"
#include "multiplayer/replay/recorded_events.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/side_table.h"
#include "render/overlay/glyph_atlas.h"
#include "save/game/save_package.h"
#include "save/game_entry.h"
#include "save/records/character_record.h"
#include "scene/effects/throw_record.h"
#include "scene/light_maps/baked_light_sources.h"
#include "scene/light_maps/light_map_composer.h"
#include "script/script_engine.h"

namespace fs = std::filesystem;
using namespace w9;

namespace {

constexpr std::size_t MaxSeedBytes = 256 * 1024;
constexpr std::size_t LevelPieces = 6;
constexpr std::size_t MarkPoints = 12;
// The largest entry that a cut-down level keeps.
constexpr std::size_t SmallEntryBytes = 16 * 1024;
// A whole save of the village is larger than the other seeds.
constexpr std::size_t MaxSaveBytes = 1024 * 1024;
// Frames that the village plays before its second save, with the hero on the north patrol's way.
constexpr int PlayedBeforeSave = 900;

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class SeedFolder {
public:
    explicit SeedFolder(fs::path root) : m_Root(std::move(root)) {}

    void Add(const std::string& target, std::span<const std::uint8_t> bytes,
             std::size_t limit = MaxSeedBytes) {
        if (bytes.size() > limit) {
            fmt::print(stderr, "{}: a seed of {} bytes left out\n", target, bytes.size());
            return;
        }
        fs::path folder = m_Root / target;
        fs::create_directories(folder);
        int number = m_Counts[target]++;
        if (WriteFileReplacing(folder / fmt::format("{:05}", number), bytes)) std::abort();
    }
    void AddText(const std::string& target, std::string_view text) {
        Add(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    const std::map<std::string, int>& Counts() const { return m_Counts; }

private:
    fs::path m_Root;
    std::map<std::string, int> m_Counts;
};

// The target that reads a loose file of this name, or none.
std::string TargetOfFile(const fs::path& file) {
    std::string extension = Lower(file.extension().string());
    std::string name = Lower(file.filename().string());
    if (extension == ".tga" || extension == ".bmp" || extension == ".jpg" || extension == ".png")
        return "picture";
    if (extension == ".wav") return "wave";
    if (extension == ".w9s") return "scenario";
    if (extension == ".x" || extension == ".act") return "x_file";
    if (name == "config.w9c") return "settings";
    if (name == "keys.cfg") return "key_bindings";
    if (name == "autocamera.cfg") return "camera_rules";
    if (name == "outro") return "outro";
    if (name == "credits.ini") return "credits";
    if (name == "fastload.w9h") return "load_counts";
    if (name == "actiongraph.sav" || extension == ".as") return "action_graph_text";
    if (extension == ".ini" || extension == ".txt" || extension == ".w9b" || extension == ".ifl" ||
        extension == ".cfg" || extension == ".def" || extension == ".grf" || extension.empty())
        return "text_reader";
    return {};
}

// The target that reads a package entry of this name, or none.
std::string TargetOfEntry(std::string_view name) {
    std::string lower = Lower(std::string(name));
    if (lower.starts_with("mat_") && lower.ends_with(".bin")) return "mesh_chain";
    if (lower == Lower(std::string(LevelIndexEntry))) return "level_index";
    if (lower == Lower(std::string(LevelMarksEntry))) return "level_marks";
    if (lower.ends_with(".x") || lower.ends_with(".act")) return "x_file";
    if (lower.ends_with(".fnt")) return "glyph_cache";
    if (lower.ends_with(".att") || lower.ends_with(".inf") || lower.ends_with(".sc"))
        return "text_reader";
    return {};
}

void AddPair(SeedFolder& seeds, const std::string& target, const fs::path& data,
             const fs::path& index) {
    auto dataBytes = ReadFileBytes(data);
    auto indexBytes = ReadFileBytes(index);
    if (!dataBytes || !indexBytes) return;
    seeds.Add(target, fuzz::JoinParts({*indexBytes, *dataBytes}));
}

// The words of a line of the text dialect, up to its comment.
std::vector<std::string_view> Words(std::string_view line) {
    line = line.substr(0, line.find("//"));
    std::vector<std::string_view> words;
    while (!line.empty()) {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        std::size_t end = std::min(line.find_first_of(" \t\r"), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// A level's check points cut down to the first few top-level points with their children, and the
// edges between them.
std::string SmallMarks(std::string_view marks) {
    std::string small;
    std::vector<std::string> ids;
    int children = 0;
    while (!marks.empty()) {
        std::size_t end = std::min(marks.find('\n'), marks.size());
        std::string_view line = marks.substr(0, end);
        marks.remove_prefix(std::min(end + 1, marks.size()));
        std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        bool keep = false;
        if (words[0] == "Point" && words.size() > 2) {
            if (children > 0) {
                --children;
                keep = ids.size() <= MarkPoints;
            } else if (ids.size() < MarkPoints) {
                ids.emplace_back(words[1]);
                children = std::atoi(std::string(words.back()).c_str());
                keep = true;
            } else {
                ids.emplace_back();  // past the kept points: their children are dropped too
                children = std::atoi(std::string(words.back()).c_str());
            }
        } else if (words[0] == "Edge" && words.size() > 2) {
            auto kept = [&](std::string_view id) { return std::ranges::count(ids, id) > 0; };
            keep = kept(words[1]) && kept(words[2]);
        }
        if (keep) small.append(line).append("\n");
    }
    return small;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A level's baked light for the light-map target: its sources, its planes and the blend files
// of its first light map at the fifth time slot, each cut to its first few kilobytes (a blend
// file cut short leaves the rest of the texels to the ambient light).
void AddLevelLight(SeedFolder& seeds, PackageReader& package) {
    constexpr std::size_t KeptBytes = 4096;
    constexpr int Slot = 5;
    std::vector<std::vector<std::uint8_t>> parts;
    for (const std::string& name :
         {std::string("Torch.ini"), std::string("LMPInfo"), SunBlendName(Slot, 0),
          MoonBlendName(Slot, 0), LightBlendName(FirstLampSource, 0)}) {
        std::vector<std::uint8_t> bytes =
            package.ReadEntry(name).value_or(std::vector<std::uint8_t>{});
        if (bytes.size() > KeptBytes) bytes.resize(KeptBytes);
        parts.push_back(std::move(bytes));
    }
    if (parts[0].empty() && parts[1].empty()) return;
    std::vector<std::span<const std::uint8_t>> spans(parts.begin(), parts.end());
    std::vector<std::uint8_t> seed{0};
    std::vector<std::uint8_t> joined = fuzz::JoinParts(spans);
    seed.insert(seed.end(), joined.begin(), joined.end());
    seeds.Add("light_maps", seed);
}

// A level cut down to a few of its smaller pieces (and the doors, windows and switches among
// them), with a few of its check points, its objects and its other small entries, under the name
// the level target loads it by.
void AddSmallLevel(SeedFolder& seeds, PackageReader& package, const fs::path& scratch) {
    auto indexBytes = package.ReadEntry(LevelIndexEntry);
    if (!indexBytes) return;
    TextReader text = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(indexBytes->data()), indexBytes->size()));
    LevelIndex index;
    if (auto error = ReadLevelIndex(text, index)) {
        fmt::print(stderr, "a level's index is refused: {}\n", error->Text());
        return;
    }
    std::string sceneEntry;
    for (const OldPackageEntry& entry : package.Entries())
        if (Lower(entry.Name).ends_with(".sc")) sceneEntry = entry.Name;

    // The pieces kept, by their new numbers; -1 for a piece left out.
    std::vector<std::int32_t> pieceNumbers(index.Pieces.size(), -1);
    std::vector<LevelPieceRecord> pieces;
    for (std::size_t p = 0; p < index.Pieces.size() && pieces.size() < LevelPieces; ++p) {
        const OldPackageEntry* chain = package.FindEntry(PieceChainEntry(index.Pieces[p].Name));
        if (!chain || chain->UnpackedSize > SmallEntryBytes) continue;
        pieceNumbers[p] = std::int32_t(pieces.size());
        pieces.push_back(index.Pieces[p]);
    }
    auto renumber = [&](std::int32_t piece) {
        return piece >= 0 && std::size_t(piece) < pieceNumbers.size() ? pieceNumbers[piece] : -1;
    };
    index.Pieces = std::move(pieces);
    std::vector<std::int32_t> doorNumbers;
    std::vector<LevelDoorRecord> doors;
    for (LevelDoorRecord door : index.Doors) {
        door.Piece = renumber(door.Piece);
        doorNumbers.push_back(door.Piece < 0 ? -1 : std::int32_t(doors.size()));
        if (door.Piece >= 0) doors.push_back(door);
    }
    index.Doors = std::move(doors);
    for (std::int32_t& window : index.Windows) window = renumber(window);
    std::erase(index.Windows, -1);
    for (LevelSwitchRecord& wallSwitch : index.Switches) {
        std::int32_t door = wallSwitch.Door;
        wallSwitch.Door =
            door >= 0 && std::size_t(door) < doorNumbers.size() ? doorNumbers[door] : -1;
    }

    PackageWriter writer;
    writer.Add(LevelIndexEntry, WriteLevelIndex(index));
    for (const LevelPieceRecord& piece : index.Pieces) {
        std::string entry = PieceChainEntry(piece.Name);
        if (auto bytes = package.ReadEntry(entry)) writer.Add(entry, *bytes);
    }
    if (auto marks = package.ReadEntry(LevelMarksEntry)) {
        std::string small = SmallMarks(
            std::string_view(reinterpret_cast<const char*>(marks->data()), marks->size()));
        seeds.Add("level_marks", AsBytes(small));
        writer.Add(LevelMarksEntry, AsBytes(small));
    }
    for (const OldPackageEntry& entry : package.Entries()) {
        if (entry.Name == LevelIndexEntry || entry.Name == LevelMarksEntry ||
            TargetOfEntry(entry.Name) == "mesh_chain")
            continue;
        if (entry.UnpackedSize > SmallEntryBytes) continue;
        auto bytes = package.ReadEntry(entry);
        if (!bytes) continue;
        writer.Add(entry.Name == sceneEntry ? SceneObjectEntry("Fuzz") : entry.Name, *bytes);
    }
    fs::path data = scratch / "Small.w9p";
    if (auto error = writer.Write(data)) {
        fmt::print(stderr, "a small level cannot be written: {}\n", error->Text());
        return;
    }
    AddPair(seeds, "level_package", data, scratch / "Small.w9i");
}

void AddPackageEntries(SeedFolder& seeds, PackageReader& package) {
    for (const OldPackageEntry& entry : package.Entries()) {
        std::string target = TargetOfEntry(entry.Name);
        if (target.empty() || entry.UnpackedSize > MaxSeedBytes) continue;
        if (auto bytes = package.ReadEntry(entry)) seeds.Add(target, *bytes);
    }
}

// Each clip with its header entry beside it: the clip read plainly and as the snap pose, the
// header read alone, all for a skeleton of any size.
void AddClips(SeedFolder& seeds, PackageReader& package) {
    for (const OldPackageEntry& entry : package.Entries()) {
        std::string header = entry.Name + std::string(actor_entries::ClipHeaderSuffix);
        if (!package.HasEntry(header) || entry.UnpackedSize > 64 * 1024) continue;
        auto bytes = package.ReadEntry(entry);
        auto headerBytes = package.ReadEntry(header);
        if (!bytes || !headerBytes) continue;
        for (std::uint8_t options : {0, 2}) {
            std::vector<std::uint8_t> input{options, 255};
            input.insert(input.end(), bytes->begin(), bytes->end());
            seeds.Add("animation_clip", input);
        }
        std::vector<std::uint8_t> input{1, 255};
        input.insert(input.end(), headerBytes->begin(), headerBytes->end());
        seeds.Add("animation_clip", input);
    }
}

// A single-file package made of a few small baked files, as the game writes one.
void AddArchive(SeedFolder& seeds, const std::vector<fs::path>& files, const fs::path& scratch) {
    fs::path file = scratch / "seed.w9r";
    fs::remove(file);
    {
        PackageArchive archive(file, true);
        int added = 0;
        for (const fs::path& source : files) {
            if (added == 4 || fs::file_size(source) > 4096) continue;
            if (archive.AddFile(source.filename().string(), source)) ++added;
        }
        if (!archive.Commit()) return;
    }
    if (auto bytes = ReadFileBytes(file)) seeds.Add("package_archive", *bytes);
}

void AddQuestProgram(SeedFolder& seeds, const fs::path& gen) {
    std::vector<std::vector<std::uint8_t>> parts;
    for (const char* extension : {".gen", ".cht", ".rht", ".pht", ".txt"}) {
        fs::path part = gen;
        part.replace_extension(extension);
        parts.push_back(ReadFileBytes(part).value_or(std::vector<std::uint8_t>{}));
    }
    std::vector<std::span<const std::uint8_t>> program(parts.begin(), parts.end());
    seeds.Add("script_program", fuzz::JoinParts(program));

    // The state of the program after its start-up, saved in both forms.
    ScriptProgramFiles files{gen.stem().string(), parts[0], parts[3], parts[4], parts[1], parts[2]};
    fuzz::QuietHost host;
    Random random(1);
    ScriptEngine engine(host, random);
    if (engine.LoadProgram(files, true)) {
        ByteWriter binary;
        engine.SaveScriptState(binary);
        program.push_back(binary.Data());
        seeds.Add("script_state", fuzz::JoinParts(program));
        TextStream text = TextStream::Deferred();
        engine.SaveScriptState(text);
        std::string_view written = text.Text();
        program.back() =
            std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
        seeds.Add("script_state", fuzz::JoinParts(program));
    }
    // The text part is a scrambled data file.
    seeds.Add("scrambler", parts[4]);
}

// The records that peers and saves carry, packed by the game's own writers.
void AddRecords(SeedFolder& seeds) {
    ByteWriter batch;
    for (MessageKind kind : {MessageKind::PlayerJoined, MessageKind::SideTable,
                             MessageKind::GameOptions, MessageKind::SessionLost})
        MessageNode::Make(kind).Pack(batch);
    seeds.Add("message_batch", batch.Data());

    // Batches as the transports carry them: the lobby's traffic, and a match's.
    Installed<SideManager> sides;
    sides->AddPlayerSide(5, "Player");
    OutgoingBatch lobby;
    lobby.Add(BuildSideTableMessage(*sides));
    lobby.Add(BuildChatMessage("ready?", false));
    MessageNode role = MessageNode::Make(MessageKind::SettingRequest);
    role.Payload = {0, 1, 2, 0, 0, 0};
    lobby.Add(role);
    lobby.Add(BuildForwardMessage(MessageNode::Make(MessageKind::SideReady), 0));
    lobby.Add(MessageNode::Make(MessageKind::SideReady));
    seeds.Add("wire_batch", lobby.Bytes());
    OutgoingBatch match;
    match.Add(MessageNode::Make(MessageKind::GameStart));
    match.Add(BuildPauseRequestMessage(PauseKind::Pause, true));
    match.Add(BuildActionTimeSyncMessage(1, 2, 0.5f));
    match.Add(BuildActionRefMessage(MessageKind::ActionCancelled, 1, 2));
    match.Add(BuildActionRefMessage(MessageKind::ActionFinished, 1, 2));
    ByteWriter share;
    share.U8(1);
    share.U8(0);
    share.F32(2.0f);
    match.Add(*BuildCharacterCommandMessage(PauseShareMessage, share.Data()));
    seeds.Add("wire_batch", match.Bytes());

    HostInfo host;
    host.HostName = "Host";
    std::vector<std::uint8_t> room(host.PackedSize());
    room.resize(host.Pack(room));
    seeds.Add("host_info", room);

    for (int kind : {0, 1}) {
        ByteWriter record;
        record.U8(std::uint8_t(kind));
        if (kind == 1) {
            ShotRecord{}.Pack(record);
        } else {
            ImpactRecord{}.Pack(record);
        }
        seeds.Add("combat_records", record.Data());
    }

    // Two small font records: an 8 x 4 atlas with one glyph's cell, of every pixel code.
    ByteWriter font;
    for (int slot = 0; slot < 2; ++slot) {
        GlyphCacheRecord record;
        record.Width = 8;
        record.Height = 4;
        record.Cells['A' - FirstGlyphCode] = {3 + slot, 4};
        record.Pixels.resize(std::size_t(record.Width * record.Height));
        for (std::size_t i = 0; i < record.Pixels.size(); ++i)
            record.Pixels[i] = {AtlasCode(i % 3), std::uint8_t(i * 8)};
        WriteGlyphCacheRecord(record, font);
    }
    seeds.Add("glyph_cache", font.Data());

    ByteWriter action;
    PackActionNode(action, ActionNode{});
    seeds.Add("action_node", action.Data());
    seeds.Add("throw_record", PackThrowRecord(ThrowRecord{}));

    // A game record with an event of every type.
    const ScriptValue arguments[] = {ScriptValue(3), ScriptValue("Fuzz")};
    std::vector<RecordedEvent> events;
    for (std::vector<std::uint8_t> packed :
         {PackStartMarker(), PackMessageEvent(MessageNode::Make(MessageKind::GameStart)),
          PackCursorEvent(320, 240), PackActionStartedEvent(2, ActionNode{}),
          PackActionEndedEvent(2), PackActionsFinishedEvent(2), PackPauseEvent(PauseFlagPause),
          PackScriptCallEvent(7, 12, arguments), PackPositionEvent(2, {1, 0, -3})})
        events.push_back({0.25f, std::move(packed)});
    seeds.Add("event_file", WriteEventFile(events));

    // Its camera path: a start, a walk up the lane turning round past the half turn, and a
    // sample at the same moment as the one before it.
    std::list<CameraRecord> camera;
    camera.push_back({{{0, 12, -30}, {0.6f, 0, 0}}, 0});
    camera.push_back({{{2, 10, -20}, {0.5f, 3.0f, 0}}, 1.0f});
    camera.push_back({{{4, 10, -10}, {0.5f, -3.0f, 0.1f}}, 0.5f});
    camera.push_back({{{4, 9, -10}, {0.4f, -3.0f, 0}}, 0});
    seeds.Add("camera_path", PackCameraRecords(camera));
}

// A wounded soldier sitting with orders queued, as a save writes him: the whole record read
// plainly and read basic (first byte 0 or 1).
void AddCharacterRecord(SeedFolder& seeds) {
    fuzz::CharacterWorld world;
    Monster& soldier = world.Registry->Create({3, 0.5f, -7}, "soldier.act", true);
    soldier.SetOrientation({0, 1.25f, 0});
    soldier.SetSideIndex(2);
    soldier.SetName("Hollis");
    soldier.SetPoseNow(Pose::Sit, MoveMode::Creep);
    soldier.Body().ApplyWound(4, 1, BodyPart::LeftArm, 10, 2);
    soldier.SetAimPoint({9, 1.5f, 2});
    soldier.WeaponAdoptationList = {{3, 40}, {1, 12}};
    soldier.Actions().push_back(ActionNode{action::SetPose{Pose::Stand, MoveMode::Run}});
    soldier.Actions().push_back(
        ActionNode{action::Move{int(Anim::WalkStand), 0, {}}, {3, 0.5f, -7}, {6, 0.5f, -7}, 2});
    TextStream out = TextStream::Deferred();
    WriteMonsterRecord(soldier, out, true);
    for (std::uint8_t basic : {0, 1}) {
        std::string input(1, char(basic));
        input += out.Text();
        seeds.AddText("character_record", input);
    }
}

// An inventory as a save writes it.
void AddItemRecord(SeedFolder& seeds) {
    fuzz::SavedItemTypes types;
    TextStream out = TextStream::Deferred();
    WriteContainerRecord(types.Inventory(), 5, out);
    seeds.AddText("item_record", out.Text());
}

// The item list with each of the info files over it.
void AddItemTables(SeedFolder& seeds, const fs::path& baked) {
    fs::path folder = baked / "INI" / "Items";
    auto list = ReadFileBytes(folder / "Items");
    if (!list) return;
    for (const char* info :
         {"WeaponInfo", "ClipInfo", "AmmoInfo", "AddonInfo", "ArmourInfo", "ItemInfo", "MineInfo"})
        if (auto bytes = ReadFileBytes(folder / info))
            seeds.Add("item_tables", fuzz::JoinParts({*list, *bytes}));
}

// The world file, the route graph and the attack and defend places, unscrambled, as the
// strategic world target's three parts.
void AddStrategicWorld(SeedFolder& seeds, const fs::path& baked) {
    fs::path folder = baked / "WorldINI";
    std::vector<std::vector<std::uint8_t>> files;
    for (const char* name : {"World.ini", "TerrainPaths.grf", "AttackDefendPlaces.ini"}) {
        auto bytes = ReadFileBytes(folder / name);
        if (!bytes) return;
        ScrambleBuffer(*bytes, DataFileKey);
        files.push_back(std::move(*bytes));
    }
    seeds.Add("strategic_world", fuzz::JoinParts({files[0], files[1], files[2]}));
}

// The campaign's village saved as it starts, and again once the north patrol has met the hero
// on its way, each as the whole-save target's three parts.
void AddWholeSaves(SeedFolder& seeds, const fs::path& baked, const fs::path& scratch) {
    fuzz::RunningGame game(baked, scratch / "game");
    if (!game.StartCampaign()) {
        std::fputs("the campaign did not start: no whole-save seeds\n", stderr);
        return;
    }
    auto addSave = [&](const std::string& name) {
        if (!SaveGame(name, SaveKind::Player)) return;
        std::optional<SaveContents> save = ReadSavePackage(std::string(SaveFolder) + name + ".nsv");
        if (!save) return;
        seeds.Add(
            "whole_save",
            fuzz::JoinParts({AsBytes(save->Main), AsBytes(save->Description), save->ScriptState}),
            MaxSaveBytes);
    };
    addSave("Start");
    if (Monster* hero = MainSelectedCharacter()) {
        constexpr std::uint32_t GroundMask = 0x409F;
        TraceResult hit;
        if (CurrentLevel()->TraceSegment({31, 30, 20}, {31, -30, 20}, GroundMask, 0, hit))
            hero->SetPosition(hit.Point);
    }
    game.Frames(PlayedBeforeSave);
    addSave("Met");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vestrel-fuzz-seeds <baked game folder> <seed folder>\n", stderr);
        return 2;
    }
    fs::path baked = argv[1];
    fs::path out = argv[2];
    fs::remove_all(out);
    fs::create_directories(out / ".scratch");
    SeedFolder seeds(out);
    // The game runs first and alone: the other seeds install parts of the world of their own.
    AddWholeSaves(seeds, baked, out / ".scratch");

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(baked))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        std::string extension = Lower(file.extension().string());
        if (extension == ".w9p") {
            fs::path index = fs::path(file).replace_extension(".w9i");
            if (!fs::exists(index)) continue;
            PackageReader package(file, index);
            if (!package.IsOpen()) continue;
            std::string folder = Lower(file.parent_path().filename().string());
            if (package.HasEntry(LevelIndexEntry)) {
                AddSmallLevel(seeds, package, out / ".scratch");
                AddLevelLight(seeds, package);
            } else if (folder == "monsters") {
                AddPair(seeds, "actor", file, index);
                AddClips(seeds, package);
            }
            if (fs::file_size(file) <= MaxSeedBytes) AddPair(seeds, "package_pair", file, index);
            AddPackageEntries(seeds, package);
            continue;
        }
        if (extension == ".gen") AddQuestProgram(seeds, file);
        std::string target = TargetOfFile(file);
        if (target.empty()) continue;
        auto bytes = ReadFileBytes(file);
        if (!bytes) continue;
        seeds.Add(target, *bytes);
        // A character file's first byte chooses a group block (1) or one character (0).
        if (Lower(file.parent_path().string()).find("actorsini") != std::string::npos &&
            extension == ".ini") {
            for (std::uint8_t group : {0, 1}) {
                std::vector<std::uint8_t> input{group};
                input.insert(input.end(), bytes->begin(), bytes->end());
                seeds.Add("character_file", input);
            }
        }
        // The sprite target's first byte chooses a frame list (1) or a description (0).
        if (extension == ".w9b" || extension == ".ifl") {
            bytes->insert(bytes->begin(), extension == ".ifl" ? 1 : 0);
            seeds.Add("sprite", *bytes);
        }
    }
    AddArchive(seeds, files, out / ".scratch");
    AddRecords(seeds);
    AddCharacterRecord(seeds);
    AddItemRecord(seeds);
    AddItemTables(seeds, baked);
    AddStrategicWorld(seeds, baked);
    fs::remove_all(out / ".scratch");
    for (const auto& [target, count] : seeds.Counts()) fmt::print("{}: {} seeds\n", target, count);
    return 0;
}
