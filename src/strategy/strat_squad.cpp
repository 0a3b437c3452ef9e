#include "strategy/strat_squad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/math/random.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "level/loaded_levels.h"
#include "strategy/ai_manager.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "world/command_queue.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr float WalkStep = 0.01f;       // strategic time units per simulated step
constexpr int MaxWalkSteps = 1000000;   // a walk that gets nowhere ends here
constexpr float WaypointReach = 1.0f;   // world units
constexpr float FollowDistance = 3.0f;  // world units
constexpr float NoFightRadius = 55.0f;  // a town this near keeps the outlaws away
constexpr float SleepingAlertness = 5.0f;
constexpr float DeadTired = 5.0f;
constexpr float PassSupplyBase = 280.0f;          // supplies used per unit of bad going
constexpr float HearingFadeRate = 0.0000115741f;  // per strategic time unit
// The difficulty option under which walking the map does not tire the squad.
constexpr int NoTravelFatigueFlag = 6;

namespace text {
constexpr int TiredAskSleep = 504;
constexpr int Exhausted = 965;
constexpr int ExhaustedSecondKind = 966;
constexpr int Rested = 506;
constexpr int Ambushed = 502;
constexpr int FightAsk = 1058;
constexpr int LeaveHidden = 507;
constexpr int EnterNoted = 508;
constexpr int AtItsBorder = 1053;
}  // namespace text

StratSquadList& List() {
    StrategicGame* game = FindStrategicGame();
    if (!game) std::abort();
    return game->Squads;
}

GameType CurrentType() {
    GameMode* mode = FindGameMode();
    return mode ? mode->Type() : GameType::Campaign;
}

bool OnMapScreen() {
    GameMode* mode = FindGameMode();
    return mode && mode->Is(ScreenId::StrategicMap);
}

float RandomFightTimer(float share) { return (RandomUnit() + 1) * TimeRndFight() * share; }

bool TravelTires() {
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    return !complexity || !complexity->Flag(NoTravelFatigueFlag);
}

}  // namespace

SquadMembers& CurrentSquadMembers() { return List().Members ? *List().Members : List().Characters; }
void SetSquadMembers(SquadMembers* members) { List().Members = members; }

StratSquad::StratSquad(bool withMirror, float x, float y, float movingType)
    : MovingType(movingType) {
    Position = Destination = LongDestination = LastSavedPosition = Vector2{x, y};
    TimeToNextRandomFight = RandomFightTimer(0.5f);
    auto& taken = List().Taken;
    for (int id = 0; id < MaxStratSquads; ++id) {
        if (!taken[id]) {
            taken[id] = true;
            m_Id = id;
            break;
        }
    }
    UpdateStats();
    if (!withMirror) return;
    if (StratSide* side = PlayerStratSide()) MirrorSquad = side->AddSquad(x, y, MemberCount()).Id;
}

StratSquad::~StratSquad() {
    if (m_Id >= 0) List().Taken[m_Id] = false;
    if (List().Selected == m_Id) List().Selected = -1;
    if (MirrorSquad >= 0) {
        if (StratSide* side = PlayerStratSide()) {
            if (auto mirror = side->DetachSquad(MirrorSquad)) mirror->Removed = true;
        }
    }
}

bool StratSquad::HasMember(int member) const {
    return std::find(m_Members.begin(), m_Members.end(), member) != m_Members.end();
}

void StratSquad::AddMember(int member) {
    m_Members.insert(m_Members.begin(), member);
    m_MemberFlags.insert(m_MemberFlags.begin(), 0);
    UpdateMirror();
}

void StratSquad::AddMemberAtEnd(int member) {
    m_Members.push_back(member);
    m_MemberFlags.push_back(0);
    UpdateMirror();
}

void StratSquad::RemoveMember(int member) {
    auto found = std::find(m_Members.begin(), m_Members.end(), member);
    if (found == m_Members.end()) return;
    m_MemberFlags.erase(m_MemberFlags.begin() + (found - m_Members.begin()));
    m_Members.erase(found);
    UpdateMirror();
}

