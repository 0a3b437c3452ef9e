// Orders about items: the time it takes to reach into a pocket, the item action that spends it,
// reloading and re-locking the weapon in the hands.
#include <cmath>

#include "core/base/installed.h"
#include "core/math/random.h"
#include "items/container.h"
#include "monster/character_passes.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Seconds of one unit of items handled, and the extra of a clip loaded round by round.
constexpr float HandlingUnitTime = 0.1f;
constexpr float PlayerHandlingFactor = 3.0f;
constexpr float SlowClipTime = 2.0f;
constexpr int SlowClipKind = 1;
// The dexterity above which handling speeds up with skill, and the factor below it.
constexpr int DexterityThreshold = 9;
constexpr float ClumsyFactor = 3.6f;

bool ItemScreenShown() {
    const GameMode* mode = FindGameMode();
    return !mode || mode->Is(ScreenId::MainHud) || mode->Is(ScreenId::CharacterInfo);
}

bool IsSlowClip(const Item* item) {
    return item && item->Kind() == ItemKind::Clip && item->Type().ClipKind == SlowClipKind;
}

}  // namespace

float HandlingTimeWithSkill(float handlingTime, int dexterity) {
    if (dexterity > DexterityThreshold) return std::sqrt(100.0f / float(dexterity)) * handlingTime;
    return ClumsyFactor * handlingTime;
}

float MonsterOrders::GetItemUseTime(const Pocket* pocket) const {
    if (!pocket) return 0;
    const Monster& self = SelfOf(*this);
    Pose pose = PoseClass(int(self.CurrentPose()));
    auto length = [&self](Anim animation) { return self.GetAnimationLength(animation); };
    switch (pocket->Rules().Kind) {
        case PocketKind::Head: return length(Anim::HelmetonStand);
        case PocketKind::Neck:
            return length(AnimationByPose(pose, Anim::ChangeonNeckLay, Anim::ChangeonNeckSit,
                                          Anim::ChangeonNeckStand));
        case PocketKind::Shoulder:
            return length(AnimationByPose(pose, Anim::ChangeonLeftLay, Anim::ChangeonLeftSit,
                                          Anim::ChangeonLeftStand));
        case PocketKind::OtherShoulder:
            return length(AnimationByPose(pose, Anim::ChangeonRightLay, Anim::ChangeonRightSit,
                                          Anim::ChangeonRightStand));
        case PocketKind::Back: return length(Anim::ArmouronStand);
        case PocketKind::BagPin:
        case PocketKind::VestPin: return length(Anim::BagonStand);
        case PocketKind::CartoucheLeft:
        case PocketKind::CartoucheRight: return length(Anim::CartoucheStand);
        default: break;
    }
    // Ordinary pockets cost time only while there is someone to fight.
    if (CountEnemiesOfLocalSide() <= 0) return 0;
    return HandlingTimeWithSkill(pocket->Rules().HandlingTime, self.Skills()[Skill::DXT]);
}

ActionNode* MonsterOrders::QueueItemAction(float time, const Pocket* pocket, int value,
                                           bool inFront) {
    if (!ItemScreenShown()) return nullptr;
    Monster& self = SelfOf(*this);
    self.LowerWeapon(false);
    Vector3 here = self.Position();
    int kind = pocket ? int(pocket->Rules().Kind) : 0;
    ActionNode node{action::UseItem{kind, value != 0}, here, here, time};
    node.Divisible = false;
    node.Cancellable = false;
    if (!inFront) {
        ActionList list;
        list.push_back(std::move(node));
        self.EnqueueActions(std::move(list));
        return nullptr;
    }
    ActionList& queue = self.Actions();
    ActionNode* previous = queue.empty() ? nullptr : &queue.front();
    queue.push_front(std::move(node));
    return previous;
}

void MonsterOrders::QueueItemHandling(int units, const Item* first, const Item* second,
                                      bool inFront) {
    Monster& self = SelfOf(*this);
    float time = HandlingUnitTime * float(units);
    if (!self.IsComputerSide()) time *= PlayerHandlingFactor;
    if (IsSlowClip(first)) time += SlowClipTime;
    if (IsSlowClip(second)) time += SlowClipTime;
    const Pocket* hands =
        self.Inventory() ? self.Inventory()->FindPocket(PocketKind::Hands) : nullptr;
    QueueItemAction(time, hands, 1, inFront);
}

ActionNode* MonsterOrders::QueueReload(bool inFront, bool launcher) {
    const GameMode* mode = FindGameMode();
    if (mode && mode->Is(ScreenId::Shop)) return nullptr;
    Monster& self = SelfOf(*this);
    Vector3 here = self.Position();
    return QueueOwnNode(ActionNode{action::Reload{launcher, false}, here, here, 0}, inFront, true);
}

void MonsterOrders::QueueLauncherReload(bool inFront) { QueueReload(inFront, true); }

void MonsterOrders::QueueReLock(bool inFront) {
    Monster& self = SelfOf(*this);
    const Item* held = self.ItemInHand();
    if (!held) return;
    Vector3 here = self.Position();
    bool clearJam = RandomUnit() <= held->GetCondition();
    QueueOwnNode(ActionNode{action::ReLock{clearJam}, here, here, 0}, inFront, false);
}

ActionNode* MonsterOrders::QueueOwnNode(ActionNode node, bool inFront, bool keep) {
    Monster& self = SelfOf(*this);
    self.SetActionDuration(node);
    if (keep) node.Cancellable = false;
    ActionList list;
    list.push_back(std::move(node));
    ActionNode* made = &list.front();
    if (inFront) {
        self.InsertActions(std::move(list));
    } else {
        self.EnqueueActions(std::move(list));
    }
    for (ActionNode& queued : self.Actions())
        if (&queued == made) return made;
    return nullptr;
}

}  // namespace w9
