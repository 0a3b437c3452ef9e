// The player's squads on the strategic map: where each stands and goes, how fast, hidden and
// alert it is, how tired its members are, and when it next risks a random fight. Members are
// named by their characters' ids; what the squad must know of them it asks SquadMembers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "strategy/strategic_world.h"

namespace w9 {

struct ExitPoint;
struct SectorPlace;
struct StratAISquad;
class StratCar;
class TextReader;
class TextStream;

inline constexpr int MaxStratSquads = 12;
inline constexpr float PathLengthScale = 2.7965f;  // travel time units to the map's hours

enum class SquadState : int { InSector = 0, Leaving = 1, Travelling = 2 };

// The characters as the strategic world sees them. The game's own answers (CharacterSquadMembers)
// read the characters by id; tests install stand-ins. This base answers as for members that are
// rested and unskilled.
class SquadMembers {
public:
    virtual ~SquadMembers() = default;
    // A skill by its name in the character's skill set ("STM", "DXT", "CAM", "EYE", "MED").
    virtual float Skill(int /*member*/, std::string_view /*skill*/) { return 0; }
    virtual std::string Name(int /*member*/) { return {}; }
    // Characters of the second model kind (women) are told of in texts of their own.
    virtual bool SecondModelKind(int /*member*/) { return false; }
    virtual bool Asleep(int /*member*/) { return false; }
    // Falling asleep also cancels what the member was doing.
    virtual void SetAsleep(int /*member*/, bool /*asleep*/) {}
    // The strategic energy of the member's body and the body's maximum energy.
    virtual float Energy(int /*member*/) { return 1; }
    virtual float MaxEnergy(int /*member*/) { return 1; }
    virtual void SetEnergy(int /*member*/, float /*energy*/) {}
    virtual float Health(int /*member*/) { return 1; }
    virtual float MaxHealth(int /*member*/) { return 1; }
    virtual void SetHealth(int /*member*/, float /*health*/) {}
    // Travelling wears the member: the supplies it will use up when it next enters a level grow,
    // its first hearing, sight and camouflage value fades (not below 0).
    virtual void WearByTravel(int /*member*/, float /*supplies*/, float /*hearingFade*/) {}
    // The member in the loaded level stops what it does and walks out of the sector.
    virtual void StartLeaveAction(int /*member*/) {}
    // Whether the member has walked out of its sector's level (its leave action ended).
    virtual bool LeftSector(int /*member*/) { return true; }
    // The member's sector entry follows the squad into a sector, by the exit point when one is
    // given.
    virtual void EnterSector(int /*member*/, int /*sector*/, const ExitPoint* /*exit*/) {}
    virtual void LeaveSector(int /*member*/) {}
};
// The members as the game's characters and their sector entries.
class CharacterSquadMembers : public SquadMembers {
public:
    float Skill(int member, std::string_view skill) override;
    std::string Name(int member) override;
    bool SecondModelKind(int member) override;
    bool Asleep(int member) override;
    void SetAsleep(int member, bool asleep) override;
    float Energy(int member) override;
    float MaxEnergy(int member) override;
    void SetEnergy(int member, float energy) override;
    float Health(int member) override;
    float MaxHealth(int member) override;
    void SetHealth(int member, float health) override;
    void WearByTravel(int member, float supplies, float hearingFade) override;
    void StartLeaveAction(int member) override;
    bool LeftSector(int member) override;
    void EnterSector(int member, int sector, const ExitPoint* exit) override;
    void LeaveSector(int member) override;
};
// The installed members, else the game's characters.
SquadMembers& CurrentSquadMembers();
void SetSquadMembers(SquadMembers* members);

class StratSquad {
public:
    // At the position, with the first free id (-1 when all 12 are taken) and, when asked, a
    // mirror squad on the player's strategic side.
    StratSquad(bool withMirror, float x, float y, float movingType = 0);
    ~StratSquad();
    StratSquad(const StratSquad&) = delete;
    StratSquad& operator=(const StratSquad&) = delete;

    int Id() const { return m_Id; }
    const std::vector<int>& Members() const { return m_Members; }
    int MemberCount() const { return static_cast<int>(m_Members.size()); }
    bool HasMember(int member) const;
    void AddMember(int member);
    void AddMemberAtEnd(int member);
    void RemoveMember(int member);
    // The member's selected-for-travel flag, which the squad's save record keeps.
    bool SelectedForTravel(int member) const;
    void SetSelectedForTravel(int member, bool selected);

    // The save record.
    void Write(TextStream& out) const;
    void Read(TextReader& reader);