bool StratSquad::SelectedForTravel(int member) const {
    auto found = std::find(m_Members.begin(), m_Members.end(), member);
    return found != m_Members.end() && m_MemberFlags[found - m_Members.begin()] != 0;
}

void StratSquad::SetSelectedForTravel(int member, bool selected) {
    auto found = std::find(m_Members.begin(), m_Members.end(), member);
    if (found != m_Members.end()) m_MemberFlags[found - m_Members.begin()] = selected ? 1 : 0;
}

void StratSquad::TakeSavedId(int id) {
    auto& taken = List().Taken;
    if (m_Id >= 0) taken[m_Id] = false;
    if (List().Selected == m_Id) List().Selected = -1;
    if (id < 0 || id >= MaxStratSquads) {
        LogMessage(LogLevel::Note, "A saved squad has the id {}, outside 0 to {}", id,
                   MaxStratSquads - 1);
        id = -1;
    } else {
        if (taken[id]) LogMessage(LogLevel::Note, "Two saved squads have the id {}", id);
        taken[id] = true;
    }
    m_Id = id;
}

void StratSquad::UpdateMirror() {
    StratSide* side = PlayerStratSide();
    StratAISquad* mirror = side && MirrorSquad >= 0 ? side->FindSquad(MirrorSquad) : nullptr;
    if (!mirror) return;
    mirror->Strength = MemberCount();
    mirror->X = Position.X;
    mirror->Y = Position.Y;
    mirror->Alertness = CurAlertness;
}

void StratSquad::UpdateStats() {
    SquadMembers& members = CurrentSquadMembers();
    float stamina = 10000, dexterity = 10000, camouflage = 0, alertness = 0;
    for (int member : m_Members) {
        stamina = std::min(stamina, members.Skill(member, "STM"));
        dexterity = std::min(dexterity, members.Skill(member, "DXT"));
        camouflage = std::max(camouflage, members.Skill(member, "CAM"));
        float awake = members.Asleep(member)
                          ? SleepingAlertness
                          : (members.Skill(member, "CAM") + members.Skill(member, "EYE")) / 2;
        alertness = std::max(alertness, awake);
    }
    CurStamina = stamina;
    CurCamouflage = 0.75f * camouflage + 0.25f * dexterity;
    CurSpeed = 0.75f * stamina + 0.25f * dexterity;
    if (m_Car) {
        const CarType& car = m_Car->Type();
        CurSpeed = car.MaxSpeed;
        CurStamina = car.Stamina;
        alertness = std::min(alertness, car.Alertness);
        CurCamouflage = std::min(CurCamouflage, car.Camouflage);
    }
    CurSpeed *= 1 + SpeedMod;
    CurCamouflage *= 1 + CamouflageMod;
    CurStamina *= 1 + StaminaMod;
    if ((Sleeping || Waypoints.empty()) && AlertnessMod < 0) AlertnessMod = 0;
    CurAlertness = (1 + AlertnessMod) * alertness / 3;
}

