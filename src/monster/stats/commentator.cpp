#include "monster/stats/commentator.h"

#include <numeric>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "menus/game_statistics.h"

namespace w9 {

namespace {

constexpr float MultiKillSeconds = 1.0f;
constexpr float MultiKillDistance = 4.0f;
constexpr float CivilianRemarkQuiet = 5.0f;
constexpr int FriendRelation = 0;

}  // namespace

WoundSeverity ClassifyWound(float damage, float health, float maxHealth, float stamina,
                            float staminaReference) {
    if (damage > health || health < 0.3f * maxHealth || stamina < 0.1f * staminaReference) {
        return WoundSeverity::Heavy;
    }
    return damage <= 0.2f * health ? WoundSeverity::Slight : WoundSeverity::Serious;
}

int MonsterCommentator::TotalKills() const {
    return std::accumulate(m_KillsByKind.begin(), m_KillsByKind.end(), 0);
}

std::vector<std::string_view> MonsterCommentator::RecordKill(const KillFacts& kill,
                                                             GameStatistics* local) {
    std::vector<std::string_view> phrases;
    if (local) {
        if (TotalKills() > 0 && kill.Now - m_LastKillTime < MultiKillSeconds &&
            VectorDistance(kill.VictimPosition, m_LastKillPosition) < MultiKillDistance &&
            kill.VictimEnemyOfLocalSide && m_LastKillWasEnemy) {
            phrases.push_back(MultiKillPhrase);
        }
        if (kill.VictimEnemyOfLocalSide) {
            if (kill.VictimKilledByFirstHit) {
                phrases.push_back(OneShotKillPhrase);
            } else if (kill.VictimKilled) {
                phrases.push_back(KillPhrase);
            }
        }
    }
    m_LastKillTime = kill.Now;
    m_LastKillPosition = kill.VictimPosition;
    m_LastKillWasEnemy = kill.VictimEnemyOfLocalSide;

    switch (kill.VictimSideType) {
        case SideType::Civilian:
            if (!kill.VictimIsNpcWithSide && kill.VictimAttackerRelation != FriendRelation) {
                ++m_CivilianKills;
                if (local) ++local->CiviliansKilled;
                if (m_LastCivilianRemark < 0 ||
                    kill.Now - m_LastCivilianRemark > CivilianRemarkQuiet) {
                    phrases.push_back(CivilianKillPhrase);
                }
                m_LastCivilianRemark = kill.Now;
            }
            break;
        case SideType::Soldier:
            ++m_SoldierKills;
            if (local) ++local->SoldiersKilled;
            break;
        case SideType::Animal: ++m_AnimalKills; break;
        default: break;
    }
    if (kill.VictimEnemyOfKiller) {
        ++m_EnemyKills;
        if (local) ++local->EnemiesKilled;
    }
    if (kill.Kind >= 0 && kill.Kind < KillKind::Count) ++m_KillsByKind[kill.Kind];
    return phrases;
}

void MonsterCommentator::RecordDeath(GameStatistics* local) {
    if (local) ++local->MembersKilled;
}

void MonsterCommentator::RecordShot(GameStatistics* local) {
    m_CanCountHit = true;
    ++m_Shots;
    if (local) ++local->Shots;
}

void MonsterCommentator::RecordHit(bool victimAlive, GameStatistics* local) {
    if (!victimAlive || !m_CanCountHit) return;
    ++m_Hits;
    if (local) ++local->Hits;
    m_CanCountHit = false;
}

void MonsterCommentator::RecordWound(WoundSeverity severity, GameStatistics* local) {
    switch (severity) {
        case WoundSeverity::Slight:
            ++m_SlightWounds;
            if (local) ++local->SlightWounds;
            break;
        case WoundSeverity::Serious:
            ++m_SeriousWounds;
            if (local) ++local->SeriousWounds;
            break;
        case WoundSeverity::Heavy:
            ++m_HeavyWounds;
            if (local) ++local->SeriousWounds;
            break;
    }
}

int MonsterCommentator::GetValue(int code) const {
    switch (static_cast<StatisticCode>(code)) {
        case StatisticCode::CiviliansKilled: return m_CivilianKills;
        case StatisticCode::SoldiersKilled: return m_SoldierKills;
        case StatisticCode::AnimalsKilled: return m_AnimalKills;
        case StatisticCode::TotalKills: return TotalKills();
        case StatisticCode::HandToHandKills: return m_KillsByKind[KillKind::HandToHand];
        case StatisticCode::SniperKills: return m_KillsByKind[KillKind::Sniper];
        case StatisticCode::PistolKills: return m_KillsByKind[KillKind::Pistol];
        case StatisticCode::GrenadeKills: return m_KillsByKind[KillKind::Grenade];
        case StatisticCode::RifleKills: return m_KillsByKind[KillKind::Rifle];
        case StatisticCode::MineKills: return m_KillsByKind[KillKind::Mine];
        case StatisticCode::OtherKills: return m_KillsByKind[KillKind::Other];
        case StatisticCode::ShotsMade: return m_Shots;
        case StatisticCode::HitsMade: return m_Hits;
        case StatisticCode::HitPercent: return m_Shots > 0 ? m_Hits * 100 / m_Shots : 0;
        case StatisticCode::IsSniper: {
            int sniper = m_KillsByKind[KillKind::Sniper];
            for (std::int32_t kills : m_KillsByKind) {
                if (kills > sniper) return 0;
            }
            return sniper;
        }
        case StatisticCode::GrenadeThrowsMade: return m_GrenadesThrown;
        case StatisticCode::SlightWounds: return m_SlightWounds;
        case StatisticCode::SeriousWounds: return m_SeriousWounds;
        case StatisticCode::HeavyWounds: return m_HeavyWounds;
        case StatisticCode::AllWounds: return m_SlightWounds + m_SeriousWounds + m_HeavyWounds;
        case StatisticCode::Luck: return static_cast<int>(m_LuckScore);
        default: return 0;
    }
}

void MonsterCommentator::Save(TextStream& stream) const {
    for (std::int32_t kills : m_KillsByKind) stream.WriteInt(kills);
    for (std::int32_t count :
         {m_SlightWounds, m_SeriousWounds, m_HeavyWounds, m_Shots, m_Hits, m_GrenadesThrown}) {
        stream.WriteInt(count);
    }
    stream.WriteKeyword("Kills");
    for (std::int32_t count : {m_SoldierKills, m_CivilianKills, m_AnimalKills, m_EnemyKills}) {
        stream.WriteInt(count);
    }
    stream.WriteFloat(m_LuckScore);
    stream.WriteKeyword("CanCountHit");
    stream.WriteInt(m_CanCountHit ? 1 : 0);
}

void MonsterCommentator::Load(TextReader& reader) {
    for (std::int32_t& kills : m_KillsByKind) kills = reader.GetInt();
    for (std::int32_t* count : {&m_SlightWounds, &m_SeriousWounds, &m_HeavyWounds, &m_Shots,
                                &m_Hits, &m_GrenadesThrown}) {
        *count = reader.GetInt();
    }
    if (reader.TestKeyword("Kills")) {
        for (std::int32_t* count :
             {&m_SoldierKills, &m_CivilianKills, &m_AnimalKills, &m_EnemyKills}) {
            *count = reader.GetInt();
        }
        m_LuckScore = reader.GetFloat();
    }
    if (reader.TestKeyword("CanCountHit")) m_CanCountHit = reader.GetInt() != 0;
}

}  // namespace w9
