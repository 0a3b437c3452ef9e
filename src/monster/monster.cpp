#include "monster/monster.h"

#include <algorithm>

#include "core/math/random.h"
#include "monster/display/path_display.h"
#include "monster/selection.h"
#include "monster/vitals/energy_marks.h"
#include "monster/world_facts.h"

namespace w9 {
namespace {

constexpr float AdrenalineSpeedUp = 0.06666667f;
constexpr float AdrenalineSlowDown = 0.033333335f;
constexpr float UnboundedCut = 5.0f;

}  // namespace

Monster::Monster(MonsterId id, const Vector3& position, std::string_view modelName, bool nameOnly)
    : m_Id(id) {
    SetPosition(position);
    SetStartPosition(position);
    SetModelName(CharacterModelPath(modelName));
    if (!nameOnly) LoadModel();
    LoadCorpsePicture();
    m_RandomTag = 1 + RandomInt(10);
    LastSentPosition = position;
    SetCollisionBox(PoseBoxOf(PoseBoxKind::Stand));
}

Monster::~Monster() { ReleaseModel(); }

void Monster::ReleaseModel() {
    CancelActions(CancelScope::All);
    FreeRemovedActions();
    ForgetAnnouncedAction(*this);
    RecordedAction.reset();
    ReleaseAllBlockers(false, false, true);
    ForgetAiEvents();
    ReleaseHandModel();
    ReleaseBodyModel();
}

void Monster::Update(float step, float animationStep) {
    UpdatePendingAttitude(step);
    if (HighlightTimer > 0) HighlightTimer -= step;
    TakeStuckKnivesFromGround();
    if (IsControlled() && MainSelectedCharacter() == this) return RunPlanningFrame();

    ApplyExhaustionFloor();
    CoolDownInventory(step);
    const float energyBefore = Body().Energy;

    // Adrenaline of either sign speeds the character up.
    float a = Adrenaline()[0];
    float s = a > 0 ? step * (1 + a * AdrenalineSpeedUp) : step - step * a * AdrenalineSlowDown;
    float t = a > 0 ? animationStep * (1 + a * AdrenalineSpeedUp)
                    : animationStep - animationStep * a * AdrenalineSlowDown;
    if (IsMultiplayerGame() && MPTimeFactorCountdown > 0) {
        MPTimeFactorCountdown -= step;
        s *= MPTimeFactor;
        t *= MPTimeFactor;
    }
    if (s > 0) AdvanceActionGraph(s);
    AddToActionClock(s);

    // Nothing runs for a character that cannot act, so nothing of its queue is kept.
    if (IsIncapacitated() || IsDead()) CancelActions(CancelScope::All);
    ReleasePassedBlockers();
    SmoothPath();
    if (IsLocalSide() && Actions().size() > 1) {
        const ActionNode& head = *Head();
        if (head.Is(ActionKind::Wait) && head.Cancellable) PopHeadAction();
    }
    if (ActionNode* head = Head();
        head && head->Total == UnboundedTime && !head->Is(ActionKind::Wait))
        head->Remaining = head->Total = UnboundedCut;
    CheckBreath();

    // What a replay ran ahead belongs to this frame alone: a finished head whose replayed copy had
    // more time left than the recorded one must not hold the character still in later frames.
    float queueStep = s - std::clamp(ReplayTimeAhead, 0.0f, s);
    ReplayTimeAhead = 0;
    float lastSlice = RunQueue(queueStep);
    if (!LeftTheLevel()) {
        SimulateBody(s);
        OnBlastStep();
        if (IsIncapacitated() || IsDead()) {
            UpdateAnimation(s, t);
            PlaceCarriedWeapon();
        } else if (lastSlice >= 0) {
            UpdateAnimation(lastSlice, t);
            PlaceCarriedWeapon();
        }
        UpdateStuckKnives();

        float realStep = RealFrameTime();
        if (RealTimeCountdown > 0) RealTimeCountdown -= realStep;
        if (Body().Energy > 0 || IsClearOfCharacters(Position(), false)) UpdateBody(s);
        UpdateSenses(step);
        if (!HasGroundInfo()) UpdateGroundInfo(false);
        if (IsLocalSide()) {
            UpdateWeaponAttachments();
            UpdateAreaPoll(realStep, step);
        }
        if (!IsDead() && step > 0) {
            AddAdrenaline(0, step);
            SampleAdrenaline(step);
        }
    }
    ReportEnergyCrossing(*this, energyBefore);
    FreeRemovedActions();
}

void Monster::Tick(float step) {
    UpdateSighting(step);
    if (!IsDead()) {
        bool friendly = IsLocalSide();
        if (IsMultiplayerGame()) friendly = IsFriendOfLocalSide();
        if (friendly) DrawQueuedPath(*this);
    }
    DrawNameLabel(*this);
}

}  // namespace w9