void StratSquad::UpdateEnergy(float s) {
    SquadMembers& members = CurrentSquadMembers();
    if (m_Car && !HasMember(m_Car->Driver)) ChooseDriver();
    const bool driven = m_Car && HasMember(m_Car->Driver);
    bool working = !Sleeping && !Holding && !Waypoints.empty();
    bool anyTiredBefore = false;
    bool anySleptBefore = false;
    for (int member : m_Members) {
        anyTiredBefore |= members.Energy(member) <= members.MaxEnergy(member) / 3;
        anySleptBefore |= members.Asleep(member);
    }
    bool startSleep = false;
    bool askedTired = false;
    for (int member : m_Members) {
        float energy = members.Energy(member);
        float maximum = members.MaxEnergy(member);
        bool tired = energy <= maximum / 3;
        bool awake = !members.Asleep(member);
        const bool drives = m_Car && m_Car->Driver == member;
        if (working && (m_Car ? drives : awake)) {
            float loss =
                (1 - StaminaMod) * ((60 - members.Skill(member, "STM")) * 0.013333334f + 1) * 5 * s;
            if (tired) loss *= 0.2f;
            if (drives) loss *= 0.7f;
            if (TravelTires()) energy -= loss;
        } else {
            bool rests = members.Asleep(member) || driven;
            energy = std::min(maximum, energy + (rests ? 24 : 2.4f) * s);
        }
        float previous = members.Energy(member);
        members.SetEnergy(member, energy);
        if (!tired && energy <= maximum / 3 && drives) {
            ChooseDriver();
        } else if (!tired && energy <= maximum / 3 && !anyTiredBefore && !askedTired) {
            askedTired = true;
            if (AskPlayer(PromptKind::YesNo, text::TiredAskSleep, members.Name(member))) {
                startSleep = true;
            }
        }
        if (previous > DeadTired && energy <= DeadTired) {
            AskPlayer(PromptKind::Ok,
                      members.SecondModelKind(member) ? text::ExhaustedSecondKind : text::Exhausted,
                      members.Name(member));
            startSleep = true;
        }
        if (members.Asleep(member) && energy >= maximum) {
            members.SetEnergy(member, maximum);
            members.SetAsleep(member, false);
        }
    }
    if (startSleep) StartSleeping();
    bool anySleepsNow = std::any_of(m_Members.begin(), m_Members.end(),
                                    [&](int member) { return members.Asleep(member); });
    if (anySleptBefore && !anySleepsNow) {
        AskPlayer(PromptKind::Ok, text::Rested);
        EndSleeping();
    }
    float healing = 0;
    for (int member : m_Members) {
        float medicine = members.Skill(member, "MED");
        if (!members.Asleep(member) && medicine >= 50)
            healing = std::max(healing, medicine * 0.01f);
    }
    for (int member : m_Members) {
        members.SetHealth(member, std::min(members.MaxHealth(member),
                                           members.Health(member) + (healing + 0.1f) * s));
    }
}

Vector2 StratSquad::GetVelocity(Vector2 target, Vector2 current) const {
    Vector2 direction = target - current;
    float length = Length(direction);
    if (length <= 0) return {};
    direction = {direction.X / length, direction.Y / length};
    const StratWorld* world = StrategicWorld();
    float p = world ? world->Terrain().PassabilityAt(current.X, current.Y) : 0;
    if (m_Car) {
        // A car slows on rough ground and stops where it can no longer drive.
        float limit = m_Car->Type().PassabilityLimit;
        if (p < limit) {
            p = 0;
        } else if (p < 2 * limit) {
            p = 2 * p - 2 * limit;
        }
    }
    float scale = CurSpeed * std::max(p, 20.0f) / 3000 * MovingCoef();
    return {direction.X * scale, direction.Y * scale};
}

void StratSquad::ClearRoute(bool all) {
    (void)all;  // without map signs a kept waypoint has nothing to keep
    Waypoints.clear();
    Destination = LongDestination = Position;
    PathLength = 0;
}

void StratSquad::SetRoute(const StratRoute& route) {
    ClearRoute(true);
    float weight = (50 - MovingType) / 100.01f;
    // A car keeps to the roads unless it drives anywhere.
    if (m_Car) weight = m_Car->Type().PassabilityLimit >= 100 ? 0.2f : 0;
    StratWorld* world = StrategicWorld();
    Vector2 previous = Position;
    for (const StratWaypoint& waypoint : route) {
        if (world) {
            StratRoute between =
                world->FindRoute(weight, previous.X, previous.Y, waypoint.X, waypoint.Y);
            // The found route ends on the waypoint itself, which follows it.
            if (!between.empty()) between.pop_back();
            Waypoints.insert(Waypoints.end(), between.begin(), between.end());
        }
        Waypoints.push_back(waypoint);
        previous = {waypoint.X, waypoint.Y};
    }
    PathLength = SimulateTravelTime(Position, Waypoints) * PathLengthScale;
    if (!Waypoints.empty() && Waypoints.back().PlayerPlaced) {
        LongDestination = {Waypoints.back().X, Waypoints.back().Y};
    }
    Destination = Waypoints.empty() ? Position : Vector2{Waypoints.front().X, Waypoints.front().Y};
}

