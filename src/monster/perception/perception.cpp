#include "monster/perception/perception.h"

#include <algorithm>
#include <cmath>

#include "core/math/angles.h"
#include "items/container.h"
#include "items/item.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/animation/character_animation.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/detection.h"
#include "monster/perception/light_level.h"
#include "monster/perception/squad_member_table.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"
#include "scene/effects/placed_mines.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/sky/sky_system.h"

namespace w9 {

namespace {

constexpr std::uint32_t PointSightMask = trace_mask::Ground | trace_mask::Models;
constexpr std::uint32_t CharacterLineMask =
    trace_mask::Ground | trace_mask::Models | trace_mask::Unread16;
constexpr std::int32_t SightMode = 2;
// What stands between a point in the open and a body: the level's solid faces.
constexpr std::uint32_t BodyLineMask = trace_mask::Ground | trace_mask::Unread16;
constexpr float PointSightRaise = 0.1f;
constexpr float YawTolerance = 0.03f;
constexpr float ComputerSightReach = 20.0f;
constexpr float RecentlyWatchedReach = 3.0f;
constexpr float LostTargetShare = 0.2f;
constexpr float EntryLifetime = 3.0f;
constexpr float NeverLit = 1000000.0f;

const LevelGeometry* Geometry() {
    Level* level = CurrentLevel();
    return level ? &level->Geometry() : nullptr;
}

// A trace that meets something; no level meets nothing.
bool Blocked(const Vector3& from, const Vector3& to, std::uint32_t mask) {
    const LevelGeometry* geometry = Geometry();
    TraceResult hit;
    return geometry && geometry->TraceSegment(from, to, mask, SightMode, hit);
}

std::optional<Vector3> ModelPoint(const ModelInstance* model, StandardPoint which) {
    Vector3 place;
    if (model && model->Point(which) >= 0 && model->GetPointPosition(model->Point(which), place))
        return place;
    return std::nullopt;
}

int PoseClass(Pose pose) { return int(pose) % 3; }

// A side is its own friend.
bool IsFriend(int from, int to) { return from == to || SideRelation(from, to) == Relation::Friend; }

// The smallest time to notice over the viewers of sides friendly to the side.
float FriendlyNoticeTime(const VisibilityCache& cache, int side) {
    float least = CannotNotice;
    for (const SeeMeEntry& entry : cache.SeeMeInfo) {
        const Monster* viewer = FindMonsterById(entry.Viewer);
        if (viewer && IsFriend(side, viewer->SideIndex()))
            least = std::min(least, entry.TimeToNotice);
    }
    return least;
}

// How busy the head action makes the character, as a speed-up of noticing it.
float ActivityFactor(const Monster& target) {
    const ActionNode* head = target.Head();
    if (!head) return 1;
    switch (head->Kind()) {
        case ActionKind::Move:
        case ActionKind::Turn: {
            int animation = head->Is(ActionKind::Move) ? head->As<action::Move>()->Animation
                                                       : head->As<action::Turn>()->Animation;
            DecodedMotion motion = DecodeMoveAnimation(animation);
            return 2 * MoveDetectionFactor(PoseClass(motion.PoseValue), int(motion.Mode));
        }
        case ActionKind::FireAtCharacter:
        case ActionKind::Aim:
        case ActionKind::Reload: return 1.1f;
        case ActionKind::ThrowGrenade:
        case ActionKind::LaunchGrenade:
        case ActionKind::PickUp: return 2;
        default: return 1;
    }
}

std::optional<ScopeSight> SightOf(const Item* scope) {
    if (!scope) return std::nullopt;
    ScopeSight sight;
    sight.SightType = scope->Type().Firing.ScopeType;
    sight.NotAScope = sight.SightType == 1;
    const FiringData& firing = scope->Type().Firing;
    sight.FieldOfView = firing.FieldOfView;
    sight.Range = firing.SightRange;
    sight.LightThreshold = firing.SightLight;
    return sight;
}

std::optional<ScopeSight> ScopeOf(const Monster& viewer) {
    const Item* item = viewer.ItemInHand();
    return SightOf(item ? item->FindAttachment(AttachmentKind::Scope) : nullptr);
}

bool WearsFaceGear(const Monster& character) {
    ItemContainer* inventory = character.Inventory();
    Pocket* face = inventory ? inventory->FindPocket(PocketKind::Face) : nullptr;
    return face && !face->Empty();
}

// Worn goggles, or a night scope looked through.
bool UsesNightVision(const Monster& viewer) {
    return viewer.GetNightVisionDevice(false, true) != nullptr;
}

// What the viewer brings to a detection, whatever it looks at.
void FillViewer(DetectionInput& in, const Monster& viewer) {
    if (const SkySystem* sky = CurrentSky()) in.Sky = sky->Daylight();
    in.HasViewer = true;
    in.ViewerSight = float(viewer.Skills()[Skill::EYE]);
    in.ViewerRangeScale = viewer.HearVisCam[2];
    in.ViewerHeadWounded = viewer.Body().HeadWounded;
    in.ViewerIsLocal = viewer.IsLocalSide();
    in.Multiplayer = IsMultiplayerGame();
}

}  // namespace

SeeMeEntry* VisibilityCache::Find(MonsterId viewer) {
    for (SeeMeEntry& entry : SeeMeInfo)
        if (entry.Viewer == viewer) return &entry;
    return nullptr;
}

MonsterPerception::MonsterPerception() { m_LastSeen.fill(NotSeenForLong); }

void MonsterPerception::ForgetSightings() {
    m_SpottedBy.fill({});
    m_LastSeen.fill(0);
    m_Visibility.Clear();
}

Vector3 MonsterPerception::GetEyePoint() const {
    const Monster& self = SelfOf(*this);
    if (std::optional<Vector3> head = ModelPoint(self.Model(), StandardPoint::Head)) return *head;
    Vector3 eye = self.Position();
    eye.Y = self.HeadHeight();
    return eye;
}

float MonsterPerception::GetViewHalfAngle() const {
    const Monster& self = SelfOf(*this);
    bool face = WearsFaceGear(self);
    switch (self.GetEffectiveAimMode(false)) {
        case FireMode::RoughFire: return face ? 0.7853982f : 1.0995574f;
        case FireMode::AimFire: return 0.7853982f;
        case FireMode::AimOptFire: {
            std::optional<ScopeSight> scope = ScopeOf(self);
            if (!scope) return 0.05235988f;
            if (scope->NotAScope) return 0.7853982f;
            return scope->FieldOfView * 0.008726646f;
        }
        default: return face ? 0.7853982f : 1.4137167f;
    }
}

float MonsterPerception::GetFireHalfAngle() const {
    const Monster& self = SelfOf(*this);
    switch (self.GetEffectiveAimMode(false)) {
        case FireMode::RoughFire: return 1.0995574f;
        case FireMode::AimOptFire: return GetViewHalfAngle();
        case FireMode::AimFire: return 0.7853982f;
        default: return 1.4137167f;
    }
}

bool MonsterMotion::IsFacingPoint(const Vector3& point) const {
    const Monster& self = SelfOf(*this);
    Vector3 level{point.X, self.Position().Y, point.Z};
    return self.GetViewHalfAngle() > HeadingDeviation(self.Orientation(), self.Position(), level);
}

bool MonsterPerception::IsPointInSight(const Vector3& point, bool checkFacing) const {
    const Monster& self = SelfOf(*this);
    Vector3 eye = GetEyePoint();
    Vector3 to = point + Vector3{0, PointSightRaise, 0};
    if (Blocked(eye, to, PointSightMask)) return false;
    if (checkFacing && !self.IsFacingPoint(to)) return false;
    return IsSightClearOfSmoke(eye, to);
}

bool MonsterPerception::CanSee(const Monster& other) const {
    Vector3 eye = GetEyePoint();
    if (!Blocked(eye, other.Position() + other.CollisionBox().Centre(), CharacterLineMask))
        return true;
    return !Blocked(eye, other.GetEyePoint(), CharacterLineMask);
}

bool MonsterPerception::CanSee(const Vector3& point) const {
    const LevelGeometry* geometry = Geometry();
    if (!geometry) return true;
    const Monster& self = SelfOf(*this);
    TraceResult hit;
    if (!geometry->TraceSegment(point, self.GetAnchorPoint(), BodyLineMask, trace_mode::None, hit))
        return true;
    return !geometry->TraceSegment(point, GetEyePoint(), BodyLineMask, trace_mode::None, hit);
}

float MonsterPerception::GetStealth() const {
    const Monster& self = SelfOf(*this);
    return float(self.Skills()[Skill::CAM]) * 0.005f + self.HearVisCam[0] * 0.5f;
}

float MonsterPerception::GetConcealmentIndicator() const {
    const Monster& self = SelfOf(*this);
    float exposure =
        ActivityFactor(self) *
        PoseMoveVisibility(int(PoseClass(int(self.CurrentPose()))), int(self.CurWalkType()));
    if (exposure <= 0) return 1;  // a pose and gait that show nothing
    float camouflage = float(self.Skills()[Skill::CAM]) * 0.0035f + self.HearVisCam[0] * 0.35f;
    float dark = 1 - GetLightLevel() * (1 - camouflage);
    return std::clamp(0.1f / (exposure * exposure) + dark * dark, 0.0f, 1.0f);
}

float MonsterPerception::GetLightLevel() const {
    const Monster& self = SelfOf(*this);
    if (m_Visibility.LightDirty) {
        m_Visibility.StaticLight = ComputeLightLevel(self.Position());
        m_Visibility.LightDirty = false;
        m_Visibility.DynamicLight = -1;
    }
    // The moving lights are read at the middle of the body, every frame.
    constexpr float DynamicLightLift = 0.5f;
    if (m_Visibility.DynamicLight < 0)
        m_Visibility.DynamicLight =
            DynamicLightLevel(self.Position() + Vector3{0, DynamicLightLift, 0});
    return std::min(1.0f, m_Visibility.StaticLight + m_Visibility.DynamicLight);
}

float EstimateAimTime(const Monster& character, const Vector3& from, FireMode aimMode,
                      const Vector3& point, const Item* scope) {
    DetectionInput in;
    in.ViewerPoint = from;
    // Modes beyond the optics look like snap fire.
    in.AimMode = aimMode > FireMode::AimOptFire ? FireMode::SnapFire : aimMode;
    in.ViewerOrientation = character.Orientation();
    in.TargetPoint = point;
    in.Scope = SightOf(scope);
    // Someone standing at the point, in the point's own light.
    in.TargetLight = ComputeLightLevel(point);
    FillViewer(in, character);
    in.ViewerNightVision =
        in.AimMode == FireMode::AimOptFire && in.Scope && in.Scope->SightType == 2;
    return ComputeDetectionTime(in);
}

float MonsterPerception::DetectBy(const Monster& viewer, int pose) const {
    const Monster& self = SelfOf(*this);
    DetectionInput in;
    in.ViewerPoint = viewer.Position();
    in.AimMode = viewer.GetEffectiveAimMode(false);
    in.ViewerOrientation = viewer.Orientation();
    in.TargetPoint = self.Position();
    in.TargetPose = pose;
    in.Scope = ScopeOf(viewer);
    in.TargetLight = GetLightLevel();
    in.TargetStealth = GetStealth();
    FillViewer(in, viewer);
    in.ViewerNightVision = UsesNightVision(viewer);
    return ApplyStealthSkill(ComputeDetectionTime(in), self.Skills()[Skill::STH]);
}

void MonsterPerception::UpdateSeeMeEntry(const Monster& viewer) const {
    const Monster& self = SelfOf(*this);
    VisibilityCache& cache = m_Visibility;
    SeeMeEntry* entry = cache.Find(viewer.Id());
    if (entry) entry->Refreshed = true;
    if (!cache.SeeMeInfo.empty() && FriendlyNoticeTime(cache, viewer.SideIndex()) <= 0) {
        // A friend of the viewer has noticed the character already.
        if (!entry) return;
        if (self.IsLocalSide() &&
            SideRelation(self.SideIndex(), viewer.SideIndex()) == Relation::Neutral &&
            DetectBy(viewer, int(self.CurrentPose())) >= CannotNotice)
            entry->TimeToNotice = CannotNotice;
        return;
    }
    float time = DetectBy(viewer, int(self.CurrentPose()));
    if (time >= CannotNotice) {
        if (!entry) return;
        entry->TimeToNotice = CannotNotice;
    } else if (!entry) {
        cache.SeeMeInfo.insert(cache.SeeMeInfo.begin(), SeeMeEntry{viewer.Id(), time, 0, true});
    } else if (entry->TimeToNotice > time) {
        bool lost = entry->TimeToNotice == CannotNotice;
        bool near = Length(self.Position() - cache.MovedPosition) < RecentlyWatchedReach;
        entry->TimeToNotice = lost && near ? time * LostTargetShare : time;
    }
    cache.DetectionPose = int(self.CurrentPose());
    cache.DetectionMoveMode = int(self.CurWalkType());
    cache.LightPosition = self.Position();
}

void MonsterPerception::AddInstantSeeMeEntry(const Monster& target) const {
    if (IsMultiplayerGame() && CurrentNetworkRole() != NetworkRole::Server) return;
    const Monster& self = SelfOf(*this);
    VisibilityCache& cache = target.m_Visibility;
    cache.SeeMeInfo.insert(cache.SeeMeInfo.begin(), SeeMeEntry{self.Id(), 0, 0, true});
    cache.DetectionPose = int(target.CurrentPose());
    cache.DetectionMoveMode = int(target.CurWalkType());
    cache.LightPosition = target.Position();
}

void MonsterPerception::UpdateSeeMeInfo(float dt) {
    const Monster& self = SelfOf(*this);
    VisibilityCache& cache = m_Visibility;
    int pose = int(self.CurrentPose());
    bool lightValid = false;
    auto& entries = cache.SeeMeInfo;
    for (auto it = entries.begin(); it != entries.end();) {
        SeeMeEntry& entry = *it;
        const Monster* viewer = FindMonsterById(entry.Viewer);
        if (entry.TimeToNotice == CannotNotice || !viewer) {
            it = entries.erase(it);
            continue;
        }
        if (cache.StaticLight >= 0) lightValid = true;
        if (entry.Refreshed) {
            if (cache.DetectionPose != pose) {
                float before = DetectBy(*viewer, cache.DetectionPose);
                if (before >= CannotNotice) {
                    entry.TimeToNotice = CannotNotice;
                } else if (before > 0) {
                    float share = std::min(1.0f, entry.TimeToNotice / before);
                    float now = DetectBy(*viewer, pose);
                    entry.TimeToNotice = now >= CannotNotice ? CannotNotice : share * now;
                }
            }
            if (entry.TimeToNotice < CannotNotice) entry.TimeToNotice -= dt * ActivityFactor(self);
            entry.Unrefreshed = 0;
            entry.Refreshed = false;
        } else {
            entry.Unrefreshed += dt;
            if (entry.Unrefreshed > EntryLifetime) {
                it = entries.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (!lightValid) {
        cache.LightDirty = true;
    } else if (!(self.Position() == cache.LightPosition)) {
        cache.LightDirty = true;
        cache.LightPosition = cache.MovedPosition = self.Position();
    } else {
        cache.LightDirty = false;
    }
    if (pose != cache.DetectionPose) {
        cache.DetectionPose = pose;
        cache.DetectionMoveMode = int(self.CurWalkType());
    }
    cache.DynamicLight = -1;
}

void UpdatePerception() {
    float dt = GameFrameTime();
    for (Monster* member : CharactersInSideOrder())
        if (member->HasSide()) member->UpdateSeeMeInfo(dt);
    StepPlacedMines(dt);
}

bool MonsterPerception::CheckSight(const Monster& target, bool wantNoticed, bool& blocked,
                                   bool fromWeapon, bool checkFits) const {
    const Monster& self = SelfOf(*this);
    blocked = true;
    if (self.IsDead() || &target == &self) return false;
    blocked = false;
    MonsterRegistry* registry = Characters();
    SightPairRecord* record =
        registry ? registry->SightPairs().Find(self.BodyId(), target.BodyId()) : nullptr;
    bool weapon = fromWeapon && self.HasModel();
    Vector3 from = weapon ? self.GetWeaponPoint() : GetEyePoint();
    Vector3 to = target.GetEyePoint();
    int selfSide = self.SideIndex(), targetSide = target.SideIndex();
    Relation relation = SideRelation(selfSide, targetSide);
    bool computer = self.IsComputerSide();
    bool controlled = self.IsControlled();

    if (!record) {
        if (Blocked(from, to, CharacterLineMask) || (!weapon && !IsSightClearOfSmoke(from, to))) {
            blocked = true;
            return false;
        }
        return !wantNoticed || self.IsFacingPoint(target.Position());
    }

    int poseClass = PoseClass(self.CurrentPose());
    Vector3& storedFrom = weapon ? record->WeaponFrom[std::size_t(poseClass)] : record->EyeFrom;
    Vector3& storedTo = weapon ? record->WeaponTo : record->EyeTo;
    bool& storedBlocked =
        weapon ? record->WeaponBlocked[std::size_t(poseClass)] : record->EyeBlocked;
    float tolerance;
    if (relation == Relation::Enemy)
        tolerance = computer && target.IsComputerSide() ? 1.0f : 0.1f;
    else
        tolerance = selfSide != targetSide && computer && target.IsComputerSide() ? 20.0f : 1.0f;
    auto near = [&](const Vector3& a, const Vector3& b) {
        return std::abs(a.X - b.X) < tolerance && std::abs(a.Y - b.Y) < tolerance &&
               std::abs(a.Z - b.Z) < tolerance;
    };
    bool valid = controlled ||
                 (near(from, storedFrom) && near(to, storedTo) &&
                  (computer || std::abs(record->FacingYaw - target.Heading()) <= YawTolerance));
    if (valid) {
        if (storedBlocked) {
            blocked = true;
            record->SmokeCloudHint = -1;
            return false;
        }
    } else {
        record->FacingYaw = CannotNotice;
        storedFrom = from;
        storedTo = to;
        storedBlocked = false;
        if (Blocked(from, to, CharacterLineMask)) {
            bool clear = false;
            float distance = Length(self.Position() - target.Position());
            if (target.AiDoNotCheckVisByHandTime > 0 ||
                (computer && distance >= ComputerSightReach)) {
                clear = false;
            } else {
                if (!computer && (target.IsIncapacitated() || target.CurrentPose() == Pose::Lay)) {
                    Vector3 top = target.Position() + target.CollisionBox().Centre();
                    top.Y = target.Position().Y + target.CollisionBox().Max.Y;
                    clear = !Blocked(from, top, CharacterLineMask);
                }
                if (!clear && relation == Relation::Enemy) {
                    clear = !Blocked(from, target.GetHandPoint(), CharacterLineMask);
                    if (!clear && !computer) {
                        std::optional<Vector3> left =
                            ModelPoint(target.Model(), StandardPoint::LeftHand);
                        clear = left && !Blocked(from, *left, CharacterLineMask);
                    }
                }
            }
            if (!clear) {
                blocked = storedBlocked = true;
                record->SmokeCloudHint = -1;
                return false;
            }
        }
    }
    if (checkFits) {
        Monster& viewer = const_cast<Monster&>(self);
        viewer.UpdatePoseBoxFromBones();
        if (!viewer.CanStandAt(self.Position(), false)) {
            storedBlocked = blocked = true;
            return false;
        }
    }
    if (!weapon && !IsSightClearOfSmoke(from, to)) {
        blocked = true;
        return false;
    }
    if (record->FacingYaw != self.Heading() && !controlled) {
        record->FacingYaw = self.Heading();
        Vector3 level{target.Position().X, self.Position().Y, target.Position().Z};
        record->Facing =
            GetViewHalfAngle() > HeadingDeviation(self.Orientation(), self.Position(), level);
    }
    if (record->Facing) {
        target.UpdateSeeMeEntry(self);
    } else {
        blocked = false;
        if (wantNoticed) return false;
        if (!controlled) target.UpdateSeeMeEntry(self);
    }
    record->SmokeCloudHint = -1;
    blocked = false;
    if (!wantNoticed) return true;
    return FriendlyNoticeTime(target.m_Visibility, selfSide) <= 0;
}

bool MonsterPerception::SeesCharacter(const Monster& other, bool wantNoticed) const {
    bool blocked = false;
    return CheckSight(other, wantNoticed, blocked, false, false);
}

bool MonsterPerception::CheckFireLine(const Monster& other, bool wantNoticed,
                                      bool checkFits) const {
    bool blocked = false;
    return CheckSight(other, wantNoticed, blocked, true, checkFits);
}

bool MonsterPerception::SeesNoEnemy() const {
    const Monster& self = SelfOf(*this);
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() || member == &self) continue;
        if (SideRelation(self.SideIndex(), member->SideIndex()) != Relation::Enemy) continue;
        if (SeesCharacter(*member, true)) return false;
    }
    return true;
}

Monster* MonsterPerception::SpotNewEnemy() {
    std::vector<MonsterId> candidates;
    int local = LocalSideIndex();
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() || SideRelation(local, member->SideIndex()) != Relation::Enemy)
            continue;
        if (SeesCharacter(*member, true)) candidates.push_back(member->Id());
    }
    // The first look only learns what is in sight: only enemies noticed later are new.
    if (!m_SpottedEnemiesStarted) {
        m_SpottedEnemiesStarted = true;
        for (MonsterId id : candidates) m_SpottedEnemies.push_back({id, 0});
        return nullptr;
    }
    constexpr float InSight = 1.0f;
    constexpr float Forgotten = -1.0f;  // seconds out of sight before an enemy is new again
    for (MonsterId id : candidates) {
        auto known = std::find_if(m_SpottedEnemies.begin(), m_SpottedEnemies.end(),
                                  [&](const SpottedEnemy& enemy) { return enemy.Id == id; });
        if (known != m_SpottedEnemies.end()) {
            known->Timer = InSight;
            continue;
        }
        m_SpottedEnemies.push_back({id, InSight});
        return FindMonsterById(id);
    }
    float dt = GameFrameTime();
    std::erase_if(m_SpottedEnemies, [&](SpottedEnemy& enemy) {
        if (enemy.Timer == InSight) {
            enemy.Timer = 0;
            return false;
        }
        enemy.Timer -= dt;
        return enemy.Timer < Forgotten;
    });
    return nullptr;
}

