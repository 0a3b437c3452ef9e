// The console's command of the game recorder: "rec" alone tells what the recorder does, "rec
// start [name]" records from here on, "rec stop" keeps the record, "rec play name" plays one and
// "rec render folder rate" writes the playback's pictures at that frame rate.
#include <optional>
#include <string>

#include "menus/console/console_commands.h"
#include "menus/console_window.h"
#include "multiplayer/replay/gameplay_recorder.h"

namespace w9 {
namespace {

using Words = std::span<const std::string>;

void Print(std::string_view text) {
    if (Console* console = FindConsole()) console->PrintLine(text);
}

std::string_view StateName(RecorderState state) {
    switch (state) {
        case RecorderState::Recording: return "Recording";
        case RecorderState::Playing: return "Playing";
        case RecorderState::Paused: return "Paused";
        case RecorderState::Idle: break;
    }
    return "None/Stopped";
}

void Rec(Words words) {
    GameplayRecorder& recorder = Recorder();
    if (words.size() < 2) {
        Print(std::string("Current recorder status - ") + std::string(StateName(recorder.State())));
        return;
    }
    const std::string& command = words[1];
    if (EqualsIgnoringCase(command, "start")) {
        if (recorder.State() != RecorderState::Idle) {
            Print("Gameplay recorder is already in use.");
            return;
        }
        std::string name = JoinConsoleWords(words, 2, "");
        recorder.SetName(name.empty() ? std::nullopt : std::optional<std::string_view>(name));
        recorder.StartRecording();
        Print("Recording started - " + recorder.Name());
    } else if (EqualsIgnoringCase(command, "stop")) {
        if (recorder.State() != RecorderState::Recording) {
            Print("Recording was not started.");
            return;
        }
        recorder.Stop(true);
        Print("Recording stopped.");
    } else if (EqualsIgnoringCase(command, "play")) {
        if (words.size() < 3) return Print("Usage: rec play <filename>");
        if (recorder.State() != RecorderState::Idle)
            return Print("Gameplay recorder is already in use.");
        std::string name = JoinConsoleWords(words, 2, "");
        recorder.SetName(name);
        if (recorder.Name() != name || !recorder.OpenRecording(true))
            Print("File '" + name + "' does not exist.");
    } else if (EqualsIgnoringCase(command, "render")) {
        std::optional<float> rate =
            words.size() == 4 ? ParseConsoleNumber<float>(words[3]) : std::nullopt;
        if (!rate || !(*rate >= 1) || !IsPlainRecordName(words[2]))
            return Print("Usage: rec render <directory name> <frame rate>");
        if (recorder.State() != RecorderState::Playing && recorder.State() != RecorderState::Paused)
            return Print("No recording is being played.");
        if (Console* console = FindConsole()) console->Hide();
        recorder.RenderFrames(words[2], *rate);
    } else if (EqualsIgnoringCase(command, "sound")) {
        Print("Compile project with SOUND_RECORDER #defined please.");
    } else {
        Print("Usage: rec <command> ...");
        Print("<command> - one of start, stop, play, render, sound");
    }
}

}  // namespace

void RegisterRecordCommands(Console& console) { console.RegisterCommand("Rec", Rec); }

}  // namespace w9
