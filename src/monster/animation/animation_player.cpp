// What the body model plays: the animation sets of the actor turned into motion stages for the
// item in the hands, handed to the animator and advanced every frame, nearer characters more
// often than far ones.
#include <algorithm>
#include <cmath>

#include "core/math/random.h"
#include "items/item.h"
#include "level/loaded_levels.h"
#include "model/actor/actor_type.h"
#include "model/animation/animation_clip.h"
#include "model/animation/animation_set.h"
#include "model/animation/motion_data.h"
#include "model/mesh/mesh_hooks.h"
#include "model/model_instance.h"
#include "monster/animation/character_aim.h"
#include "monster/animation/character_animation.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "multiplayer/gameplay_recorder.h"

namespace w9 {

// The state of the animation the body plays.
struct Animator {
    MotionData Motion;
};

namespace {

constexpr float MissingAnimationLength = 0.5f;
// A "set" deeper than this is a cycle the loader let through.
constexpr int MaxSetDepth = 16;
// Squared camera distances of the levels of detail 1, 2 and 3.
constexpr float DetailOneSquared = 100;
constexpr float DetailTwoSquared = 400;
constexpr float DetailThreeSquared = 1600;
// A jump plays every stage out in one step.
constexpr float JumpStep = 1000;

bool IsDeathAnimation(int animation) {
    return animation >= int(Anim::DeathStand1) && animation <= int(Anim::DeathLay);
}

const ChoiceItem& PickWeighted(const ChoiceList& group) {
    return ChooseByWeight(group, GameRandom());
}

std::string_view ClipNameOf(const ChoiceItem& item) {
    if (item.Nested()) {
        const ChoiceItem& picked = PickWeighted(*std::get<1>(item.Choice));
        return picked.Nested() ? std::string_view() : std::get<0>(picked.Choice);
    }
    return std::get<0>(item.Choice);
}

const ChoiceList* ChoicesOf(const AnimModifier& modifier) {
    return std::get_if<ChoiceList>(&modifier.Argument);
}

// The first bone of a hand layer; -1 when the model lacks it.
int LayerBone(const ModelInstance& model, AnimModifierKind kind) {
    switch (kind) {
        case AnimModifierKind::AddHands: {
            int bone = model.FindPoint("CENTER");
            return bone >= 0 ? bone : model.FindPoint("Bip01 Spine1");
        }
        case AnimModifierKind::AddRightHand: return model.FindPoint("Bip01 R Clavicle");
        case AnimModifierKind::AddLeftHand: return model.FindPoint("Bip01 L Clavicle");
        default: return -1;
    }
}

float ClipLength(ModelInstance& model, std::string_view name, int animation) {
    if (name.empty()) return 0;
    AnimationClip* clip = model.FindAnimation(name, animation, false);
    return clip ? clip->Length() : 0;
}

}  // namespace

std::string_view SelectAnimationVariant(const ChoiceList& selectors, int handsClass, bool& once) {
    once = false;
    if (selectors.Items.empty()) return {};
    // A weighted group under a selector also plays once.
    const ChoiceItem& selector = ChooseByHandsClass(selectors, w9::HandsClass(handsClass));
    once = selector.Nested();
    return ClipNameOf(selector);
}

MonsterAnimation::MonsterAnimation() : m_Animator(std::make_unique<Animator>()) {}
MonsterAnimation::~MonsterAnimation() {
    // The body model outlives this part of the character, and may go back to the model cache.
    if (ModelInstance* model = SelfOf(*this).Model();
        model && model->Actor && model->Actor->Variants == m_Aim.get())
        model->Actor->Variants = nullptr;
}

void MonsterAnimation::SaveAnimator() {
    m_SavedAnimator = std::move(m_Animator);
    m_Animator = std::make_unique<Animator>();
}

void MonsterAnimation::RestoreAnimator() {
    if (!m_SavedAnimator) return;
    m_Animator = std::move(m_SavedAnimator);
    const auto& items = m_Animator->Motion.Items();
    m_LastAnimation = items.empty() ? -1 : items.front().Key & 0xFFFF;
}

Animator& MonsterAnimation::CurrentAnimator() {
    if (const ModelInstance* model = SelfOf(*this).Model(); model && model->Actor) {
        m_Animator->Motion.SetBoneCount(model->Actor->BoneCount());
        InstallAimAdjustment();
    }
    return *m_Animator;
}

MotionData* MonsterAnimation::Motion() { return &CurrentAnimator().Motion; }
const MotionData* MonsterAnimation::Motion() const { return &m_Animator->Motion; }

int MonsterAnimation::HandsClass() const {
    const Monster& self = SelfOf(*this);
    bool down = self.IsDead() || self.IsIncapacitated();
    if (!down) DeadHandsClass = -1;
    if (down && DeadHandsClass != -1) return DeadHandsClass;
    int handsClass = int(w9::HandsClass::Free);
    if (const Item* item = self.ItemInHand()) handsClass = int(item->Type().GetHandType());
    if (const ActionNode* head = self.Head()) {
        if (head->Is(ActionKind::ThrowGrenade)) handsClass = int(w9::HandsClass::Grenade);
        if (head->Is(ActionKind::ThrowKnife)) handsClass = int(w9::HandsClass::Knife);
    }
    if (down) DeadHandsClass = handsClass;
    return handsClass;
}

int MonsterAnimation::AnimationVariant() const { return HandsClass(); }

std::optional<MotionLadder> MonsterAnimation::BuildMotionLadder(int animation, int handsClass,
                                                                bool load) {
    Monster& self = SelfOf(*this);
    ModelInstance* model = self.Model();
    if (!model || !model->Actor) return std::nullopt;
    // The set of one entry is checked against cycles when it is read; the depth only guards
    // against a table built some other way.
    auto build = [&](auto& buildRef, int slot, int depth) -> std::optional<MotionLadder> {
        const AnimationSet* set = model->Actor->Type().AnimationSets.Get(slot);
        if (!set || depth > MaxSetDepth) return std::nullopt;
        std::optional<MotionLadder> ladder;
        MStage* stage = nullptr;
        auto start = [&](std::string_view name) {
            ladder.emplace(MStage(model->FindAnimation(name, animation, load)));
            stage = &ladder->Last();
        };
        for (const AnimModifier& modifier : set->Modifiers) {
            bool once = false;
            switch (modifier.Kind) {
                case AnimModifierKind::Random:
                    if (const ChoiceList* list = ChoicesOf(modifier)) {
                        start(ClipNameOf(PickWeighted(*list)));
                        stage->Play = StagePlay::Once;
                    }
                    break;
                case AnimModifierKind::SelectHands:
                    if (const ChoiceList* list = ChoicesOf(modifier))
                        start(SelectAnimationVariant(*list, handsClass, once));
                    break;
                case AnimModifierKind::AddHands:
                case AnimModifierKind::AddRightHand:
                case AnimModifierKind::AddLeftHand: {
                    const ChoiceList* list = ChoicesOf(modifier);
                    std::string_view name =
                        list ? SelectAnimationVariant(*list, handsClass, once) : "";
                    if (name.empty() || !ladder) break;
                    MStage layer(model->FindAnimation(name, animation, load));
                    layer.Direction = StageHoldStart;
                    layer.Weighted = true;
                    layer.Blend = StageBlend::Subtree;
                    layer.RootBone = std::max(LayerBone(*model, modifier.Kind), 0);
                    ladder->Append(std::move(layer));
                    stage = &ladder->Last();
                    break;
                }
                case AnimModifierKind::Cont:
                    if (stage) stage->Play = StagePlay::Hold;
                    break;
                case AnimModifierKind::Whole:
                    if (stage) stage->Direction = StageForward;
                    break;
                case AnimModifierKind::Once:
                    if (stage) stage->Play = StagePlay::Once;
                    break;
                case AnimModifierKind::Speed:
                    if (const float* speed = std::get_if<float>(&modifier.Argument); speed && stage)
                        stage->Speed = *speed;
                    break;
                case AnimModifierKind::Invert:
                    if (stage) {
                        stage->Direction = -stage->Direction;
                        stage->Current = stage->End;
                    }
                    break;
                case AnimModifierKind::SingleFirst:
                    if (stage) stage->Direction = StageHoldStart;
                    break;
                case AnimModifierKind::SingleLast:
                    if (stage) {
                        stage->Current = stage->Start = stage->End;
                        stage->Direction = StageHoldStart;
                    }
                    break;
                case AnimModifierKind::Simple:
                    if (const auto* name = std::get_if<std::string>(&modifier.Argument))
                        start(*name);
                    break;
                case AnimModifierKind::Set:
                    if (const int* other = std::get_if<int>(&modifier.Argument)) {
                        ladder = buildRef(buildRef, *other, depth + 1);
                        stage = ladder && !ladder->Empty() ? &ladder->Last() : nullptr;
                    }
                    break;
                case AnimModifierKind::Clean: CurrentAnimator().Motion.Clear(); break;
                case AnimModifierKind::TimeFromAction:
                    if (const ActionNode* head = self.Head();
                        head && head->Total > 0 && stage && AnimationSpeed > 0)
                        stage->Speed =
                            (stage->End - stage->Current) / (head->Total * AnimationSpeed);
                    break;
            }
            if (once && stage) stage->Play = StagePlay::Once;
        }
        return ladder;
    };
    return build(build, animation, 0);
}

void MonsterAnimation::PlayAnimation(Anim animationNumber, bool stop) {
    Monster& self = SelfOf(*this);
    int animation = int(animationNumber);
    bool down = self.IsDead() || self.IsIncapacitated();
    if (down && IsDeathAnimation(m_LastAnimation) && animation != m_LastAnimation) return;
    if (animation == -1) return;
    m_LastAnimation = animation;
    int key = AnimationKey(animation, HandsClass());
    MotionData& motion = CurrentAnimator().Motion;
    int at = down ? motion.FindItemByAnimation(key) : motion.FindItem(key);
    if (at == 0) {
        if (stop) motion.SetItemStopFlag(motion.Items().front().Key, true);
        return;
    }
    if (at >= 2) {
        int found = std::next(motion.Items().begin(), at)->Key;
        motion.Play(found, MotionLadder());
        NeedsAnimationUpdate = true;
        if (stop) motion.SetItemStopFlag(found, true);
        return;
    }
    std::optional<MotionLadder> ladder = BuildMotionLadder(animation, key >> 16, true);
    if (!ladder) return;
    motion.Play(key, std::move(*ladder));
    NeedsAnimationUpdate = true;
    if (stop) motion.SetItemStopFlag(key, true);
}

void MonsterAnimation::UpdateAnimation(float step, float animationStep, bool force, bool jump) {
    Monster& self = SelfOf(*this);
    ModelInstance* model = self.Model();
    if (!model || !model->Actor) return;
    MotionData& motion = CurrentAnimator().Motion;
    if (jump) {
        force = true;
        step = animationStep = JumpStep;
    }
    if (!CurrentLevel() || self.PhysicsDriven()) force = true;
    if (UpdateState > 0) {
        --UpdateState;
        force = true;
    }
    if (animationStep > 0 && motion.IsBlending()) force = true;
    if (step > 0 || force) NeedsAnimationUpdate = true;

    bool down = self.IsDead() || self.IsIncapacitated();
    if (!force && NeedsAnimationUpdate && !CameraFreeSimulation()) {
        Vector3 offset = self.Position() - CurrentMeshHooks().CameraPosition();
        float squared = Dot(offset, offset);
        int detail = squared > DetailThreeSquared ? 3
                     : squared > DetailTwoSquared ? 2
                     : squared > DetailOneSquared ? 1
                                                  : 0;
        const ActionNode* head = self.Head();
        if (!down && !self.PhysicsDriven() && (!head || head->Is(ActionKind::Wait)))
            NeedsAnimationUpdate = self.IsLocalSide() ? detail <= 1 : detail == 0;
    }
    if (NeedsAnimationUpdate) {
        bool changed = motion.Advance(step * AnimationSpeed, animationStep * AnimationSpeed);
        motion.ApplyToBones(*model);
        if (changed) model->SetAnimated(false);
        model->UpdateBoneMatrices();
        self.UpdatePoseBoxFromBones();
        NeedsAnimationUpdate = false;
    }
}

float MonsterAnimation::SetLength(const AnimationSet& set, int handsClass, int depth) const {
    ModelInstance* model = SelfOf(*this).Model();
    float longest = 0;
    float speed = 1;
    for (const AnimModifier& modifier : set.Modifiers) {
        bool once = false;
        const ChoiceList* list = ChoicesOf(modifier);
        switch (modifier.Kind) {
            case AnimModifierKind::Random:
                if (list && !list->Items.empty() && !list->Items.front().Nested())
                    longest = std::max(
                        longest,
                        ClipLength(*model, std::get<0>(list->Items.front().Choice), set.Slot));
                break;
            case AnimModifierKind::SelectHands:
            case AnimModifierKind::AddHands:
            case AnimModifierKind::AddRightHand:
            case AnimModifierKind::AddLeftHand:
                if (list)
                    longest = std::max(
                        longest, ClipLength(*model, SelectAnimationVariant(*list, handsClass, once),
                                            set.Slot));
                break;
            case AnimModifierKind::Simple:
                if (const auto* name = std::get_if<std::string>(&modifier.Argument))
                    longest = std::max(longest, ClipLength(*model, *name, set.Slot));
                break;
            case AnimModifierKind::Set:
                if (const int* other = std::get_if<int>(&modifier.Argument)) {
                    const AnimationSet* inner = model->Actor->Type().AnimationSets.Get(*other);
                    if (inner && depth < MaxSetDepth)
                        longest = std::max(longest, SetLength(*inner, handsClass, depth + 1));
                }
                break;
            case AnimModifierKind::Speed:
                if (const float* value = std::get_if<float>(&modifier.Argument)) speed = *value;
                break;
            default: break;
        }
    }
    float divisor = speed * AnimationSpeed;
    return divisor > 0 ? longest / divisor : 0;
}

float MonsterAnimation::GetAnimationLength(Anim animation) const {
    const ModelInstance* model = SelfOf(*this).Model();
    const AnimationSet* set =
        model && model->Actor ? model->Actor->Type().AnimationSets.Get(int(animation)) : nullptr;
    float length = set ? SetLength(*set, HandsClass(), 0) : 0;
    return length > 0 && std::isfinite(length) ? length : MissingAnimationLength;
}

bool MonsterAnimation::HasAnimation(Anim animation) const {
    const ModelInstance* model = SelfOf(*this).Model();
    return model && model->Actor && model->Actor->Type().AnimationSets.Get(int(animation));
}

}  // namespace w9
