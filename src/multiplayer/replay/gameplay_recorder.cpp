#include "multiplayer/replay/gameplay_recorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/files/package.h"
#include "core/files/text_stream.h"
#include "core/settings/local_strings.h"
#include "gui/gui_window.h"
#include "gui/message_box.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/actions/action_node.h"
#include "monster/allegiance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_node.h"
#include "multiplayer/network_game.h"
#include "multiplayer/replay/event_playback.h"
#include "multiplayer/side_manager.h"
#include "save/game/save_names.h"
#include "save/game_entry.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view RecordFolder = "Saves\\GamePlay\\";
constexpr std::string_view StartSaveName = "__temp__";
constexpr std::string_view StartSavePath = "Saves\\__temp__.nsv";
constexpr std::string_view StartPlaying = "Start_Playing";
// An event is due once the playback has reached its time, within the rounding of a sum of frame
// times. The recorder's step comes before the world's in a frame, so the events that a frame's
// world step made are played before the same world step of the playback.
constexpr float DueTolerance = 1e-4f;
// A seek runs frames of at most this many seconds.
constexpr float LongestSeekFrame = 5.0f;
// The speed of the world once a playback has run out.
constexpr float AfterPlaybackSpeed = 0.2f;
constexpr std::string_view UnplacedRecordTitle = "Gameplay";
constexpr int RecordRenderedText = 951;
constexpr unsigned FriendLabel = 0xFF00FF00u;
constexpr unsigned EnemyLabel = 0xFFFF0000u;

std::string RecordPath(std::string_view name, std::string_view extension) {
    return std::string(RecordFolder) + std::string(name) + std::string(extension);
}

void SetTimeScale(float scale) {
    if (GameTimer* timer = FindGameTimer()) timer->SetVelocity(scale);
}

// What a record holds for playback, each part checked.
struct RecordContents {
    std::vector<std::uint8_t> StartSave;
    std::vector<RecordedEvent> Events;
    std::list<CameraRecord> Camera;
};

void RefuseRecord(std::string_view name, const std::string& why) {
    LogMessage(LogLevel::Important, "Replay: the record \"{}\" cannot be played: {}", name, why);
}

// A camera path saved from the replay panel lies beside the package and is taken in place of the
// one inside it.
std::optional<std::vector<std::uint8_t>> CameraPathBytes(Package& package,
                                                         const std::string& entry) {
    GameFolder* folder = GameFolder::Current();
    if (folder && folder->FindFile(GamePath(entry))) return ReadGameFile(GamePath(entry));
    if (!package.HasEntry(entry)) return std::vector<std::uint8_t>{};
    return package.ReadEntry(entry);
}

std::optional<RecordContents> ReadRecord(std::string_view name) {
    std::string packagePath = RecordPath(name, ".rsv");
    GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->FindFile(GamePath(packagePath)) : std::nullopt;
    if (!file) {
        RefuseRecord(name, packagePath + " does not exist");
        return std::nullopt;
    }
    Package package(*file);
    if (!package.IsOpen()) {
        RefuseRecord(name, packagePath + " is not a package");
        return std::nullopt;
    }
    RecordContents contents;
    std::string eventsEntry = RecordPath(name, ".evt");
    std::string cameraEntry = RecordPath(name, ".rcm");
    std::optional<std::vector<std::uint8_t>> startSave =
        package.ReadEntry(RecordPath(name, ".nsv"));
    std::optional<std::vector<std::uint8_t>> events = package.ReadEntry(eventsEntry);
    std::optional<std::vector<std::uint8_t>> camera = CameraPathBytes(package, cameraEntry);
    if (!startSave || startSave->empty() || !events || !camera) {
        RefuseRecord(name, packagePath + " lacks its start save, events or camera path");
        return std::nullopt;
    }
    EventFileResult read = ReadEventFile(*events, eventsEntry);
    if (read.Error) {
        RefuseRecord(name, read.Error->Text());
        return std::nullopt;
    }
    CameraRecordsResult path = UnpackCameraRecords(*camera, cameraEntry);
    if (path.Error) {
        RefuseRecord(name, path.Error->Text());
        return std::nullopt;
    }
    contents.StartSave = std::move(*startSave);
    contents.Events = std::move(read.Events);
    contents.Camera = std::move(path.Records);
    return contents;
}

