#include "menus/lineup_stage.h"

#include <algorithm>
#include <numbers>

namespace w9 {

namespace {

// Metres a second at which a candidate steps out of the row or back into it.
constexpr float WalkSpeed = 1.2f;
constexpr float NearPlane = 0.1f;

// A point of the room on the room's picture, in its pixels; false behind the camera.
bool ToTarget(const Vector3& point, const Matrix4& viewProjection, float& x, float& y) {
    Vector4 clip = Transform({point.X, point.Y, point.Z, 1}, viewProjection);
    if (clip.W < NearPlane) return false;
    x = (clip.X / clip.W + 1) * 0.5f * LineupStage::TargetWidth;
    y = (1 - clip.Y / clip.W) * 0.5f * LineupStage::TargetHeight;
    return true;
}

}  // namespace

LineupStage::LineupStage() {
    for (int i = 0; i < CandidateCount; ++i) m_Places[i] = RowPlace(i);
}

Vector3 LineupStage::RowPlace(int index) { return {static_cast<float>(index) - 2.5f, 0, 0.5f}; }

Vector3 LineupStage::FrontSpot(int index) {
    return {(static_cast<float>(index) - 2.5f) * 0.7f, 0, 1.5f};
}

Vector3 LineupStage::Eye(float distance) { return {0, LookAtHeight + 1, distance}; }

Matrix4 LineupStage::View(float distance) {
    return Matrix4::LookAtLH(Eye(distance), {0, LookAtHeight, 0}, {0, 1, 0});
}

Matrix4 LineupStage::Projection() {
    return Matrix4::PerspectiveFovLH(std::numbers::pi_v<float> / 4,
                                     static_cast<float>(TargetWidth) / TargetHeight, NearPlane,
                                     400.0f);
}

void LineupStage::Step(int chosen, float seconds) {
    float reach = WalkSpeed * std::max(0.0f, seconds);
    for (int i = 0; i < CandidateCount; ++i) {
        Vector3 goal = i == chosen ? FrontSpot(i) : RowPlace(i);
        Vector3 way = goal - m_Places[i];
        float length = Length(way);
        m_Places[i] = length <= reach ? goal : m_Places[i] + way * (reach / length);
    }
}

bool LineupStage::Easel(int index, float distance, const ScreenRect& area,
                        ScreenRect& easel) const {
    Matrix4 viewProjection = View(distance) * Projection();
    const Vector3& foot = m_Places[index];
    float footX = 0, footY = 0, topX = 0, topY = 0;
    if (!ToTarget(foot, viewProjection, footX, footY)) return false;
    if (!ToTarget(foot + Vector3{0, EaselHeight, 0}, viewProjection, topX, topY)) return false;
    float scaleX = (area.X1 - area.X0) / TargetWidth;
    float scaleY = (area.Y1 - area.Y0) / TargetHeight;
    float height = (footY - topY) * scaleY;
    float centre = area.X0 + (footX + topX) * 0.5f * scaleX;
    easel.X0 = centre - height / 4;
    easel.X1 = centre + height / 4;
    easel.Y0 = area.Y0 + topY * scaleY;
    easel.Y1 = easel.Y0 + height;
    return height > 0;
}

std::array<int, CandidateCount> LineupStage::DrawOrder() const {
    std::array<int, CandidateCount> order{};
    for (int i = 0; i < CandidateCount; ++i) order[i] = i;
    // The camera looks from +z: a smaller z stands farther.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_Places[a].Z < m_Places[b].Z; });
    return order;
}

int LineupStage::CandidateAt(float x, float y, float distance, const ScreenRect& area) const {
    std::array<int, CandidateCount> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        ScreenRect easel;
        if (Easel(*it, distance, area, easel) && easel.Contains(x, y)) return *it;
    }
    return -1;
}

}  // namespace w9
