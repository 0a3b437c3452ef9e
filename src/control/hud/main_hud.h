// The window of the tactical screen: the fixed set of HUD controls (pause, command buttons, pose
// slider, fire trigger, status displays, leave button), refreshed each frame from the main
// selected character and drawn over the level, with the script's text list and the pose marker.
// One exists while the tactical screen is open; MainHudWindow() reaches it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "control/hud/fire_trigger_panel.h"
#include "control/hud/hud_indicators.h"
#include "control/hud/squad_portraits.h"
#include "control/hud/status_rules.h"
#include "gui/gui_window.h"
#include "gui/slide_animation.h"
#include "gui/text_list.h"
#include "monster/actions/action_node.h"

namespace w9 {

class Item;
class Monster;
class NodeConfiguration;
class Pocket;
class PocketView;
class ScrollBar;
struct MonsterBody;

// The controls' slots, with their stored numbers.
enum class HudSlot : int {
    LeavePanel = 0,
    MoneyAndTime = 1,
    FireTriggerBack = 2,
    AimKindPicture = 3,
    FireTypePicture = 4,
    FireTrigger = 5,
    Reload = 6,
    PoseSlider = 7,
    PauseMessage = 8,
    Resume = 9,
    Pause = 10,
    Wait = 11,
    ClearActions = 12,
    Take = 13,
    Inventory = 14,
    StrategicMap = 15,
    Ground = 16,
    TakeAim = 17,
    AimPoint = 18,
    FieldOfView = 19,
    FieldOfFire = 20,
    ActionFrame = 21,
    DamageFigure = 22,
    AdrenalineBar = 23,
    ActionTimeBar = 24,
    HealthBar = 25,
    LinkBack = 26,
    SingleFireTrigger = 27,
};
inline constexpr int HudSlotCount = 28;

// The level 0 to 5 that the pose slider shows for a pose and movement mode; a queued chain of
// pose changes at the head of the queue counts as already done. -1 when no level fits.
int PoseIndex(int pose, int movementMode, const ActionList& queue);
// The level the pose slider shows for a character: a man who is down or dead lies on the ground
// whatever pose he held when he fell, so he shows lying; anyone else his PoseIndex.
int ShownPoseIndex(const Monster& character);

// One step along the pose slider's scale, toward standing or toward lying; none at the end.
std::optional<std::pair<Pose, MoveMode>> PoseKeyStep(Pose pose, MoveMode mode, bool up);
// The game speed after a faster or slower key: by half again up to 5, by a third down to 0.2.
float NextGameSpeed(float speed, bool faster);
// Steps the fire type of the main character's orders up or down to the next one its weapon
// offers with the current aim kind, at most three steps.
void CycleFireType(Monster& main, int direction);

class MainHud : public GuiWindow {
public:
    MainHud();
    ~MainHud() override;

    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    GuiControl* HitTest(int x, int y, bool useMask, bool rectangleOnly) override;

    // The per-frame refresh of the controls from the main selected character.
    void UpdateControls(float frameTime = 0);
    void SetScriptText(std::string_view text, Argb colour = 0xFFFFFFFFu);
    const TextList& ScriptText() const { return m_ScriptText; }
    void OnMainSelectedChanged() {}
    // The pictures of the current aim kind and fire type, or of what the hands hold instead, and
    // the fire-trigger panel when it is open.
    void RefreshFireTrigger();
    // The fire-trigger panel: opened at the cursor (remembering the controller's mode) when the
    // main mercenary holds a firearm, or closed.
    void ToggleFireTrigger();
    // Closes the panel; with restoreMode the controller takes up the order the panel interrupted.
    void CloseFireTrigger(bool restoreMode);
    bool FireTriggerOpen() const;
    const FireTriggerPanel& FireTrigger() const { return *m_FireTrigger; }