std::optional<fs::path> WritableFile(std::string_view path) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return std::nullopt;
    return folder->WritePath(GamePath(path));
}

// The title that the load window lists: a numbered record is named for the sector it was made
// in, or "Gameplay" outside a level or the strategic world.
std::string TitleOf(std::string_view name) {
    if (!name.starts_with('0')) return std::string(name);
    const Level* level = CurrentLevel();
    const StratWorld* world = StrategicWorld();
    const StratSector* sector = world && level ? world->Sector(level->SectorIndex()) : nullptr;
    if (!sector) return std::string(UnplacedRecordTitle);
    return !sector->DisplayName.empty() ? sector->DisplayName
           : !sector->Name.empty()      ? sector->Name
                                        : std::string(UnplacedRecordTitle);
}

// In the playback of a network match every man of another side carries his side's name, red
// for the enemies of the side that recorded it and green for the others.
void LabelOtherSides() {
    const SideManager* sides = Sides();
    MonsterRegistry* characters = Characters();
    if (!sides || !characters) return;
    int local = sides->LocalSide();
    for (MonsterId id : characters->Ids()) {
        Monster* character = characters->Find(id);
        if (!character || !character->HasSide() || character->SideIndex() == local) continue;
        const MPSide* side = sides->Side(character->SideIndex());
        if (!side) continue;
        bool enemy = RelationBetweenSides(local, character->SideIndex()) == Relation::Enemy;
        character->RenderNameLabel(side->Player.PlayerName, enemy ? EnemyLabel : FriendLabel);
    }
}

void RemoveFile(std::string_view path) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return;
    if (std::optional<fs::path> file = folder->FindWritable(GamePath(path))) {
        std::error_code ignored;
        fs::remove(*file, ignored);
    }
}

}  // namespace

GameplayRecorder& Recorder() {
    static GameplayRecorder recorder;
    return recorder;
}

bool IsPlainRecordName(std::string_view name) {
    if (name.empty() || name.size() > 127 || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    }
    return true;
}

std::string RecordTitle(std::string_view title, float length) {
    int minutes = static_cast<int>(length * 0.016666668f);
    int seconds = static_cast<int>(length) % 60;
    return fmt::format("{} [{}.{:02}]", title, minutes, seconds);
}

std::string RecordDescription(std::string_view title, float length, std::string_view date) {
    TextStream out = TextStream::Deferred();
    out.WriteKeyword("Save");
    out.WriteQuoted(RecordTitle(title, length));
    out.WriteKeyword("Time");
    out.WriteQuoted(std::string(date));
    out.WriteKeyword("Money");
    out.WriteInt(0);
    return std::string(out.Text());
}

void GameplayRecorder::SetName(std::optional<std::string_view> name) {
    if (name && IsPlainRecordName(*name)) {
        m_Name = std::string(*name);
        return;
    }
    if (name) LogMessage(LogLevel::Note, "Recorder: \"{}\" is not a name for a record", *name);
    std::string numbered = NextNumberedName(RecordFolder, "rsv");
    std::string_view plain = numbered;
    if (std::size_t slash = plain.find_last_of('\\'); slash != std::string_view::npos)
        plain.remove_prefix(slash + 1);
    if (std::size_t dot = plain.rfind('.'); dot != std::string_view::npos)
        plain = plain.substr(0, dot);
    m_Name = std::string(plain);
}

void GameplayRecorder::Free() {
    m_Events.clear();
    m_Events.shrink_to_fit();
    m_StartSave.clear();
    m_Camera.Clear();
    m_ShowAllAllowed = false;
}

