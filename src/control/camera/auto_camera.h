// The automatic camera of the tactical fight: the one queue of events and its rules, worked once
// per frame of the main HUD. The current event shows as a shortcut on the HUD and, when its time
// comes, selects its mercenary and flies the camera to it; events with a shortcut also put small
// icons beside the mercenary's portrait, which the player can click to be taken there.
#pragma once

#include <optional>

#include "control/camera/auto_camera_queue.h"
#include "core/math/vector.h"

namespace w9 {

class Monster;
class TextureResource;
class TextReader;
class TextStream;

// What the HUD's event shortcut shows for the current event; Shown is false when nothing.
struct AutoCameraShortcut {
    bool Shown = false;
    AutoCameraEvent Kind = AutoCameraEvent::ManualSelect;
    int Character = -1;
    float Distance = -1;
    int SquadNumber = 0;
};

// The queue of events with its rules, and the shortcut of the event being shown: a member of the
// world. Without one (a test that installs none) events are dropped and nothing is shown.
struct AutoCameraState {
    AutoCameraQueue Queue;
    AutoCameraShortcut Shortcut;
};
AutoCameraState* FindAutoCamera();

// Reads the rules from the file, "AutoCamera.cfg" when none is named; a missing file leaves every
// rule 0.
void LoadAutoCameraRules(const char* fileName = nullptr);
// Replaces "AutoCamera.cfg" with the rules; false (and logged) when the file could not be written.
bool WriteAutoCameraRules();
// At configuration load: an empty queue, the rules read, the automatic camera on.
void InitAutoCamera();
AutoCameraRecord* QueueAutoCameraEventAt(float delay, float wait, AutoCameraEvent kind,
                                         int character, int other, float duration,
                                         std::optional<Vector3> point);
bool HasAutoCameraEvent(AutoCameraEvent kind, std::optional<int> character);
void RemoveAutoCameraEvents(AutoCameraEvent kind, std::optional<int> character);
void RemoveAutoCameraEventsOf(int character);
void RemoveDuePausedAutoCameraEvents();
void ClearAutoCameraQueue();
void EnableAutoCamera();
void DisableAutoCamera();
void SaveAutoCameraQueue(TextStream& out);
void LoadAutoCameraQueue(TextReader& in);

// The event's selection and camera move; with shortcutOnly nothing is selected or moved.
void PerformAutoCameraEvent(AutoCameraRecord& event, bool shortcutOnly);
// The jump key and the link button: the current shortcut event is asked for, else the camera
// flies back to the remembered pose.
void JumpToAutoCameraEvent();
// A click on an event icon.
void RequestAutoCameraEvent(AutoCameraRecord& event);

// The icons of a character's shortcut events, right of its portrait (left, top, width in
// pixels).
void DrawAutoCameraShortcuts(const Monster& character, int portraitX, int portraitY,
                             int portraitWidth);
AutoCameraRecord* FindAutoCameraShortcutAt(int x, int y, const Monster& character, int portraitX,
                                           int portraitY, int portraitWidth);

const AutoCameraShortcut& CurrentAutoCameraShortcut();
// The picture of an event's kind, loaded on first use; null for none.
TextureResource* AutoCameraEventPicture(AutoCameraEvent kind);
// The sprite of a squad number 1 to 6, loaded on first use; null for other numbers.
TextureResource* AutoCameraSquadNumberPicture(int squadNumber);

}  // namespace w9
