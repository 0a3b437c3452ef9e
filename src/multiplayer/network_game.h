// The network side of a game as the rest of the game sees it: the lock that the network threads
// share with the main thread, the network role and game state, the local side, and the pause
// messages between players.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "world/pause_state.h"

namespace w9 {

// Friend 0, Enemy 1, Neutral 2.
enum class Relation : std::uint8_t;
class Item;
class Monster;
struct Vector3;

// Stored values of the network role.
enum class NetworkRole : int { None = 1, Client = 2, Server = 3 };

// Stored values of the network game state.
enum class NetworkGameState : int { None = 0, Starting = 1, Playing = 2 };

// The lock around every event and frame of the main thread; recursive and counted.
void LockWorld();
void UnlockWorld();
int WorldLockCount();

NetworkRole CurrentNetworkRole();
void SetNetworkRole(NetworkRole role);
NetworkGameState CurrentNetworkGameState();
// A new game and every level entered set it to playing; so does a network game when it starts.
void SetNetworkGameState(NetworkGameState state);
// The network step of a frame: received messages, sends, the pause budget.
void NetworkStep(float realFrameTime);
// While set, the tactical world waits for the other players.
bool NetworkHoldsSimulation();

int LocalSideIndex();
// The sides of the tactical game, in index order without gaps: how many there are, whether the
// computer plays one, its kind (1 soldiers, 2 civilians, 3 animals) and the relation of one side
// towards another. A side's members are the characters whose side index it is.
int SideCount();
bool IsComputerSideIndex(int side);
int SideKind(int side);
Relation SideRelation(int from, int to);
bool IsLocalSideEliminated();
// A member of the side died in a multiplayer game: a local side that is out of the match stops
// every pause and watches from the spectator's window, the dead man's belongings fall about him
// when his side is run here, and the members of every side run here that has no enemy left strike
// the victory pose.
void OnMultiplayerCharacterDeath(Monster& character, int side);
PauseSideInfo DescribeSideForPause(int side);
// The name of a side as its player chose it.
std::string SideName(int side);
void SendPauseRequest(PauseKind kind, bool on);
void SendPauseBlock(std::span<const std::byte> block);
// Sends the snapshot of a moving body to the clients (message kind 43): the body's id and its
// state, 60 bytes.
void SendBodyStateMessage(std::span<const std::uint8_t> payload);
// Tells the clients that the effect of this network id has gone (message kind 30).
void SendEffectRemoval(int effectId);
// How the impact of the projectile of this network id came out (message kind 31).
void SendImpactMessage(int effectId, std::span<const std::uint8_t> record);
// A grenade throw of the character (by id) with its packed throw record (message kind 33).
void SendThrowMessage(int thrower, std::span<const std::uint8_t> record);
// An item of the character (by id) sent flying as the ground object with the body state (message
// kind 39).
void SendGrenadeThrowMessage(int thrower, std::int32_t object, std::span<const std::uint8_t> state);
// A knife thrown by the character (by id) as the ground object with the body state (message kind
// 41).
void SendKnifeThrowMessage(int thrower, std::int32_t object, std::span<const std::uint8_t> state);
// A client lets the item in its character's hands go (message kind 40).
void SendItemInHandMessage(int character);
// A belonging of the character, out of its pockets, thrown down: a client asks the server (kind
// 40), and the server tells every peer how it flies (kind 39, with the object's id and state).
void SendBelongingThrowMessage(int character, const Item& item);
void SendBelongingLaunchMessage(int thrower, const Item& item, std::int32_t object,
                                std::span<const std::uint8_t> state);
// The server tells the spotter's side that it noticed the character, with the spotting flags
// (message kind 28).
void SendSightingAlert(int side, int spotter, int spotted, int flags);
// The mover, run on another machine, is to step aside to the point and meet the partner there.
void SendMeetingMessage(int partner, const Monster& mover, const Vector3& point);
// The energy of a character run here crossed one of the marks that the other machines hear of.
void SendEnergyMessage(int character, float energy);
// Sub-kinds of the character messages.
inline constexpr int StunMessage = 0;
// A meeting planned for another machine's character: the partner's id, the mover's id and the
// point (three floats).
inline constexpr int MeetingMessage = 1;
// Whether a character (its id, then a byte) is shown to the side.
inline constexpr int VisibilityMessage = 2;
// A side gives another part of its pause time: the giver's and the taker's side numbers (a byte
// each) and the seconds (a float). Sent to side 0, whose machine keeps the budgets.
inline constexpr int PauseShareMessage = 3;
// A character that cannot walk lies down (its id).
// The energy of a character (its id, then a float), from the machine that runs it.
inline constexpr int EnergyMessage = 4;
inline constexpr int LieDownMessage = 5;
inline constexpr int MeleeReachMessage = 6;
inline constexpr int MeleeReactionMessage = 7;
inline constexpr int MeleeHitMessage = 8;
// A character message of a sub-kind for the peers that run the side's characters.
void SendCharacterMessage(int side, int subKind, std::span<const std::uint8_t> payload);
// A walker makes a blocker wait (message kind 13: walker id, blocker id, the wait in seconds),
// and ends that wait (kind 14: walker id, blocker id, remove-pauses and force bytes). Sent to
// the side's player and kept by the recorder while it records.
inline constexpr int BlockerMessageKind = 13;
inline constexpr int BlockerEndMessageKind = 14;
void SendToSideAndRecord(int side, int kind, std::span<const std::uint8_t> payload);
// A stun, for the peer that runs the character.
void SendStunMessage(int character, float seconds, bool cancel);
// An adrenaline event of a character decided here.
void SendAdrenalineMessage(int character, int kind, float amount);
// The death of a character (by id) with its record (message kind 49).
void SendDeathMessage(int character, std::span<const std::uint8_t> record);
// The local side's pause budget ran out: the message log, "Real-Time" on screen and, with the
// match's pause-out penalty, a grenade of this type in the hands of each member who holds
// anything.
inline constexpr std::string_view PenaltyGrenadeType = "RG-4 Grenade";
void AnnounceRealTime();

// The level of a network game is loaded and its scenario placed here: the server counts its own
// side and the computer's sides ready, a client tells the server that it is.
void AnnounceLevelLoaded();

// The host dismisses a side of the lobby: a player is disconnected (and its side goes when the
// server hears of it), a computer side goes at once and everybody is told.
void KickSide(int side);
// A chat line to the other players (or to the own team only); the server shows its own at once.
void ChatSend(std::string_view text, bool teamOnly);

// Shutdown: the transport is closed.
void CloseNetworkTransport();
// Whether this machine hosts or has joined a network session (or is searching for one).
bool NetworkSessionOpen();

}  // namespace w9