void GameplayRecorder::StartRecording() {
    Free();
    if (SaveGame(std::string(StartSaveName), SaveKind::Player, StartPlaying)) {
        if (std::optional<fs::path> file = WritableFile(StartSavePath)) {
            {
                Package package(*file);
                package.RemoveEntry("Saves\\__temp__.dsc");
                package.RemoveEntry("Saves\\__temp__.w9q");
                package.Commit();
            }
            if (auto bytes = ReadFileBytes(*file)) m_StartSave = std::move(*bytes);
        }
        RemoveFile(StartSavePath);
    }
    m_Position = m_Length = m_SinceLastEvent = 0.0f;
    m_PlaybackSpeed = 1.0f;
    m_StepCharacter = -1;
    m_State = RecorderState::Recording;
    // Every action under way is recorded anew as it next runs.
    if (MonsterRegistry* characters = Characters()) {
        for (MonsterId id : characters->Ids())
            if (Monster* character = characters->Find(id)) character->RecordedAction.reset();
    }
    Append(PackStartMarker());
    // The loaded start save is held paused: the playback begins as the game ran.
    RecordPauseChange();
}

void GameplayRecorder::Stop(bool write) {
    if (m_State == RecorderState::Recording && write) {
        // A record plays for as long as it was recorded, not only up to its last event.
        Append(PackStartMarker());
        WriteFiles();
    }
    if (m_State == RecorderState::Playing || m_State == RecorderState::Paused) SetTimeScale(0);
    m_State = RecorderState::Idle;
    m_Position = 0.0f;
    m_StepCharacter = m_MarkedStep = -1;
    m_StepMessages.clear();
    m_HeldSteps.clear();
}

void GameplayRecorder::Append(std::vector<std::uint8_t> packed) {
    if (m_State != RecorderState::Recording) return;
    if (packed.empty() || packed.size() > MaxRecordedEventBytes) {
        LogMessage(LogLevel::Note, "Recorder: an event of {} bytes is not kept", packed.size());
        return;
    }
    if (!m_Events.empty()) m_Events.back().Delay = m_SinceLastEvent;
    m_SinceLastEvent = 0.0f;
    m_Events.push_back({0.0f, std::move(packed)});
}

void GameplayRecorder::AppendMessage(std::vector<std::uint8_t> packed) {
    if (m_State != RecorderState::Recording) return;
    if (m_StepCharacter != -1) Append(PackMadeInStepEvent(m_StepCharacter));
    Append(std::move(packed));
}

void GameplayRecorder::BeginCharacterStep(int character) {
    if (m_State == RecorderState::Recording) m_StepCharacter = character;
}

void GameplayRecorder::EndCharacterStep(int character) {
    m_StepCharacter = -1;
    // A held step belongs to its frame.
    std::erase_if(m_HeldSteps, [character](const auto& held) { return held.first == character; });
    if (m_State == RecorderState::Playing || m_State == RecorderState::Paused)
        PlayStepMessages(character);
}

std::optional<bool> GameplayRecorder::TakeHeldStep(int character) {
    auto held = std::find_if(m_HeldSteps.begin(), m_HeldSteps.end(),
                             [character](const auto& step) { return step.first == character; });
    if (held == m_HeldSteps.end()) return std::nullopt;
    bool answer = held->second;
    m_HeldSteps.erase(held);
    return answer;
}

void GameplayRecorder::PlayStepMessages(int character) {
    // Playing may stop the playback and free the events.
    for (std::size_t i = 0; i < m_StepMessages.size() && !m_Events.empty();) {
        if (character != -1 && m_StepMessages[i].first != character) {
            ++i;
            continue;
        }
        std::size_t event = m_StepMessages[i].second;
        m_StepMessages.erase(m_StepMessages.begin() + static_cast<std::ptrdiff_t>(i));
        if (event < m_Events.size()) PlayRecordedEvent(m_Events[event]);
    }
    if (m_Events.empty()) m_StepMessages.clear();
}

