#include "monster/vitals/hit_messages.h"

#include <string_view>

#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/math/colour.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "monster/monster.h"
#include "monster/world_facts.h"
#include "multiplayer/network_game.h"

namespace w9 {
namespace {

constexpr std::size_t MaxLabelLength = 79;
constexpr int BodyPartNameText = 443;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Yellow = 0xFFFFFF00u;

// Texts of a death, by the case and the dead character's sex.
constexpr int DeathEnemyNetwork = 467, DeathEnemyNetworkFemale = 958;
constexpr int DeathEnemy = 468;
constexpr int DeathFriendNetwork = 469, DeathFriendNetworkFemale = 959;
constexpr int DeathFriend = 470;
constexpr int DeathOwnNetwork = 471, DeathOwnNetworkFemale = 960;
constexpr int DeathOwn = 472, DeathOwnFemale = 961;

enum class Standing { Enemy, Friend, Own, None };

// How the player's side stands to the character.
Standing StandingOf(int side) {
    int local = LocalSideIndex();
    Relation relation = RelationBetweenSides(local, side);
    if (relation == Relation::Enemy) return Standing::Enemy;
    if (side == local && side != NoSide) return Standing::Own;
    if (relation == Relation::Friend) return Standing::Friend;
    return Standing::None;
}

template <class... Args>
void Show(int text, Argb colour, const Args&... args) {
    DataFormatResult line = FormatDataText(GetLocalString(text), args...);
    if (!line.Ok()) LogMessage(LogLevel::Important, "local text {}: {}", text, line.Error);
    if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(line.Text, colour);
}

}  // namespace

std::string AttackerLabel(const Monster* attacker) {
    if (!attacker) return "?";
    std::string label;
    if (IsMultiplayerGame()) {
        std::string side = SideName(attacker->SideIndex());
        if (RelationBetweenSides(LocalSideIndex(), attacker->SideIndex()) == Relation::Enemy)
            label = "[" + side + "]";
        else
            label = attacker->Name() + " [" + side + "]";
    } else {
        label = attacker->Name();
    }
    if (label.size() > MaxLabelLength) label.resize(MaxLabelLength);
    return label;
}

void ReportHit(HitMessage group, const Monster& victim, const Monster* attacker, BodyPart part) {
    const int base = static_cast<int>(group);
    const bool network = IsMultiplayerGame();
    const Standing standing = StandingOf(victim.SideIndex());
    if (standing == Standing::None) return;
    const std::string label = AttackerLabel(attacker);
    const std::string side = SideName(victim.SideIndex());
    const std::string_view partName = GetLocalString(BodyPartNameText + static_cast<int>(part));
    const int offset = standing == Standing::Enemy ? 0 : standing == Standing::Friend ? 2 : 4;
    const int text = base + offset + (network ? 0 : 1);

    if (group == HitMessage::NoEffect) {
        if (network) {
            Show(text, Red, label, standing == Standing::Own ? victim.Name() : side, partName);
        } else if (standing == Standing::Enemy) {
            Show(text, Red, label, partName);
        } else if (standing == Standing::Friend) {
            Show(text, Red, partName);
        } else {
            Show(text, Red, victim.Name(), partName);
        }
        return;
    }
    Argb colour = White;
    if (standing == Standing::Own) colour = Red;
    if (standing == Standing::Friend && group == HitMessage::LegsWounded) colour = Yellow;
    if (network)
        Show(text, colour, label, standing == Standing::Own ? victim.Name() : side);
    else if (standing == Standing::Own)
        Show(text, colour, victim.Name());
    else
        Show(text, colour);
}

void ReportDeath(const Monster& dead, const Monster* killer, int side) {
    const bool network = IsMultiplayerGame();
    const bool female = dead.GetSex() == 1;
    const std::string label = AttackerLabel(killer);
    const std::string sideName = SideName(side);
    switch (StandingOf(side)) {
        case Standing::Enemy:
            if (network)
                Show(female ? DeathEnemyNetworkFemale : DeathEnemyNetwork, White, label, sideName);
            else
                Show(DeathEnemy, White, label);
            break;
        case Standing::Own:
            if (network)
                Show(female ? DeathOwnNetworkFemale : DeathOwnNetwork, White, label, dead.Name(),
                     sideName);
            else
                Show(female ? DeathOwnFemale : DeathOwn, White, dead.Name());
            break;
        case Standing::Friend:
            if (network)
                Show(female ? DeathFriendNetworkFemale : DeathFriendNetwork, White, label,
                     sideName);
            else
                Show(DeathFriend, White);
            break;
        case Standing::None: break;
    }
}

}  // namespace w9
