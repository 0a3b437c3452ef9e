#include "monster/combat/melee_moves.h"

#include <cmath>

#include "monster/animation/animation_numbers.h"

namespace w9 {
namespace {

constexpr float QuarterPi = 0.7853982f;

constexpr MeleeMove Strike(std::string_view name, Anim animation, int pose, int variant,
                           int targetPose, float health, float stamina) {
    MeleeMove move;
    move.Kind = MeleeMoveKind::Strike;
    move.Animation = static_cast<int>(animation);
    move.AttackerPose = pose;
    move.Name = name;
    move.Variant = variant;
    move.TargetPose = targetPose;
    move.Zone = AnyZone;
    move.HealthBase = health;
    move.StaminaBase = stamina;
    return move;
}

constexpr MeleeMove Answer(MeleeMoveKind kind, std::string_view name, Anim animation, int pose,
                           int variant, float factor) {
    MeleeMove move;
    move.Kind = kind;
    move.Animation = static_cast<int>(animation);
    move.AttackerPose = pose;
    move.Name = name;
    move.Variant = variant;
    move.HealthFactor = factor;
    move.StaminaFactor = factor;
    return move;
}

constexpr int Lay = 0, Sit = 1, Stand = 2;
constexpr MeleeMoveKind Check = MeleeMoveKind::Bodycheck;
constexpr MeleeMoveKind Dodge = MeleeMoveKind::Dodge;

// The names keep their spacing: they are the moves' names as the data knows them.
constexpr MeleeMoveTable Table = {{
    Strike("Stand_Stand 2 AllBody  hand strike", Anim::PunchStandStand, Stand, 0, Stand, 2.0f,
           25.0f),
    Strike("Stand_Lay   2 AllBody legs strike", Anim::PunchStandLay, Stand, 0, Lay, 2.5f, 27.0f),
    Strike("Sit_Stand   2 AllBody hand strike", Anim::PunchSitSit, Sit, 0, Stand, 1.5f, 18.0f),
    Strike("Sit_Sit     2 AllBody hand strike", Anim::PunchSitSit, Sit, 0, Sit, 1.5f, 18.0f),
    Strike("Sit_Lay     2 AllBody hand strike", Anim::PunchSitLay, Sit, 0, Lay, 1.5f, 18.0f),
    Strike("Stand_Stand 2 AllBody bayonet strike", Anim::PunchStandStand, Stand, 1, Stand, 28.0f,
           50.0f),
    Strike("Stand_Sit   2 AllBody bayonet strike", Anim::PunchStandSit, Stand, 1, Sit, 28.0f,
           50.0f),
    Strike("Stand_Lay   2 AllBody bayonet strike", Anim::PunchStandLay, Stand, 1, Lay, 28.0f,
           50.0f),
    Strike("Sit_Stand  2 AllBody bayonet strike", Anim::PunchSitSit, Sit, 1, Stand, 28.0f, 50.0f),
    Strike("Sit_Sit    2 AllBody bayonet strike", Anim::PunchSitSit, Sit, 1, Sit, 28.0f, 50.0f),
    Strike("Sit_Lay    2 AllBody bayonet strike", Anim::PunchSitLay, Sit, 1, Lay, 28.0f, 50.0f),
    Strike("Stand_Stand 2 AllBody knife strike", Anim::PunchStandStand, Stand, 2, Stand, 20.0f,
           30.0f),
    Strike("Stand_Sit   2 AllBody knife strike", Anim::PunchStandSit, Stand, 2, Sit, 20.0f, 30.0f),
    Strike("Sit_Stand   2 AllBody knife strike", Anim::PunchSitSit, Sit, 2, Stand, 20.0f, 30.0f),
    Strike("Sit_Sit     2 AllBody knife strike", Anim::PunchSitSit, Sit, 2, Sit, 20.0f, 30.0f),
    Strike("Sit_Lay     2 AllBody knife strike", Anim::PunchSitLay, Sit, 2, Lay, 20.0f, 30.0f),
    Answer(Check, "Stand bodycheck", Anim::BlockStand, Stand, 0, 0.2f),
    Answer(Check, "Sit   bodycheck", Anim::BlockSit, Sit, 0, 0.2f),
    Answer(Dodge, "Stand left dodging", Anim::DodgingStand, Stand, 0, 0.01f),
    Answer(Dodge, "Stand right dodging", Anim::DodgingStand, Stand, 1, 0.01f),
    Answer(Dodge, "Stand Backward dodging", Anim::DodgingStand, Stand, 2, 0.01f),
    Answer(Dodge, "Sit left dodging", Anim::DodgingSitAback, Sit, 0, 0.01f),
    Answer(Dodge, "Sit right dodging", Anim::DodgingSitLeft, Sit, 1, 0.01f),
    Answer(Dodge, "Sit Backward dodging", Anim::DodgingSitRight, Sit, 2, 0.01f),
}};

}  // namespace

const MeleeMoveTable& MeleeMoves() { return Table; }

const MeleeMove* MeleeMoveAt(int row) {
    if (row < 0 || row >= MeleeMoveCount || Table[std::size_t(row)].Kind == MeleeMoveKind::Empty)
        return nullptr;
    return &Table[std::size_t(row)];
}

int FindMeleeMoveRow(const MeleeFighter& attacker, const MeleeFighter& target, int zone,
                     int variant) {
    int best = -1;
    int bestScore = -1;
    for (int i = 0; i < MeleeMoveCount; ++i) {
        const MeleeMove& move = Table[std::size_t(i)];
        if (move.Kind == MeleeMoveKind::Empty || move.Variant != variant) continue;
        int score = 0;
        // Bodychecks and dodges keep their factors where strikes keep the poses: they never fit.
        if (move.Kind == MeleeMoveKind::Strike && move.AttackerPose == attacker.Pose &&
            move.TargetPose == target.Pose) {
            score = move.WeaponClass == attacker.WeaponClass ? 2 : 1;
            if (move.Zone == zone)
                score += 2;
            else if (move.Zone == AnyZone)
                score += 1;
        }
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

int MeleeDodgeDirection(float bearing) {
    if (std::fabs(bearing) < QuarterPi) return DodgeBackward;
    return bearing > QuarterPi ? 0 : 1;
}

int FindMeleeReactionRow(const MeleeFighter& attacker, const MeleeFighter& defender,
                         MeleeMoveKind kind, int direction) {
    for (int i = 0; i < MeleeMoveCount; ++i) {
        const MeleeMove& move = Table[std::size_t(i)];
        if (move.Kind != kind || move.AttackerPose != defender.Pose) continue;
        int wanted = kind == MeleeMoveKind::Bodycheck ? attacker.WeaponClass : direction;
        if (move.Variant == wanted) return i;
    }
    return -1;
}

float MeleeDefenceChance(int defenderSkill, int attackerSkill) {
    int lead = defenderSkill - attackerSkill;
    if (lead >= 50) return 1.0f;
    if (-lead < 50) return static_cast<float>(lead + 50) * 0.01f;
    return 0;
}

}  // namespace w9