void GameplayRecorder::PlayNextEvent() {
    std::size_t index = m_CurrentEvent++;
    RecordedEvent& event = m_Events[index];
    m_NextEventDelay += event.Delay;
    if (event.Type() == RecordedEventType::MadeInStep) {
        std::optional<DecodedEvent> decoded = DecodeEvent(event.Bytes);
        m_MarkedStep = decoded ? decoded->Character : -1;
        return;
    }
    if (event.Type() == RecordedEventType::HeldStep) {
        if (std::optional<DecodedEvent> decoded = DecodeEvent(event.Bytes))
            m_HeldSteps.emplace_back(decoded->Character, decoded->Answer);
        return;
    }
    if (m_MarkedStep != -1 && event.Type() == RecordedEventType::Message) {
        m_StepMessages.emplace_back(m_MarkedStep, index);
        m_MarkedStep = -1;
        return;
    }
    m_MarkedStep = -1;
    PlayRecordedEvent(event);
}

void GameplayRecorder::MarkMessagesAfterSteps() {
    if (m_State == RecorderState::Recording) m_StepCharacter = AfterStepsMark;
}

void GameplayRecorder::PlayMessagesAfterSteps() {
    if (m_State == RecorderState::Playing || m_State == RecorderState::Paused)
        PlayStepMessages(AfterStepsMark);
}

std::optional<CameraPose> GameplayRecorder::Update(float frameTime, float timeScale,
                                                   std::optional<CameraPose> camera) {
    if (!std::isfinite(frameTime) || frameTime < 0.0f) return std::nullopt;
    if (m_State == RecorderState::Recording) {
        float step = frameTime * timeScale;
        if (!std::isfinite(step) || step < 0.0f) return std::nullopt;
        if (camera) m_Camera.Sample(*camera, step, m_Position == 0.0f, false);
        m_Position += step;
        m_Length += step;
        m_SinceLastEvent += step;
        m_StepCharacter = -1;
        return std::nullopt;
    }
    if (m_State != RecorderState::Playing) return std::nullopt;
    // The camera's path is timed in the record's seconds, as the events are.
    float step = frameTime * m_PlaybackSpeed;
    float cameraStep = step;
    PlayEvents(step, cameraStep);
    if (m_State != RecorderState::Playing) return std::nullopt;
    if (m_CurrentEvent >= m_Events.size()) {
        EndPlayback();
        return std::nullopt;
    }
    // Recording a new path, the camera is the player's to move.
    std::optional<CameraPose> pose =
        m_Camera.Advance(cameraStep, m_CameraEdit, m_CameraFollow && !m_CameraEdit);
    if (m_CameraEdit && camera) m_Camera.Sample(*camera, step, false, true);
    return pose;
}

void GameplayRecorder::PlayEvents(float step, float& cameraStep) {
    // Messages whose character made no step in the last frame (it left or died) come now.
    PlayStepMessages(-1);
    if (m_State != RecorderState::Playing) return;
    m_Position += step;
    m_NextEventDelay -= step;
    // An event may stop the playback (a lost level, the end of the game): the loop looks again
    // each time.
    auto playNext = [this] { PlayNextEvent(); };
    while (m_State == RecorderState::Playing && m_NextEventDelay < DueTolerance &&
           m_CurrentEvent < m_Events.size())
        playNext();
    if (!m_SkipPausedStretches) return;
    while (m_State == RecorderState::Playing && IsGamePaused() &&
           m_CurrentEvent < m_Events.size()) {
        float waited = std::max(m_NextEventDelay, 0.0f);
        m_Position += waited;
        cameraStep += waited;
        m_NextEventDelay -= waited;
        playNext();
    }
}

void GameplayRecorder::EndPlayback() {
    SetTimeScale(0);
    m_Position = 0.0f;
    m_State = RecorderState::Idle;
    SetTimeScale(AfterPlaybackSpeed);
    if (m_Autoplay) OpenRecording(true);
}