bool MonsterPerception::IsAimedAt(const Vector3& point, bool raisedOnly) const {
    const Monster& self = SelfOf(*this);
    if (raisedOnly && !self.WeaponRaised()) return false;
    Vector3 direction = Normalize(self.AimPoint() - self.Position()) * 300.0f;
    SegmentDistance along = DistanceToSegment(point, self.Position(), direction);
    if (along.T <= 0.001f) return false;
    Vector3 closest = self.Position() + direction * along.T;
    if (std::abs(closest.Y - point.Y) >= 4) return false;
    float dx = closest.X - point.X, dz = closest.Z - point.Z;
    return dx * dx + dz * dz < 1;
}

const Monster* MonsterPerception::FindFriendlySpotter(const Monster& target) const {
    const Monster& self = SelfOf(*this);
    for (int side = 0; side < SideCount() && side < MaxSides; ++side) {
        if (!target.m_SpottedBy[std::size_t(side)] || !IsFriend(side, self.SideIndex())) continue;
        if (const Monster* spotter = FindMonsterById(target.m_SpottedBy[std::size_t(side)]))
            return spotter;
    }
    return nullptr;
}

bool MonsterPerception::IsSeenByFriendOf(int side) const {
    for (int i = 0; i < SideCount() && i < MaxSides; ++i)
        if (m_SpottedBy[std::size_t(i)] && IsFriend(i, side) &&
            FindMonsterById(m_SpottedBy[std::size_t(i)]))
            return true;
    return false;
}

Monster* MonsterPerception::FindEnemySighting() const {
    const Monster& self = SelfOf(*this);
    for (int i = 0; i < SideCount() && i < MaxSides; ++i) {
        if (!m_SpottedBy[std::size_t(i)] || SideRelation(i, self.SideIndex()) != Relation::Enemy)
            continue;
        if (Monster* spotter = FindMonsterById(m_SpottedBy[std::size_t(i)])) return spotter;
    }
    return nullptr;
}

Monster* MonsterPerception::FindSeenEnemyOfPlayer() const {
    int local = LocalSideIndex();
    if (local < 0) return nullptr;
    for (int i = 0; i < SideCount() && i < MaxSides; ++i) {
        if (!m_SpottedBy[std::size_t(i)] || !IsFriend(i, local)) continue;
        if (Monster* spotter = FindMonsterById(m_SpottedBy[std::size_t(i)])) return spotter;
    }
    return nullptr;
}

float MonsterPerception::AwarenessOf(int side) const {
    if (side < 0 || side >= MaxSides) return NotSeenForLong;
    return m_LastSeen[std::size_t(side)];
}

}  // namespace w9
