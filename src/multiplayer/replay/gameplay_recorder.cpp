#include "multiplayer/replay/gameplay_recorder.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/files/package.h"
#include "core/files/text_stream.h"
#include "monster/actions/action_node.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "save/game/save_names.h"
#include "save/game_entry.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view RecordFolder = "Saves\\GamePlay\\";
constexpr std::string_view StartSaveName = "__temp__";
constexpr std::string_view StartSavePath = "Saves\\__temp__.nsv";
constexpr std::string_view StartPlaying = "Start_Playing";

std::optional<fs::path> WritableFile(std::string_view path) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return std::nullopt;
    return folder->WritePath(GamePath(path));
}

void RemoveFile(std::string_view path) {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return;
    if (std::optional<fs::path> file = folder->FindWritable(GamePath(path))) {
        std::error_code ignored;
        fs::remove(*file, ignored);
    }
}

// While a game is recorded outside a network game, the messages that the game builds come here.
class RecordingOutlet : public MessageOutlet {
public:
    void Send(const MessageNode&) override {}
    void SendToSide(int, const MessageNode&) override {}
    void Record(const MessageNode& node) override { Recorder().Append(PackMessageEvent(node)); }
};

RecordingOutlet LocalOutlet;
MessageOutlet* ReplacedOutlet = nullptr;
bool OutletInstalled = false;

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
    m_State = RecorderState::Recording;
    if (!IsMultiplayerGame() && !OutletInstalled) {
        ReplacedOutlet = InstallMessageOutlet(&LocalOutlet);
        OutletInstalled = true;
    }
    Append(PackStartMarker());
}

void GameplayRecorder::Stop(bool write) {
    if (OutletInstalled) {
        InstallMessageOutlet(ReplacedOutlet);
        ReplacedOutlet = nullptr;
        OutletInstalled = false;
    }
    if (m_State == RecorderState::Recording && write) WriteFiles();
    m_State = RecorderState::Idle;
    m_Position = 0.0f;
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

void GameplayRecorder::Update(float frameTime, float timeScale) {
    if (m_State != RecorderState::Recording) return;
    float step = frameTime * timeScale;
    if (!std::isfinite(step) || step < 0.0f) return;
    m_Position += step;
    m_Length += step;
    m_SinceLastEvent += step;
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
            RecordDescription(m_Name, m_Length, timer ? timer->FormatRealDate(false) : "");
        std::vector<std::uint8_t> events = WriteEventFile(m_Events);
        written =
            package.IsOpen() && package.AddEntry(base + ".evt", events) &&
            package.AddEntry(base + ".nsv", m_StartSave) &&
            package.AddEntry(base + ".dsc",
                             std::span(reinterpret_cast<const std::uint8_t*>(description.data()),
                                       description.size())) &&
            package.Commit();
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
    const GameTimer* timer = FindGameTimer();
    Recorder().Update(realFrameTime, timer ? timer->Velocity() : 1.0f);
}

// What the rest of the game asks of the recorder.

bool IsRecording() { return Recorder().State() == RecorderState::Recording; }
bool IsReplayPlaying() { return Recorder().State() == RecorderState::Playing; }
bool IsReplayPaused() { return Recorder().State() == RecorderState::Paused; }

void RecordPauseChange() {
    const PauseState* pause = FindPause();
    if (!pause || !IsRecording()) return;
    std::uint8_t flags = (pause->Pause() ? PauseFlagPause : 0) |
                         (pause->HardPause() ? PauseFlagHard : 0) |
                         (pause->AutoPause() ? PauseFlagAutomatic : 0);
    Recorder().Append(PackPauseEvent(flags));
}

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

void StopRecording() { Recorder().Stop(true); }

void FreeRecorderBuffers() {
    if (Recorder().State() == RecorderState::Idle) Recorder().Free();
}

}  // namespace w9