bool GameplayRecorder::OpenRecording(bool loadStartSave) {
    m_LoadingStartSave = loadStartSave;
    Free();
    m_Position = m_Length = m_SinceLastEvent = m_NextEventDelay = 0.0f;
    m_CurrentEvent = 0;
    std::optional<RecordContents> contents = ReadRecord(m_Name);
    if (!contents) {
        m_LoadingStartSave = false;
        return false;
    }
    if (!loadStartSave) {
        RemoveFile(StartSavePath);
        BeginPlayback(std::move(contents->Events), std::move(contents->Camera));
        return true;
    }
    // The start save is loaded as any save is, at the end of the frame step; the load comes back
    // here for the events.
    GameRequests* requests = FindGameRequests();
    if (std::optional<FileError> error =
            WriteGameFile(GamePath(StartSavePath), contents->StartSave);
        error || !requests || !requests->PostLoadGame(std::string(StartSaveName) + ".nsv")) {
        if (error) RefuseRecord(m_Name, error->Text());
        RemoveFile(StartSavePath);
        m_LoadingStartSave = false;
        return false;
    }
    return true;
}

void GameplayRecorder::BeginPlayback(std::vector<RecordedEvent> events,
                                     std::list<CameraRecord> camera) {
    m_LoadingStartSave = false;
    m_Events = std::move(events);
    m_Length = 0.0f;
    for (const RecordedEvent& event : m_Events) m_Length += event.Delay;
    m_Camera.SetRecords(std::move(camera));
    if (PauseState* pause = FindPause()) pause->SwitchAllOff();
    // What the characters were about to do comes from the record now.
    if (MonsterRegistry* characters = Characters()) {
        for (MonsterId id : characters->Ids())
            if (Monster* character = characters->Find(id))
                character->CancelActions(CancelScope::All);
    }
    if (m_LoadedGameMultiplayer) LabelOtherSides();
    m_CurrentEvent = 0;
    m_MarkedStep = -1;
    m_StepMessages.clear();
    m_HeldSteps.clear();
    m_Position = m_NextEventDelay = 0.0f;
    m_PlaybackSpeed = 1.0f;
    m_CameraEdit = false;
    m_CameraFollow = true;
    m_ShowAllAllowed = true;
    m_State = m_Autoplay ? RecorderState::Playing : RecorderState::Paused;
    // The strip is built on what the playback is now.
    SwitchScreen(ScreenId::ReplayPanel);
    // A looping playback shows the record alone.
    if (GuiWindow* panel = CurrentScreen(); panel && m_Autoplay) panel->SetHidden(true);
}

void GameplayRecorder::Play() {
    if (m_State != RecorderState::Idle) m_State = RecorderState::Playing;
}

void GameplayRecorder::Pause() {
    if (m_State != RecorderState::Idle) m_State = RecorderState::Paused;
}

void GameplayRecorder::SeekTo(float target) {
    GameTimer* timer = FindGameTimer();
    if (!timer || !std::isfinite(target)) return;
    RecorderState state = m_State;
    bool edit = m_CameraEdit;
    float speed = m_PlaybackSpeed;
    m_CameraEdit = false;
    m_State = RecorderState::Playing;
    m_PlaybackSpeed = 1.0f;
    // The frames end with the events too: a target at or past the end stops there.
    while (m_Position < target && m_State == RecorderState::Playing) {
        timer->OverrideNextFrameTime(std::min(target - m_Position, LongestSeekFrame));
        m_Seeking = true;
        RunFrame();
        m_Seeking = false;
    }
    if (m_State == RecorderState::Playing) m_State = state;
    m_CameraEdit = edit;
    m_PlaybackSpeed = speed;
}

