// The settings dialog of the action-graph editor: a small window at the top left of the screen
// that edits the sub-action data of one node (whether a walk or a fire goes on until the target
// is down, which enemy a ChooseEnemy step takes, how long and how wide a look-around turns). It
// edits a copy; OK puts the copy into the node, Cancel drops it.
#pragma once

#include <memory>
#include <optional>

#include "ai/actiongraph/graph_node.h"
#include "gui/gui_control.h"
#include "gui/text_table.h"

namespace w9 {

class ActionModelerScreen;
class EditBox;
class ScrollBar;

class SubActionSettingsDialog {
public:
    static constexpr const char* WrongNumber = "Wrong number. Try to enter again";

    SubActionSettingsDialog(ActionModelerScreen& screen, StandartAction& node);
    ~SubActionSettingsDialog();
    SubActionSettingsDialog(const SubActionSettingsDialog&) = delete;
    SubActionSettingsDialog& operator=(const SubActionSettingsDialog&) = delete;

    StandartAction& Node() const { return m_Node; }
    const SubActionData& WorkingData() const { return m_Working; }

    // The node's data becomes a copy of the edited one.
    void Apply();
    // Lets go of the controls; the background with its children is handed out to be freed.
    void Release() {}
    std::unique_ptr<GuiControl> TakeBackground() { return std::move(m_Background); }

    void Draw(float frameTime);
    // A left click (1) presses or releases the control under the cursor; other keys edit the
    // time of a look-around.
    void OnKey(int code);
    bool OnCharacter(std::uint8_t code);

    GuiControl* Background() const { return m_Background.get(); }
    GuiControl* OkButton() const { return m_Ok; }
    GuiControl* CancelButton() const { return m_Cancel; }
    GuiControl* TillDefeatedToggle() const { return m_TillDefeated; }
    GuiControl* TillDefeatedText() const { return m_TillDefeatedText; }
    GuiControl* FireChooser() const { return m_FireChooser; }
    ScrollBar* DistanceBar() const { return m_DistanceBar; }
    ScrollBar* RoleBar() const { return m_RoleBar; }
    ScrollBar* RangeBar() const { return m_RangeBar; }
    EditBox* TimeEdit() const { return m_TimeEdit; }
    const TextTable& FireTable() const { return m_FireTable; }
    // Chooses the fire table's cell: the aim kind of the row and the fire type of the column.
    void ChooseFireCell(int row, int column);

private:
    GuiControl* AddChild(std::unique_ptr<GuiControl> child, float x, float y);
    // The "till defeated" picture and toggle; set puts the toggle's state into the copy.
    void BuildTillDefeated(bool checked, void (*set)(SubActionData&, bool));
    void BuildGoControls(SAGoData& data);
    void BuildFireControls(SAFireData& data);
    void BuildEnemyControls(SAGetEnemyData& data);
    void BuildLookAroundControls(SALookAroundData& data);
    void Label(const GuiControl* control, float dy, std::string_view text);
    void FillFireTable();
    void MarkFireCell();
    void PressOk();

    ActionModelerScreen& m_Screen;
    StandartAction& m_Node;
    SubActionData m_Working;
    std::unique_ptr<GuiControl> m_Background;
    GuiControl* m_Ok = nullptr;
    GuiControl* m_Cancel = nullptr;
    GuiControl* m_TillDefeated = nullptr;
    GuiControl* m_TillDefeatedText = nullptr;
    GuiControl* m_FireChooser = nullptr;
    ScrollBar* m_DistanceBar = nullptr;
    ScrollBar* m_RoleBar = nullptr;
    ScrollBar* m_RangeBar = nullptr;
    EditBox* m_TimeEdit = nullptr;
    TextTable m_FireTable;
};

// The time a look-around's edit box holds, in seconds; none unless it reads as a number above 0.
std::optional<float> ReadLookAroundTime(std::string_view text);

}  // namespace w9