    GuiControl* Slot(HudSlot slot) const { return m_Slots[static_cast<int>(slot)]; }
    GuiControl* LeaveButton() const { return m_LeaveButton; }
    // The HUD's own map window over the level of a network match, which the map button shows and
    // hides in place of the map screen while the side may not pause; Escape hides it too.
    void ToggleOverview() { m_OverviewShown = !m_OverviewShown; }
    bool OverviewShown() const { return m_OverviewShown; }
    GuiControl* EnemyPauseMessage() const { return m_EnemyPauseMessage; }
    // The control whose normal picture has that name ("Main\PauseMessage.w9b"), or null.
    GuiControl* ControlByPicture(std::string_view picture) const;
    const SlideGroup& Slide() const { return m_Slide; }
    float TargetBlinkTimer() const { return m_TargetBlink; }
    const NewEnemyMarks& EnemyMarks() const { return m_Marks; }
    // A character of the player's side noticed a new enemy.
    void AddNewEnemyMark(int character);
    // The sign that slow motion is on, over the pause message's place.
    void ShowSlowMotion(bool shown);
    GuiControl* SlowMotionIndicator() const { return m_SlowMotion; }
    // Where the pose marker beside the slider stands for the main mercenary, in screen pixels.
    SpriteRect PoseMarkerRect(const Monster& main) const;
    // Whether a shown inventory, ground or information panel lies over part of the area.
    bool ItemPanelsCover(const SpriteRect& area) const;
    // The portrait of a member of the squad, or null.
    const PortraitControl* PortraitOf(MonsterId member) const {
        auto found = m_Portraits.find(member);
        return found == m_Portraits.end() ? nullptr : found->second.get();
    }
    // The item of a pocket under the pointer (or none): once the pointer has rested on the same
    // one for 0.1 s (at once when forced) its description becomes the pocket's hint. True when
    // the hint now tells of that item.
    bool SetHoverItem(const Item* item, PocketView& view, float frameTime, bool force);
    // Forgets the item the pointer rested on (a newly chosen character shows its own).
    void ClearHoverItem();

private:
    GuiControl* AddSlotControl(int slot);
    // Finds the pocket item under the pointer for the hint.
    void HoverPocketItem(float frameTime);
    void ConnectButtons();
    void CreateFireTrigger();
    void PlaceFireTrigger(bool saveMode);
    void ChooseFromFireTrigger();
    void LoadStatusPictures();
    void ConnectStatusDisplays();
    // The status displays of the main selected character.
    void DrawMoneyAndTime();
    void DrawSpeedMessage(float frameTime);
    void DrawStatusLine(const Monster& main);
    void DrawFaceAndAdrenaline(float frameTime);
    void DrawHealthBars();
    void DrawBodyBars(const MonsterBody& body, float left, float top, float width, float height);
    void DrawSkillPanel(float frameTime);
    void DrawBodyIcons(float frameTime);
    void DrawPortraits(float frameTime);
    void StepNewEnemyMarks(float frameTime);
    void DrawCursorHint();
    void DrawEnemySign();
    void DrawControlCounter();
    void DrawRecordingSign();
    void RefreshLeaveButton();
    void DrawOverview(float frameTime);
    void RefreshCameraLink();
    void RefreshWeaponControls(Monster& main);
    void RefreshCreepingWeapon(Monster& main);

    std::array<GuiControl*, HudSlotCount> m_Slots{};
    GuiControl* m_EnemyPauseMessage = nullptr;
    GuiControl* m_LeaveButton = nullptr;
    GuiControl* m_SlowMotion = nullptr;
    ScrollBar* m_PoseSlider = nullptr;
    std::array<std::string, HudSlotCount + 2> m_PictureNames;
    std::array<GuiControl*, HudSlotCount + 2> m_Named{};
    SlideGroup m_Slide;
    NewEnemyMarks m_Marks{};
    float m_TargetBlink = 0;
    int m_SavedControllerMode = -1;
    TextList m_ScriptText;
    TextureResource* m_Heart = nullptr;
    TextureResource* m_HeartSmall = nullptr;
    std::array<float, 2> m_HeartDurations{0.2f, 0.8f};
    float m_HeartPhase = 0;
    // Legs, left arm, right arm, head.
    std::array<TextureResource*, 4> m_WoundPictures{};
    TextureResource* m_BarTrough = nullptr;
    // Health, wounds still to bleed, energy.
    std::array<TextureResource*, 3> m_BarFills{};
    std::map<MonsterId, std::unique_ptr<PortraitControl>> m_Portraits;
    MonsterId m_LastMain;
    std::unique_ptr<FireTriggerPanel> m_FireTrigger;
    // Made when first shown, and kept while the HUD lives.
    std::unique_ptr<GuiWindow> m_Overview;
    bool m_OverviewShown = false;
    // The status displays' clocks: the slow-motion banner, the blink of a skill that grew lately
    // and the wait between hints of the bodies' icons.
    SpeedMessage m_SpeedMessage;
    float m_SkillBlink = 0;
    float m_BodyHintTimer = 0;
    // The item and pocket the pointer rests on, and those the hint tells of; compared only.
    const Item* m_HoverSeenItem = nullptr;
    const Pocket* m_HoverSeenPocket = nullptr;
    const Item* m_HoverShownItem = nullptr;
    const Pocket* m_HoverShownPocket = nullptr;
    float m_HoverCountdown = 0;
};

// Where the main HUD is found while it exists: the HUD enters itself when it is made and leaves
// when it goes. The world holds one.
// It also keeps the configuration of an action-graph node that the player demonstrates on the
// tactical screen, so that it outlives the screens shown meanwhile.
struct MainHudPlace {
    MainHudPlace();
    ~MainHudPlace();
    MainHud* Open = nullptr;
    std::unique_ptr<NodeConfiguration> Configuration;
};

// The world's place, null without the world.
MainHudPlace* FindMainHudPlace();
// The open main HUD, or null.
MainHud* MainHudWindow();

}  // namespace w9