int GameplayRecorder::RenderFrames(std::string_view folder, float framesPerSecond) {
    GameTimer* timer = FindGameTimer();
    GameDisplay* display = FindDisplay();
    if (!timer || !display || !IsPlainRecordName(folder) || !(framesPerSecond >= 1) ||
        !(m_State == RecorderState::Playing || m_State == RecorderState::Paused))
        return 0;
    if (PlayerController* controller = FindPlayerController()) controller->SetMouseLook(true);
    if (GuiWindow* panel = CurrentScreen(); panel && panel->Id() == int(ScreenId::ReplayPanel))
        panel->SetHidden(true);
    m_Autoplay = false;
    m_State = RecorderState::Playing;
    float step = 1.0f / framesPerSecond;
    // Every frame advances the playback, which ends with its events: the bound only guards a
    // record whose frames would not move it on.
    int most = static_cast<int>((m_Length - m_Position) * framesPerSecond) + 2;
    int frame = 0;
    while (m_State == RecorderState::Playing && frame < most) {
        timer->OverrideNextFrameTime(step);
        display->RequestScreenshot(false);
        RunFrame();
        std::string picture = fmt::format("{}\\{:06}.bmp", folder, frame);
        if (!display->WriteScreenshotBmp(GamePath(picture))) {
            LogMessage(LogLevel::Important, "Replay: the picture {} cannot be written", picture);
            break;
        }
        ++frame;
    }
    ShowMessageBox(GetLocalString(RecordRenderedText, "The recording was written."), BoxAnswer::Ok);
    return frame;
}

bool GameplayRecorder::SaveCameraRecords() {
    std::vector<std::uint8_t> bytes = PackCameraRecords(m_Camera.Records());
    if (std::optional<FileError> error =
            WriteGameFile(GamePath(RecordPath(m_Name, ".rcm")), bytes)) {
        LogMessage(LogLevel::Important, "Replay: the camera path is not saved: {}", error->Text());
        return false;
    }
    return true;
}

bool GameplayRecorder::WriteFiles() {
    std::string base = std::string(RecordFolder) + m_Name;
    std::optional<fs::path> target = WritableFile(base + ".rsv");
    if (!target || m_StartSave.empty()) {
        LogMessage(LogLevel::Important, "Recorder: the record \"{}\" cannot be written", m_Name);
        return false;
    }
    // Written beside and renamed into place: a failure leaves an older record as it was.
    fs::path beside = *target;
    beside += ".part";
    std::error_code ignored;
    fs::remove(beside, ignored);
    bool written = false;
    {
        Package package(beside, true);
        const GameTimer* timer = FindGameTimer();
        std::string description =
            RecordDescription(TitleOf(m_Name), m_Length, timer ? timer->FormatRealDate(false) : "");
        std::vector<std::uint8_t> events = WriteEventFile(m_Events);
        std::vector<std::uint8_t> camera = PackCameraRecords(m_Camera.Records());
        written =
            package.IsOpen() && package.AddEntry(base + ".evt", events) &&
            package.AddEntry(base + ".nsv", m_StartSave) &&
            package.AddEntry(base + ".dsc",
                             std::span(reinterpret_cast<const std::uint8_t*>(description.data()),
                                       description.size())) &&
            package.AddEntry(base + ".rcm", camera) && package.Commit();
    }
    if (written) {
        fs::rename(beside, *target, ignored);
        written = !ignored;
    }
    if (!written) {
        fs::remove(beside, ignored);
        LogMessage(LogLevel::Important, "Recorder: the record \"{}\" cannot be written", m_Name);
    }
    return written;
}

void UpdateRecorder(float realFrameTime) {
    GameplayRecorder& recorder = Recorder();
    const GameTimer* timer = FindGameTimer();
    // The recorder keeps the game's time: no frame counts longer than the clock lets one pass,
    // except the long frames of a seek.
    float frameTime =
        recorder.Seeking() ? realFrameTime : std::min(realFrameTime, LongestGameFrame);
    Camera* camera = FindCamera();
    std::optional<CameraPose> pose;
    if (camera) {
        const CameraAngles& angles = camera->Angles();
        pose = CameraPose{camera->Position(), {angles.Pitch, angles.Yaw, angles.Roll}};
    }
    std::optional<CameraPose> shown =
        recorder.Update(frameTime, timer ? timer->Velocity() : 1.0f, pose);
    if (!shown || !camera) return;
    DeleteCameraPath();
    camera->SetPosition(shown->Position, true);
    camera->SetAngles({shown->Angles.X, shown->Angles.Y, shown->Angles.Z});
    camera->MarkDirty();
    camera->BuildViewMatrix();
}

