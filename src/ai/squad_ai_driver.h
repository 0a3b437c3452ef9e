// The squad AI's frame: the reactions of every computer character, then the step of each computer
// side, which hands reported enemies to the groups' plans, gives idle groups a new plan and works
// off the attack notices of the frame.
#pragma once

#include "ai/group_member.h"
#include "core/math/vector.h"

namespace w9 {

class AiGroup;
class Monster;
struct AreaTreeNode;

void UpdateSideAi(int side, float frameTime);
void UpdateCivilianSideAi(int side, float frameTime);
// Puts a new plan on a group that has none; the area node is where the next group goes on
// claiming areas.
void ChooseGroupPlan(AiGroup& group, AreaTreeNode*& area, int areaShare, bool& force,
                     const Vector3& forcePoint);
void StartGroupAttack(AiGroup& group, MemberList batch);
void StartInvestigatePlan(AiGroup& group, Monster& body, Monster& finder);
void StartDefaultPlan(AiGroup& group);
void StartScriptedPursuitPlan(AiGroup& group, Monster& character);
void StartScriptedIdlePlan(AiGroup& group);
void ReleaseCivilianWatch(Monster& character);

// The plan makers of the types: each pushes its plan on the group's stack.
void PushGroupPlan(AiGroup& group, int type, AreaTreeNode*& area, int areaShare);
void PushAttackPlan(AiGroup& group, int type, MemberList batch);
void PushFlankAttackPlan(AiGroup& group, MemberList batch);
void PushInvestigatePlan(AiGroup& group, Monster& body, Monster& finder);
void PushPursuitPlan(AiGroup& group, Monster& character);

// The reactions and notices of the frame.
void ReactToGlobalWarnings(Monster& character);
void AgeGlobalWarnings(float frameTime);
// Puts the side's groups in order: the ungrouped join the nearest group, the hurt and the disarmed
// go to the side's retreat and no-weapon groups, groups merge, absorb and split.
void UpdateSideGroups(int side);
// The group of the nearest grouped member of the side, or a new one; its index.
int ChooseGroupForCharacter(Monster& character);

}  // namespace w9
