// The rules of noticing: how long a viewer takes to notice a target from where it stands, how it
// looks and how lit the target is, how much faster a moving or busy target is noticed, and how
// quickly a watcher reacts to a character it has just noticed. Pure functions over small records.
#pragma once

#include <optional>

#include "core/math/vector.h"
#include "monster/actions/action_records.h"

namespace w9 {

// A time to notice that means the viewer cannot notice the target at all.
inline constexpr float CannotNotice = 1000000.0f;
// Longest time to notice; anything slower counts as cannot notice.
inline constexpr float LongestNoticeTime = 10.0f;

// The sight in the viewer's hands when it looks through optics.
struct ScopeSight {
    bool NotAScope = false;  // an attachment that is no scope, or a collimator
    int SightType = 0;       // 2 night sight
    float FieldOfView = 0;   // degrees
    float Range = 0;         // metres
    float LightThreshold = 0;
};

// What the detection time depends on. The viewer's fields are read only with HasViewer.
struct DetectionInput {
    Vector3 ViewerPoint;
    FireMode AimMode = FireMode::None;
    Vector3 ViewerOrientation;
    Vector3 TargetPoint;
    int TargetPose = 2;
    std::optional<ScopeSight> Scope;
    float TargetLight = 1;  // 0.2 .. 1, before night vision
    float TargetStealth = 0;
    std::optional<float> Sky;  // none without a sky
    bool HasViewer = false;
    float ViewerSight = 100;     // skill EYE
    float ViewerRangeScale = 1;  // third hearing/vision/camouflage factor
    bool ViewerHeadWounded = false;
    bool ViewerNightVision = false;
    bool ViewerIsLocal = false;
    bool Multiplayer = false;
};

// Seconds (0 .. 10 in steps of 0.5) until the viewer notices the target, or CannotNotice.
float ComputeDetectionTime(const DetectionInput& input);

// The stealth skill's stretch of a detection time; a stretched time above 10 cannot notice.
float ApplyStealthSkill(float time, int stealthSkill);

// How much faster a target in a pose class that moves in a move mode is noticed.
float MoveDetectionFactor(int poseClass, int moveMode);
// The HUD's visibility weight of a pose and move mode.
float PoseMoveVisibility(int pose, int moveMode);

// Seconds until a watcher at the distance reacts to a character it noticed, before its aim.
float WatcherReactionTime(float distance);

}  // namespace w9