void ContinueRecordPlayback() {
    if (Recorder().LoadingStartSave()) Recorder().OpenRecording(false);
}

// What the rest of the game asks of the recorder.

bool IsRecording() { return Recorder().State() == RecorderState::Recording; }
bool IsReplayPlaying() { return Recorder().State() == RecorderState::Playing; }
bool IsReplayPaused() { return Recorder().State() == RecorderState::Paused; }
bool CameraFreeSimulation() { return Recorder().State() != RecorderState::Idle; }

void RecordPauseChange() {
    const PauseState* pause = FindPause();
    if (!pause || !IsRecording()) return;
    std::uint8_t flags = (pause->Pause() ? PauseFlagPause : 0) |
                         (pause->HardPause() ? PauseFlagHard : 0) |
                         (pause->AutoPause() ? PauseFlagAutomatic : 0);
    Recorder().Append(PackPauseEvent(flags));
}

void RecordSentMessage(const MessageNode& node) {
    if (IsRecording() && IsRecordedKind(node.Kind) && CurrentNetworkRole() != NetworkRole::Client)
        Recorder().AppendMessage(PackMessageEvent(node));
}

void RecordReceivedMessage(const MessageNode& node) {
    if (IsRecording() && IsRecordedKind(node.Kind))
        Recorder().AppendMessage(PackMessageEvent(node));
}

void MarkRecordedMessagesAfterSteps() { Recorder().MarkMessagesAfterSteps(); }

void PlayRecordedMessagesAfterSteps() { Recorder().PlayMessagesAfterSteps(); }

void BeginCharacterStepOfRecord(int character) { Recorder().BeginCharacterStep(character); }

void EndCharacterStepOfRecord(int character) { Recorder().EndCharacterStep(character); }

void RecordGameFunction(std::uint32_t seed, int code, std::span<const ScriptValue> arguments) {
    if (IsRecording()) Recorder().Append(PackScriptCallEvent(seed, code, arguments));
}

void RecordActionStarted(int character, const ActionNode& node) {
    if (IsRecording()) Recorder().Append(PackActionStartedEvent(character, node));
}

void RecordActionEnded(int character) {
    if (IsRecording()) Recorder().Append(PackActionEndedEvent(character));
}

void RecordActionsFinished(int character) {
    if (IsRecording()) Recorder().Append(PackActionsFinishedEvent(character));
}

void RecordCharacterPosition(int character, const Vector3& position) {
    if (IsRecording()) Recorder().Append(PackPositionEvent(character, position));
}

void RecordHeldStep(int character, bool answer) {
    if (IsRecording()) Recorder().Append(PackHeldStepEvent(character, answer));
}

void RecordMapStep(int character, float health, float energy, bool asleep) {
    if (IsRecording()) Recorder().Append(PackMapStepEvent(character, health, energy, asleep));
}

std::optional<bool> TakeReplayedHeldStep(int character) {
    return Recorder().TakeHeldStep(character);
}

std::int32_t TakeRecordedActionId() { return Recorder().TakeActionId(); }

bool ReplayDrivesCamera() {
    const GameplayRecorder& recorder = Recorder();
    return recorder.State() == RecorderState::Playing && recorder.CameraFollow() &&
           !recorder.CameraEdit() && !recorder.Camera().Records().empty();
}

float ReplayedVelocity() { return Recorder().PlaybackSpeed(); }

bool ReplayShowsAll() {
    const GameplayRecorder& recorder = Recorder();
    return recorder.ShowAll() && recorder.State() != RecorderState::Idle &&
           recorder.State() != RecorderState::Recording;
}

void StopRecording() { Recorder().Stop(true); }

void FreeRecorderBuffers() {
    if (Recorder().State() == RecorderState::Idle) Recorder().Free();
}

}  // namespace w9