    void UpdateStats();
    void UpdateEnergy(float s);
    // World units per strategic time unit towards the target from the point.
    Vector2 GetVelocity(Vector2 target, Vector2 current) const;
    // Takes the route: the old one goes, the squad finds its way between the waypoints and
    // estimates the travel time.
    void SetRoute(const StratRoute& route);
    void ClearRoute(bool all);
    void Update(float s);

    // Entering and leaving sectors.
    // Whether the squad may go now; when it may not, the player is told why.
    bool CanDepart() const;
    void StartLeaving();
    void UnloadSector();
    // Mode 0 the player chose to enter, 1 the squad was ambushed, 2 it attacks; a met AI squad
    // is in the sector from now on. Through a place, every member comes in by an exit point of
    // its own made from it; without a place or an exit point, by the exit nearest to where the
    // squad comes from. Entering the sector just left again needs force.
    void EnterSector(int sectorId, StratAISquad* met, const SectorPlace* place, int mode,
                     bool force, const ExitPoint* exit = nullptr);
    // The squad leaves the sector it stands in and enters this one (a random location placed
    // at the squad when null); the sector's id, or -1.
    int StartSectorEntry(StratSector* sector, StratAISquad* met, int mode,
                         const ExitPoint* exit = nullptr);
    void PlaceInSector(int sectorId);
    void StartSleeping();
    void EndSleeping();
    bool IsHalted() const { return Sleeping || Holding; }

    // The car: it sets the squad's pace on the map and stands in the loaded level as a scene
    // object with the squad's id plus CarObjectIdBase.
    StratCar* Car() const { return m_Car.get(); }
    // A new car of the type replaces the old one, whose trunk it takes; in the loaded level where
    // the player stands the new car is the first scene object of its model, which trades places
    // with the old car's object.
    StratCar& SetCarByName(const std::string& name);
    void SetCar(std::unique_ptr<StratCar> car);
    // The member with the most strategic energy drives.
    void ChooseDriver();
    // The car's scene object at the exit the squad came in by, or at the car point there.
    void CreateCarObject();

    SquadState State = SquadState::InSector;
    SquadState PreviousState = SquadState::InSector;
    float SightRadius = 0;
    float MovingType = 0;  // -50 most hidden .. 50 easiest
    float CurSpeed = 0;
    float CurCamouflage = 0;
    float CurStamina = 0;
    float CurAlertness = 0;
    float SpeedMod = 0;
    float CamouflageMod = 0;
    float StaminaMod = 0;
    float AlertnessMod = 0;
    StratRoute Waypoints;
    Vector2 Position;
    Vector2 Destination;
    Vector2 LongDestination;
    Vector2 LastSavedPosition;
    int SectorId = -1;
    int JustLeftSectorId = -1;
    int MirrorSquad = -1;  // id of the mirror squad on the player's side, -1 for none
    bool Selected = false;
    float PathLength = 0;
    float TimeToNextRandomFight = 0;     // game hours
    bool Sleeping = false;               // the sleep button is toggled on
    bool Holding = false;                // the go/stop button is toggled on
    std::optional<ExitPoint> EntryExit;  // the way the squad came into its sector, when known

private:
    void UpdateMirror();
    // Strategic time units of a walk along the route, bounded for a walker that cannot move.
    float SimulateTravelTime(Vector2 from, const StratRoute& route) const;
    // Whether a fight broke out, which ends the squad's step.
    bool RollRandomFight(float gameSeconds);
    // A saved squad takes its saved id in place of the one it was made with.
    void TakeSavedId(int id);

    int m_Id = -1;
    std::unique_ptr<StratCar> m_Car;
    std::vector<int> m_Members;
    std::vector<std::uint8_t> m_MemberFlags;  // one per member
};

// The squads in creation order.
std::vector<std::unique_ptr<StratSquad>>& StratSquads();
StratSquad& AddStratSquad(std::unique_ptr<StratSquad> squad);
void ClearStratSquads();
int SelectedStratSquad();
void SelectStratSquad(int id);
// Whether a squad id is free in the table of 12.
bool IsSquadIdFree(int id);

// The player's squads in the game's sectors.
bool IsPlayerSquadInSector(int sectorId);
bool IsPlayerInLoadedSector(int sectorId);
StratSquad* FindStratSquadOf(int member);

// A member in no sector, or in one free of enemies, may leave; with enemies about, only from
// within an exit area of the sector's loaded level.
bool MemberMayLeaveSector(int member);

// Membership as the game changes it.
void StartFirstSquad(const std::vector<int>& playerCharacters, int sectorId);
void AddToComradeSquad(int comrade, int member, const std::vector<int>& playerCharacters,
                       int sectorId);
void RemoveFromStratSquads(int member);
void DeleteEmptySquads();

}  // namespace w9
