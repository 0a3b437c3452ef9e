#include "level/nav/check_point.h"

#include <algorithm>

namespace w9 {

bool CheckPoint::HoldsCharacter(const Vector3& characterPosition, float poseScale) const {
    float reach = 0.8f * poseScale;
    return DistanceSquared(characterPosition, StandPoint(poseScale)) < reach * reach;
}

std::unique_ptr<CheckPoint> CheckPoint::Clone() const {
    auto copy = std::make_unique<CheckPoint>();
    copy->Id = Id;
    copy->Position = Position;
    copy->Axis[0] = Axis[0];
    copy->Axis[1] = Axis[1];
    copy->Flags[0] = Flags[0];
    copy->Flags[1] = Flags[1];
    copy->Occupancy = Occupancy;
    copy->Room = Room;
    copy->Ladder = Ladder;
    for (const auto& child : Children) copy->Children.push_back(child->Clone());
    return copy;
}

CheckPoint& CheckPointSet::Add(std::unique_ptr<CheckPoint> point) {
    m_Points.push_back(std::move(point));
    Index(*m_Points.back());
    return *m_Points.back();
}

void CheckPointSet::Index(CheckPoint& point) {
    if (point.Id >= 0) m_ById.try_emplace(point.Id, &point);
    for (const auto& child : point.Children) Index(*child);
}

const CheckPoint* CheckPointSet::FindById(std::int32_t id) const {
    auto found = m_ById.find(id);
    return found == m_ById.end() ? nullptr : found->second;
}

const CheckPoint* CheckPointSet::FindNearest(const Vector3& position, float scale,
                                             float radius) const {
    const CheckPoint* best = nullptr;
    float bestDistance = 0;
    for (const auto& point : m_Points) {
        float distance = DistanceSquared(position, point->StandPoint(scale));
        if (distance <= radius * radius && (!best || distance < bestDistance)) {
            bestDistance = distance;
            best = point.get();
        }
    }
    return best;
}

void CheckPointSet::CollectNear(const Vector3& position, float radius,
                                std::vector<const CheckPoint*>& list) const {
    for (const auto& point : m_Points) {
        if (DistanceSquared(position, point->Position) > radius * radius) continue;
        if (std::find(list.begin(), list.end(), point.get()) == list.end())
            list.push_back(point.get());
    }
}

}  // namespace w9