float StratSquad::SimulateTravelTime(Vector2 from, const StratRoute& route) const {
    Vector2 walker = from;
    float time = 0;
    int steps = 0;
    for (const StratWaypoint& waypoint : route) {
        Vector2 target{waypoint.X, waypoint.Y};
        while (Length(target - walker) > WaypointReach && steps < MaxWalkSteps) {
            Vector2 v = GetVelocity(target, walker);
            Vector2 step{v.X * WalkStep, v.Y * WalkStep};
            // A step that would pass the waypoint reaches it.
            if (Length(step) >= Length(target - walker)) {
                walker = target;
            } else {
                walker = walker + step;
            }
            time += WalkStep;
            ++steps;
            if (Length(step) <= 0) steps = MaxWalkSteps;  // standing still never arrives
        }
    }
    return time;
}

void StratSquad::Update(float s) {
    UpdateStats();
    {
        SquadMembers& members = CurrentSquadMembers();
        const StratWorld* world = StrategicWorld();
        float p = world ? world->Terrain().PassabilityAt(Position.X, Position.Y) : 0;
        for (int member : m_Members)
            members.WearByTravel(member, s * (PassSupplyBase - p), s * HearingFadeRate);
    }
    UpdateEnergy(s);
    if (IsHalted()) return;
    StratWorld* world = StrategicWorld();
    StratSector* noted = nullptr;
    if (OnMapScreen() && world) {
        noted = world->FindSectorAt(Position.X, Position.Y, -1);
        for (int id = 0; id < MaxSectors; ++id) {
            StratSector* sector = world->Sector(id);
            if (!sector || sector->Visible || sector->HiddenUntilVisited || sector->ForceHidden) {
                continue;
            }
            float dx = sector->X - Position.X;
            float dy = sector->Y - Position.Y;
            bool onSign = std::abs(static_cast<int>(dx)) < world->SignWidth / 2 &&
                          std::abs(static_cast<int>(dy)) < world->SignHeight / 2;
            if (onSign || dx * dx + dy * dy < SightRadius * SightRadius) sector->Visible = true;
        }
        if (!Waypoints.empty() && State == SquadState::InSector) {
            StratSector* here = world->Sector(SectorId);
            if (here && here->HiddenUntilVisited &&
                !AskPlayer(PromptKind::YesNo, text::LeaveHidden, here->DisplayName)) {
                EnterSector(SectorId, nullptr, nullptr, 0, true);
                return;
            }
            StartLeaving();
        }
    }
    if (State == SquadState::Leaving) {
        SquadMembers& members = CurrentSquadMembers();
        bool allGone = std::all_of(m_Members.begin(), m_Members.end(),
                                   [&](int member) { return members.LeftSector(member); });
        if (!allGone) return;
        UnloadSector();
    }

    Vector2 before = Position;
    Vector2 v = GetVelocity(Destination, Position);
    Vector2 step{v.X * s, v.Y * s};
    float remaining = Length(Destination - Position);
    if (remaining > 0 && remaining >= Length(step)) {
        Position = Position + step;
        PathLength = std::max(0.0f, PathLength - s * PathLengthScale);
        if (State == SquadState::Travelling && RollRandomFight(s * StrategicTimeUnit)) return;
    } else {
        Position = Destination;
    }
    if (!(Position == before)) LastSavedPosition = before;
    UpdateMirror();

    if (!Waypoints.empty() && Position.X == Waypoints.front().X &&
        Position.Y == Waypoints.front().Y) {
        Waypoints.erase(Waypoints.begin());
        Destination =
            Waypoints.empty() ? Position : Vector2{Waypoints.front().X, Waypoints.front().Y};
    }
    if (AIManager* manager = StrategicAi()) {
        for (StratWaypoint& waypoint : Waypoints) {
            if (!waypoint.PlayerPlaced || waypoint.FollowedSquad < 0) continue;
            StratAISquad* followed = manager->FindSquadByCode(waypoint.FollowedSquad);
            if (!followed) continue;
            float dx = followed->X - waypoint.X, dy = followed->Y - waypoint.Y;
            if (dx * dx + dy * dy > FollowDistance * FollowDistance) {
                waypoint.X = followed->X;
                waypoint.Y = followed->Y;
            }
        }
    }
    if (!OnMapScreen()) return;
    int k = noted ? noted->Id() : -1;
    if (k >= 0 && k != JustLeftSectorId && Waypoints.empty()) {
        if (AskPlayer(PromptKind::YesNo, text::EnterNoted, noted->DisplayName,
                      GetLocalString(text::AtItsBorder)))
            StartSectorEntry(noted, nullptr, 0);
        JustLeftSectorId = k;
        return;
    }
    if (k < 0 && world) {
        StratSector* left = world->Sector(JustLeftSectorId);
        if (left && left->HiddenUntilVisited) left->Visible = false;
        JustLeftSectorId = -1;
    }
}

