// A character's count of its own fighting: kills by kind and by the victim's side type, wounds
// taken by severity, shots, hits and throws, and its luck. The counters feed the information panel
// and the nickname rules, and for the local side the campaign's statistics; the remarks a kill
// calls for are handed back for the character to say.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

class TextReader;
class TextStream;
struct GameStatistics;

// The statistics by the codes the information panel and the nickname rules use.
enum class StatisticCode : int {
    None = 0,
    CiviliansKilled = 1,
    SoldiersKilled = 2,
    AnimalsKilled = 3,
    TotalKills = 4,
    HandToHandKills = 5,
    SniperKills = 6,
    PistolKills = 7,
    GrenadeKills = 8,
    RifleKills = 9,
    MineKills = 10,
    OtherKills = 11,
    ShotsMade = 12,
    HitsMade = 13,
    HitPercent = 14,
    IsSniper = 15,
    GrenadeThrowsMade = 16,
    SlightWounds = 17,
    SeriousWounds = 18,
    HeavyWounds = 19,
    AllWounds = 20,
    Luck = 21,
};
inline constexpr int StatisticCodeCount = 22;

// The kinds of kill the death of a character names; the others have no statistic of their own.
namespace KillKind {
inline constexpr int Pistol = 1;
inline constexpr int Sniper = 3;
inline constexpr int Rifle = 5;
inline constexpr int Grenade = 7;
inline constexpr int Mine = 9;
inline constexpr int HandToHand = 10;
inline constexpr int Other = 12;
inline constexpr int Count = 13;
}  // namespace KillKind

// Side types of characters.
namespace SideType {
inline constexpr int Soldier = 1;
inline constexpr int Civilian = 2;
inline constexpr int Animal = 3;
}  // namespace SideType

// What the killer's record is told of a kill.
struct KillFacts {
    int Kind = 0;
    float Now = 0;  // game time
    Vector3 VictimPosition;
    int VictimSideType = SideType::Soldier;  // its initial side type
    bool VictimIsNpcWithSide = false;
    int VictimAttackerRelation = 2;  // the victim's side toward its last attacker's
    bool VictimEnemyOfLocalSide = false;
    bool VictimEnemyOfKiller = false;
    bool VictimKilled = false;  // its remark flags, set by the damage code
    bool VictimKilledByFirstHit = false;
};

// The severity of a wound taken, from the newest wound and the body after it.
enum class WoundSeverity { Slight, Serious, Heavy };
WoundSeverity ClassifyWound(float damage, float health, float maxHealth, float stamina,
                            float staminaReference);

class MonsterCommentator {
public:
    static constexpr std::string_view MultiKillPhrase = "More than one enemy killed ";
    static constexpr std::string_view KillPhrase = "PC kills target ";
    static constexpr std::string_view OneShotKillPhrase = "PC kills target with one shot ";
    static constexpr std::string_view CivilianKillPhrase = "PC kills a civilian ";

    // Each takes the campaign's statistics when the owner is of the local side, else null.
    // RecordKill answers the phrases the owner says, in order; a kind outside 0..12 counts the
    // victim but no kind.
    std::vector<std::string_view> RecordKill(const KillFacts& kill, GameStatistics* local);
    void RecordDeath(GameStatistics* local);
    void RecordShot(GameStatistics* local);
    // Counts at most one hit per shot; a dead victim is not counted.
    void RecordHit(bool victimAlive, GameStatistics* local);
    void RecordThrow() { ++m_GrenadesThrown; }
    void RecordWound(WoundSeverity severity, GameStatistics* local);

    int GetValue(int code) const;
    int GetValue(StatisticCode code) const { return GetValue(static_cast<int>(code)); }
    int TotalKills() const;

    float LuckScore() const { return m_LuckScore; }
    void AddLuck(float surprise) { m_LuckScore += surprise; }
    bool CanCountHit() const { return m_CanCountHit; }

    const std::string& NickName() const { return m_NickName; }
    const std::string& NickReason() const { return m_NickReason; }
    void SetNickName(std::string nickName, std::string reason) {
        m_NickName = std::move(nickName);
        m_NickReason = std::move(reason);
    }

    void Save(TextStream& stream) const;
    void Load(TextReader& reader);

private:
    std::array<std::int32_t, KillKind::Count> m_KillsByKind{};
    std::int32_t m_SlightWounds = 0;
    std::int32_t m_SeriousWounds = 0;
    std::int32_t m_HeavyWounds = 0;
    float m_LuckScore = 0;
    Vector3 m_LastKillPosition;
    float m_LastKillTime = 0;
    bool m_LastKillWasEnemy = false;
    std::int32_t m_Shots = 0;
    std::int32_t m_Hits = 0;
    std::int32_t m_GrenadesThrown = 0;
    bool m_CanCountHit = false;
    std::int32_t m_SoldierKills = 0;
    std::int32_t m_CivilianKills = 0;
    std::int32_t m_AnimalKills = 0;
    std::int32_t m_EnemyKills = 0;
    // When the owner last remarked on a civilian's death; negative: never.
    float m_LastCivilianRemark = -1;
    std::string m_NickName;
    std::string m_NickReason;
};

}  // namespace w9
