// The sides of a tactical game: up to sixteen, in index order without gaps, each with the player
// that controls it, and the relation of every side towards every other. A character belongs to the
// side whose index it carries; the character registry owns it, the sides only name it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monster/allegiance.h"
#include "multiplayer/match/scenario_rules.h"
#include "multiplayer/player_record.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/scenario/scenario_start.h"
#include "multiplayer/wire/incoming_queue.h"
#include "world/monster_id.h"

namespace w9 {

class MessageOutlet;
class Monster;
class NetworkSession;
class SessionScreenLink;
class TextStream;
class TextReader;
enum class NetworkRole : int;
enum class NetworkGameState : int;

struct MPSide {
    int Index = 0;
    PlayerRecord Player;
    // The AI level of a computer side (0, 1 or 2; 255 none): its soldiers' skills and its AI
    // groups follow it.
    int AiLevel = 1;
    // The side's player has pressed ready in the lobby.
    bool Ready = false;
};

class SideManager {
public:
    // A new manager has the local side, side 0.
    SideManager();
    ~SideManager();

    int Count() const { return int(m_Sides.size()); }
    bool IsFull() const { return Count() >= MaxSides; }
    const MPSide* Side(int index) const;
    MPSide* Side(int index);
    // The local player's side, or NoSide.
    int LocalSide() const { return m_LocalSide; }
    int NextPlayerId() const { return m_NextPlayerId; }
    // Every action announced in a network game takes the next id.
    std::int32_t TakeNetworkActionId() { return m_NextActionId++; }

    // Appends a side; -1 when all sixteen are taken.
    int AddSide(bool computer);
    // Appends a side for the player of another machine, who joined with the key and the name; -1
    // when all sixteen are taken.
    int AddPlayerSide(int playerKey, std::string_view name);
    // The side of the player of another machine with the key, or NoSide; computer sides, whose
    // numbers may be equal to a key, are never found.
    int FindSideOfRemotePlayer(int playerKey) const;
    // Appends a side for the local player and makes it the local side; -1 when all are taken.
    int CreateLocalSide();
    // Puts a character into the side of its quest side: the player's side, or side 1 for everyone
    // else until the sides are regrouped.
    int AddMonster(Monster& character);
    // The side goes; its characters move to side 0, its fallen keep no side, and the later sides
    // move down by one with the characters that are or were theirs.
    int RemoveSide(int index);
    void RemoveEmptySides();
    // Two sides change places; their characters (the fallen too), relations and the local side
    // follow them.
    void SwapSides(int a, int b);
    // No sides and no local side; the characters keep to the registry without a side.
    void ClearSides();

    // How the regrouping treats the side's characters (1, 2 or 3, as the characters' side types).
    void SetSideType(int index, int type);

    Relation RelationOf(int from, int toward) const;
    // Both directions; a side stays its own friend.
    void SetRelation(int a, int b, Relation relation);

    // The characters of a side, in the order they were made.
    std::vector<MonsterId> Members(int index) const;
    // The members of every side that regards this one as an enemy.
    int CountEnemiesOf(int index) const;
    // NoSide when no side has that player.
    int FindSideOfPlayer(int playerId) const;

    void Save(TextStream& out) const;
    void Load(TextReader& in);

    // Made and dropped with the manager.
    Scenario& CurrentScenario() { return m_Scenario; }
    const Scenario& CurrentScenario() const { return m_Scenario; }

    // Whether this process plays alone, as a client or as the server, and whether a level is being
    // played (the single-player game sets that too).
    NetworkRole Role() const { return m_Role; }
    void SetRole(NetworkRole role) { m_Role = role; }
    NetworkGameState GameState() const { return m_GameState; }
    void SetGameState(NetworkGameState state) { m_GameState = state; }

    // The default player names that new sides draw from.
    std::span<NameEntry> DefaultNames() { return m_DefaultNames; }

    // Where the messages that the game builds go (null for nowhere): the transport of a network
    // game, the recorder. Setting one gives back the one it replaces.
    MessageOutlet* Outlet() const { return m_Outlet; }
    MessageOutlet* SetOutlet(MessageOutlet* outlet) { return std::exchange(m_Outlet, outlet); }

    // The network session of a server or a client (null for none); replacing it closes the one
    // before.
    NetworkSession* Session() const { return m_Session.get(); }
    void SetSession(std::unique_ptr<NetworkSession> session);

    // A match has ended: the lobby shows its figures when it comes back.
    bool FiguresPending = false;

    // The sides of the match under way, as the match's start made them.
    std::vector<RosterEntry>& Roster() { return m_Roster; }
    const std::vector<RosterEntry>& Roster() const { return m_Roster; }

    // The cares with a medical kit that each character (by id) received in the match under way.
    std::map<int, int>& Treatments() { return m_Treatments; }
    const std::map<int, int>& Treatments() const { return m_Treatments; }

    // The messages that wait to be applied here.
    IncomingQueue& Incoming() { return m_Incoming; }

    // The network screen that is told of the session's messages, or null.
    SessionScreenLink* ScreenLink() const { return m_ScreenLink; }
    SessionScreenLink* SetScreenLink(SessionScreenLink* link) {
        return std::exchange(m_ScreenLink, link);
    }

private:
    int AppendSide();
    void Renumber(int from, int to);

    std::vector<NameEntry> m_DefaultNames = MakeDefaultPlayerNames();
    std::vector<MPSide> m_Sides;
    std::array<std::array<Relation, MaxSides>, MaxSides> m_Relations{};
    int m_LocalSide = NoSide;
    int m_NextPlayerId = 1;
    std::int32_t m_NextActionId = 0;
    Scenario m_Scenario;
    std::vector<RosterEntry> m_Roster;
    std::map<int, int> m_Treatments;
    NetworkRole m_Role{1};            // none
    NetworkGameState m_GameState{0};  // none
    MessageOutlet* m_Outlet = nullptr;
    IncomingQueue m_Incoming;
    SessionScreenLink* m_ScreenLink = nullptr;
    std::unique_ptr<NetworkSession> m_Session;
};

// The world's manager, or null before world set-up.
SideManager* Sides();

}  // namespace w9
