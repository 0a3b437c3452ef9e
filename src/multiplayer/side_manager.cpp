#include "multiplayer/side_manager.h"

#include <algorithm>
#include <optional>

#include "core/base/assert.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/wire/session_screen_link.h"
#include "platform/net/net_devices.h"

namespace w9 {

namespace {

constexpr int DefaultPlayerNameText = 93;

std::string ComputerName() { return MachineName().substr(0, 128); }

}  // namespace

SideManager::SideManager() {
    for (auto& row : m_Relations) row.fill(Relation::Enemy);
    for (int i = 0; i < MaxSides; ++i) m_Relations[i][i] = Relation::Friend;
    CreateLocalSide();
}

SideManager::~SideManager() { SetSession(nullptr); }

void SideManager::SetSession(std::unique_ptr<NetworkSession> session) {
    // The session in place goes first: it gives the outlet back as it closes.
    m_Session.reset();
    m_Session = std::move(session);
}

const MPSide* SideManager::Side(int index) const {
    return index >= 0 && index < Count() ? &m_Sides[index] : nullptr;
}

MPSide* SideManager::Side(int index) {
    return index >= 0 && index < Count() ? &m_Sides[index] : nullptr;
}

int SideManager::AppendSide() {
    if (Count() >= MaxSides) {
        AssertFailed("Not enough sides!");
        return -1;
    }
    int index = Count();
    MPSide side{index, {}, 2};
    side.Player.Type = 1;
    m_Sides.push_back(std::move(side));
    for (int i = 0; i <= index; ++i) {
        m_Relations[index][i] = Relation::Neutral;
        m_Relations[i][index] = Relation::Neutral;
    }
    m_Relations[index][index] = Relation::Friend;
    return index;
}

int SideManager::AddSide(bool computer) {
    int index = AppendSide();
    if (index < 0) return -1;
    MPSide& side = m_Sides[index];
    side.Player.AI = computer;
    side.Player.TakeDefaultName(m_DefaultNames);
    if (computer) side.Player.ManID = m_NextPlayerId++;
    return index;
}

int SideManager::AddPlayerSide(int playerKey, std::string_view name) {
    int index = AppendSide();
    if (index < 0) return -1;
    PlayerRecord& player = m_Sides[index].Player;
    player.ManID = playerKey;
    player.SetName(name);
    return index;
}

int SideManager::FindSideOfRemotePlayer(int playerKey) const {
    for (const MPSide& side : m_Sides)
        if (!side.Player.AI && side.Index != m_LocalSide && side.Player.ManID == playerKey)
            return side.Index;
    return NoSide;
}

int SideManager::CreateLocalSide() {
    int index = AppendSide();
    if (index < 0) return -1;
    m_LocalSide = index;
    PlayerRecord& player = m_Sides[index].Player;
    player.ManID = 0;
    std::string name;
    if (const Config* config = Installed<Config>::Find()) name = config->LastPlayerName;
    if (name.empty()) name = ComputerName();
    if (name.empty()) name = std::string(GetLocalString(DefaultPlayerNameText));
    player.SetName(name);
    return index;
}

int SideManager::AddMonster(Monster& character) {
    if (character.QuestSide() == GlobalSide::Player) {
        if (m_LocalSide == NoSide && CreateLocalSide() < 0) return NoSide;
        character.SetSideIndex(m_LocalSide);
        return m_LocalSide;
    }
    // Every other character waits on side 1 until the sides are regrouped by their relations.
    while (Count() < 2)
        if (AddSide(true) < 0) return NoSide;
    character.SetSideIndex(1);
    return 1;
}

std::vector<MonsterId> SideManager::Members(int index) const {
    if (index < 0 || index >= Count()) return {};
    return MembersOfSide(index);
}

void SideManager::Renumber(int from, int to) {
    for (int i = 0; i < MaxSides; ++i) {
        if (i == to) continue;
        Relation relation = m_Relations[from][i];
        m_Relations[to][i] = relation;
        m_Relations[i][to] = relation;
    }
    m_Relations[to][to] = Relation::Friend;
    // A body keeps the side it fell from by its index, so that index moves with the side.
    if (MonsterRegistry* registry = Characters()) {
        for (MonsterId id : registry->Ids()) {
            Monster* character = registry->Find(id);
            if (!character) continue;
            if (character->SideIndex() == from) character->SetSideIndex(to);
            if (character->FormerSideIndex() == from) character->SetFormerSideIndex(to);
        }
    }
    m_Sides[to] = m_Sides[from];
    m_Sides[to].Index = to;
    if (m_LocalSide == from) m_LocalSide = to;
}

int SideManager::RemoveSide(int index) {
    if (index < 0 || index >= Count()) return Count();
    if (m_LocalSide == index) m_LocalSide = NoSide;
    // What is left of the side's characters goes to side 0; its fallen belong to no side.
    if (MonsterRegistry* registry = Characters()) {
        for (MonsterId id : registry->Ids()) {
            Monster* character = registry->Find(id);
            if (!character) continue;
            if (character->SideIndex() == index) character->SetSideIndex(0);
            if (character->FormerSideIndex() == index) character->SetFormerSideIndex(NoSide);
        }
    }
    m_Sides[index].Player.ReleaseName(m_DefaultNames);
    for (int next = index + 1; next < Count(); ++next) Renumber(next, next - 1);
    m_Sides.pop_back();
    return Count();
}

void SideManager::RemoveEmptySides() {
    for (bool removed = true; removed;) {
        removed = false;
        for (int index = 0; index < Count(); ++index) {
            if (!Members(index).empty()) continue;
            RemoveSide(index);
            removed = true;
            break;
        }
    }
}

void SideManager::SwapSides(int a, int b) {
    if (a == b || !Side(a) || !Side(b)) return;
    std::swap(m_Relations[a], m_Relations[b]);
    for (auto& row : m_Relations) std::swap(row[a], row[b]);
    if (MonsterRegistry* registry = Characters()) {
        for (MonsterId id : registry->Ids()) {
            Monster* character = registry->Find(id);
            if (!character) continue;
            if (character->SideIndex() == a)
                character->SetSideIndex(b);
            else if (character->SideIndex() == b)
                character->SetSideIndex(a);
            if (character->FormerSideIndex() == a)
                character->SetFormerSideIndex(b);
            else if (character->FormerSideIndex() == b)
                character->SetFormerSideIndex(a);
        }
    }
    std::swap(m_Sides[a], m_Sides[b]);
    m_Sides[a].Index = a;
    m_Sides[b].Index = b;
    if (m_LocalSide == a)
        m_LocalSide = b;
    else if (m_LocalSide == b)
        m_LocalSide = a;
}

void SideManager::ClearSides() {
    if (MonsterRegistry* registry = Characters()) {
        for (MonsterId id : registry->Ids())
            if (Monster* character = registry->Find(id)) character->SetSideIndex(NoSide);
    }
    for (const MPSide& side : m_Sides) side.Player.ReleaseName(m_DefaultNames);
    m_Sides.clear();
    m_LocalSide = NoSide;
}

void SideManager::SetSideType(int index, int type) {
    if (index >= 0 && index < Count()) m_Sides[index].Player.Type = type;
}

Relation SideManager::RelationOf(int from, int toward) const {
    if (from < 0 || from >= MaxSides || toward < 0 || toward >= MaxSides) return Relation::Neutral;
    return m_Relations[from][toward];
}

void SideManager::SetRelation(int a, int b, Relation relation) {
    if (a < 0 || a >= MaxSides || b < 0 || b >= MaxSides || a == b) return;
    m_Relations[a][b] = relation;
    m_Relations[b][a] = relation;
}

int SideManager::CountEnemiesOf(int index) const {
    if (index < 0 || index >= MaxSides) return 0;
    int count = 0;
    for (int side = 0; side < Count(); ++side)
        if (m_Relations[side][index] == Relation::Enemy) count += int(Members(side).size());
    return count;
}

int SideManager::FindSideOfPlayer(int playerId) const {
    for (const MPSide& side : m_Sides)
        if (side.Player.ManID == playerId) return side.Index;
    return NoSide;
}

void SideManager::Save(TextStream& out) const {
    out.WriteKeyword("NumSides");
    out.WriteInt(Count());
    for (const MPSide& side : m_Sides) side.Player.Save(out);
    out.WriteKeyword("PlayerSideIndex");
    out.WriteInt(m_LocalSide);
    out.WriteKeyword("AttitudeMatrix");
    for (const auto& row : m_Relations)
        for (Relation relation : row) out.WriteInt(int(relation));
}

void SideManager::Load(TextReader& in) {
    ClearSides();
    in.SkipWord();
    // A count beyond the sixteen sides is cut to them; the extra records are read over.
    int count = in.GetInt();
    for (int index = 0; index < std::max(count, 0); ++index) {
        PlayerRecord player;
        player.Load(in);
        if (index < MaxSides) m_Sides.push_back(MPSide{index, std::move(player), 2});
    }
    in.SkipWord();
    int local = in.GetInt();
    m_LocalSide = local >= 0 && local < Count() ? local : NoSide;
    in.SkipWord();
    for (auto& row : m_Relations)
        for (Relation& relation : row) relation = Relation(std::clamp(in.GetInt(), 0, 2));
}

// Leaving a level: the sides go and a fresh local side is made.
void ResetSides() {
    if (SideManager* sides = Sides()) {
        sides->ClearSides();
        sides->CreateLocalSide();
    }
}

NetworkRole CurrentNetworkRole() {
    const SideManager* sides = Sides();
    return sides ? sides->Role() : NetworkRole::None;
}

void SetNetworkRole(NetworkRole role) {
    SideManager* sides = Sides();
    if (!sides) return;
    // A session of another role closes, with what it had taken in.
    if (const NetworkSession* session = sides->Session(); session && session->Role() != role) {
        SetNetworkSession(nullptr);
    }
    sides->SetRole(role);
}

NetworkGameState CurrentNetworkGameState() {
    const SideManager* sides = Sides();
    return sides ? sides->GameState() : NetworkGameState::None;
}

void SetNetworkGameState(NetworkGameState state) {
    if (SideManager* sides = Sides()) sides->SetGameState(state);
}

int LocalSideIndex() {
    const SideManager* sides = Sides();
    return sides ? sides->LocalSide() : NoSide;
}

int SideCount() {
    const SideManager* sides = Sides();
    return sides ? sides->Count() : 0;
}

bool IsComputerSideIndex(int index) {
    const SideManager* sides = Sides();
    const MPSide* side = sides ? sides->Side(index) : nullptr;
    return side && side->Player.AI;
}

int SideKind(int index) {
    const SideManager* sides = Sides();
    const MPSide* side = sides ? sides->Side(index) : nullptr;
    return side ? side->Player.Type : 1;
}

Relation SideRelation(int from, int to) {
    const SideManager* sides = Sides();
    if (!sides) return from == to && from != NoSide ? Relation::Friend : Relation::Neutral;
    return sides->RelationOf(from, to);
}

std::string SideName(int index) {
    const SideManager* sides = Sides();
    const MPSide* side = sides ? sides->Side(index) : nullptr;
    return side ? side->Player.PlayerName : std::string();
}

SessionScreenLink* CurrentSessionScreen() {
    const SideManager* sides = Sides();
    return sides ? sides->ScreenLink() : nullptr;
}

SessionScreenLink* SetSessionScreen(SessionScreenLink* screen) {
    SideManager* sides = Sides();
    return sides ? sides->SetScreenLink(screen) : nullptr;
}

}  // namespace w9
