#include "physics/body_lists.h"

#include <algorithm>

#include "core/base/installed.h"
#include "physics/body_world.h"
#include "physics/ground_object.h"

namespace w9 {

BodyLists* FindBodyLists() { return Installed<BodyLists>::Find(); }

PhysicsBody& GroundObjectList::Add(std::unique_ptr<PhysicsBody> body) {
    m_Bodies.push_back(std::move(body));
    return *m_Bodies.back();
}

std::unique_ptr<PhysicsBody> GroundObjectList::Remove(const PhysicsBody* body) {
    auto found =
        std::find_if(m_Bodies.begin(), m_Bodies.end(),
                     [&](const std::unique_ptr<PhysicsBody>& b) { return b.get() == body; });
    if (found == m_Bodies.end()) return nullptr;
    if (m_Walking) {
        // The walk goes on over the list; the body leaves it at the next purge.
        (*found)->RemoveMark = true;
        return nullptr;
    }
    std::unique_ptr<PhysicsBody> taken = std::move(*found);
    m_Bodies.erase(found);
    return taken;
}

void GroundObjectList::Clear() {
    if (m_Walking) {
        for (auto& body : m_Bodies) body->RemoveMark = true;
        return;
    }
    std::vector<std::unique_ptr<PhysicsBody>> gone = std::move(m_Bodies);
    m_Bodies.clear();
}

bool GroundObjectList::ExchangeBodies(std::vector<std::unique_ptr<PhysicsBody>>& bodies) {
    if (m_Walking) return false;
    m_Bodies.swap(bodies);
    return true;
}

void GroundObjectList::PurgeRemoved() {
    if (m_Walking) return;
    std::erase_if(m_Bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->RemoveMark; });
}

// Walks by index: a body may add bodies to the list it is walked in (a shard breaking a window),
// and removals only mark.
template <class Visit>
void GroundObjectList::Walk(Visit visit) {
    ++m_Walking;
    for (std::size_t i = 0; i < m_Bodies.size(); ++i) {
        PhysicsBody* body = m_Bodies[i].get();
        if (!body->RemoveMark) visit(*body);
    }
    --m_Walking;
}

void GroundObjectList::TickAll(float dt) {
    Walk([dt](PhysicsBody& body) { body.Tick(dt); });
}

void GroundObjectList::UpdatePhysicsAll(float dt) {
    Walk([dt](PhysicsBody& body) { body.UpdatePhysics(dt); });
}

void GroundObjectList::SettleAll() {
    Walk([](PhysicsBody& body) {
        if (body.Moving) body.Settle();
    });
}

PhysicsBody* GroundObjectList::FindById(std::int32_t id) const {
    for (const auto& body : m_Bodies)
        if (body->Id() == id) return body.get();
    return nullptr;
}

GroundObject* GroundObjectList::FindByItem(const Item* item) const {
    if (!item) return nullptr;
    for (const auto& body : m_Bodies)
        if (body->IsGroundObject()) {
            auto* object = static_cast<GroundObject*>(body.get());
            if (object->GetItem() == item) return object;
        }
    return nullptr;
}

void GroundObjectList::KeepAtMost(std::size_t count) {
    if (m_Walking) {
        std::size_t live = 0;
        for (auto it = m_Bodies.rbegin(); it != m_Bodies.rend(); ++it)
            if (!(*it)->RemoveMark && ++live > count) (*it)->RemoveMark = true;
        return;
    }
    if (m_Bodies.size() > count)
        m_Bodies.erase(m_Bodies.begin(),
                       m_Bodies.begin() + std::ptrdiff_t(m_Bodies.size() - count));
}

void AddDebrisBody(MonsterId thrower, std::unique_ptr<PhysicsBody> body, bool) {
    BodyLists* lists = FindBodyLists();
    // What a planned order would leave behind is not left: the plan only tries it out.
    if (!lists || !body || CurrentBodyWorld().IsSelectedControlled()) return;
    body->UncollidableActor = thrower;
    lists->Debris.Add(std::move(body));
    lists->Debris.KeepAtMost(MaxDebrisBodies);
}

void UpdateBodyPhysics(float gameFrameTime) {
    if (BodyLists* lists = FindBodyLists()) {
        lists->Debris.UpdatePhysicsAll(gameFrameTime);
        lists->GroundObjects.UpdatePhysicsAll(gameFrameTime);
        lists->PlacedCharges.UpdatePhysicsAll(gameFrameTime);
    }
}

void TickBodies(float gameFrameTime) {
    if (BodyLists* lists = FindBodyLists()) {
        lists->GroundObjects.TickAll(gameFrameTime);
        lists->PlacedCharges.TickAll(gameFrameTime);
    }
}

void TickDebris(float gameFrameTime) {
    if (BodyLists* lists = FindBodyLists()) lists->Debris.TickAll(gameFrameTime);
}

void PurgeRemovedBodies() {
    if (BodyLists* lists = FindBodyLists()) {
        lists->GroundObjects.PurgeRemoved();
        lists->PlacedCharges.PurgeRemoved();
        lists->Debris.PurgeRemoved();
    }
}

void ClearBodyLists() {
    if (BodyLists* lists = FindBodyLists()) {
        lists->HeldCarriers.clear();
        lists->GroundObjects.Clear();
        lists->PlacedCharges.Clear();
        lists->Debris.Clear();
    }
}

void ResetGroundItemStates() {
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    // After the jump nobody has looked for the items yet: each is looked for at its next tick.
    for (const auto& body : lists->GroundObjects.Bodies())
        if (body->IsGroundObject()) static_cast<GroundObject&>(*body).LookTimer = 0;
}

void SettleBodies() {
    if (BodyLists* lists = FindBodyLists()) {
        lists->GroundObjects.SettleAll();
        lists->Debris.SettleAll();
        lists->GroundObjects.PurgeRemoved();
        lists->Debris.PurgeRemoved();
    }
}

void ResetObjectIds() { SetNextGroundObjectId(0); }

}  // namespace w9
