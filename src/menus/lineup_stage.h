// Where the six candidates of the hero choice stand in the line-up room and where each shows on
// the screen: in a row until chosen, then a few steps forward to its own spot. Each candidate is
// shown by its portrait on an easel, a board that stands on the floor facing the camera.
#pragma once

#include <array>

#include "core/math/matrix.h"
#include "menus/character_creation.h"

namespace w9 {

// A rectangle on the screen, in pixels.
struct ScreenRect {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Contains(float x, float y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
};

class LineupStage {
public:
    // The room's picture: the camera draws into a target of this size.
    static constexpr int TargetWidth = 1024;
    static constexpr int TargetHeight = 512;
    static constexpr float LookAtHeight = 1.5f;
    // An easel is this tall (metres, floor to top) and half as wide; its board holds the
    // portrait in the part given by the easel picture's layout.
    static constexpr float EaselHeight = 1.8f;

    LineupStage();

    // A candidate's place in the row, and its spot in front when chosen.
    static Vector3 RowPlace(int index);
    static Vector3 FrontSpot(int index);
    static Vector3 Eye(float distance);
    static Matrix4 View(float distance);
    static Matrix4 Projection();

    // Walks every candidate towards where it belongs while the chosen one (-1 none) is chosen.
    void Step(int chosen, float seconds);
    const Vector3& Place(int index) const { return m_Places[index]; }

    // Where a candidate's easel shows in an area of the screen that the room's picture fills;
    // false when it stands behind the camera.
    bool Easel(int index, float distance, const ScreenRect& area, ScreenRect& easel) const;
    // The candidates from the farthest to the nearest, the order in which they are drawn.
    std::array<int, CandidateCount> DrawOrder() const;
    // The candidate whose easel lies under a point of the screen, the nearest first; -1 none.
    int CandidateAt(float x, float y, float distance, const ScreenRect& area) const;

private:
    std::array<Vector3, CandidateCount> m_Places;
};

}  // namespace w9