bool StratSquad::RollRandomFight(float gameSeconds) {
    GameTimer* timer = FindGameTimer();
    float f = 1;
    if (timer) {
        const Calendar& date = timer->Date();
        if (date.Year < 2005 || (date.Year == 2005 && date.MonthIndex <= 6)) f = 2.5f;
    }
    TimeToNextRandomFight -= f * gameSeconds / 3600;
    if (TimeToNextRandomFight > 0) return false;
    StratWorld* world = StrategicWorld();
    StratSector* near =
        world ? world->FindSectorAt(Position.X, Position.Y, NoFightRadius) : nullptr;
    if (near && !near->RandomLocation) {
        TimeToNextRandomFight = RandomFightTimer(0.25f);
        return false;
    }
    float chance = std::clamp(
        (0.25f * CurCamouflage + 0.75f * CurAlertness) * SightRadius * 0.0001f, 0.0f, 1.0f);
    int mode = 0;
    if (RandomUnit() > chance) {
        AskPlayer(PromptKind::Ok, text::Ambushed);
        mode = 1;
    } else if (!AskPlayer(PromptKind::YesNo, text::FightAsk)) {
        TimeToNextRandomFight = RandomFightTimer(0.25f);
        return false;
    }
    StartSectorEntry(near, nullptr, mode);
    TimeToNextRandomFight = RandomFightTimer(0.5f);
    if (CommandQueue* queue = Installed<CommandQueue>::Find()) {
        queue->Post(CommandType::LoaderMarker).Payload = -1;
    }
    return true;
}

std::vector<std::unique_ptr<StratSquad>>& StratSquads() { return List().Squads; }

StratSquad& AddStratSquad(std::unique_ptr<StratSquad> squad) {
    List().Squads.push_back(std::move(squad));
    return *List().Squads.back();
}

void ClearStratSquads() {
    List().Squads.clear();
    List().Taken.fill(false);
    List().Selected = -1;
}

int SelectedStratSquad() { return List().Selected; }
void SelectStratSquad(int id) { List().Selected = id; }
bool IsSquadIdFree(int id) { return id >= 0 && id < MaxStratSquads && !List().Taken[id]; }

StratSquad* FindStratSquadOf(int member) {
    for (auto& squad : List().Squads) {
        if (squad->HasMember(member)) return squad.get();
    }
    return nullptr;
}

bool IsPlayerSquadInSector(int sectorId) {
    if (CurrentType() == GameType::Tutorial) return true;
    return std::any_of(List().Squads.begin(), List().Squads.end(),
                       [&](const auto& squad) { return squad->SectorId == sectorId; });
}

bool IsPlayerInLoadedSector(int sectorId) {
    Level* level = CurrentLevel();
    if (!level || level->SectorIndex() != sectorId) return false;
    return IsPlayerSquadInSector(sectorId);
}

}  // namespace w9
