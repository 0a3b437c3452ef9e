#include "menus/settings/events_tab.h"

#include <string>

#include "control/camera/auto_camera.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "menus/settings/settings_texts.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

constexpr std::string_view EventsBackground = "Menu\\CAMERA\\Back.w9b";
constexpr float BackgroundX = 59;
constexpr float BackgroundY = 89;
constexpr float RowYs[EventOptionsTab::EventCount] = {116, 149, 183, 216, 250, 283,
                                                      316, 350, 383, 416, 449};

struct ColumnPlace {
    float X;
    std::string_view Name;
    int Flag;
};

constexpr ColumnPlace Columns[EventOptionsTab::ColumnCount] = {
    {226, "Camera", camera_rule::MoveCamera},
    {295, "Select", camera_rule::Select},
    {362, "Pause", camera_rule::Pause},
    {429, "ShortCut", camera_rule::DrawShortcut},
};

AutoCameraRules* Rules() {
    AutoCameraState* state = FindAutoCamera();
    return state ? &state->Queue.Rules() : nullptr;
}

AutoCameraEvent EventOf(int row) { return static_cast<AutoCameraEvent>(row + 1); }

}  // namespace

EventOptionsTab::EventOptionsTab() : SettingsTab(ScreenId::EventOptions, Tab::Events) {
    AddTabRow();
    AddSwitches();
    AddApplyAndDefaults();
    AddCloseAndOk();
    auto area = std::make_unique<GuiControl>();
    area->X = area->HomeX = LayoutX(81);
    area->Y = area->HomeY = LayoutY(116);
    area->Width = LayoutX(413);
    area->Height = LayoutY(367);
    m_ListArea = area.get();
    Children.PushFront(m_ListArea, std::move(area));
    AddBackgrounds(BackgroundX, BackgroundY, EventsBackground);
    Refresh();
    FinishFrame();
    BuildEventList();
}

void EventOptionsTab::AddSwitches() {
    for (int row = 0; row < EventCount; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            const ColumnPlace& place = Columns[column];
            std::string name = "Menu\\CAMERA\\" + std::string(place.Name);
            auto button =
                std::make_unique<GuiControl>(LayoutX(place.X), LayoutY(RowYs[row]),
                                             name + "Off.w9b", name + "On.w9b", std::string_view{});
            button->Toggle = true;
            button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
            int flag = place.Flag;
            button->OnLeftRelease = [row, flag](GuiControl& control) {
                if (AutoCameraRules* rules = Rules()) {
                    rules->Set(EventOf(row), rules->Of(EventOf(row)) ^ flag);
                }
                ReleaseButton(control);
            };
            m_Switches[row][column] = AddControl(std::move(button));
        }
    }
}

void EventOptionsTab::BuildEventList() {
    TableColumn column;
    column.Width = 140 * ScreenScaleX();
    column.FontSlot = SettingsTextSlot;
    m_Events.InitInControl({column}, *m_ListArea, LayoutX(5), LayoutY(10));
    m_Events.SetRowHeight(33.5f * ScreenScaleY());
    m_Events.DefaultColour = SettingsInk;
    for (int row = 0; row < EventCount; ++row) {
        std::string_view name = GetLocalString(settings_text::FirstEventName + row);
        TableCell cell = std::string(name);
        m_Events.AddRow(std::span<const TableCell>(&cell, 1), SettingsInk);
        m_Events.SetCellNote(row, 0, name);
    }
}

void EventOptionsTab::Refresh() {
    const AutoCameraRules* rules = Rules();
    for (int row = 0; row < EventCount; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            bool on = rules && rules->Has(EventOf(row), Columns[column].Flag);
            m_Switches[row][column]->Checked = on;
            m_Switches[row][column]->Pressed = on;
        }
    }
}

void EventOptionsTab::Draw(float frameTime) {
    if (Hidden()) return;
    SettingsTab::Draw(frameTime);
    std::string_view title = GetLocalString(settings_text::EventTitle);
    float sx = ScreenScaleX();
    float left = static_cast<float>(LayoutX(BackgroundX));
    int x = static_cast<int>(
        (102 * sx - static_cast<float>(GetTextWidth(title, SettingsTextSlot))) / 2 + left +
        42 * sx);
    int y = static_cast<int>(static_cast<float>(LayoutY(BackgroundY)) + 7 * ScreenScaleY());
    Installed<OverlayQueue>::Get().QueueText(x, y, title, SettingsInk, SettingsTextSlot);
    m_Events.Draw();
}

void EventOptionsTab::Apply() {
    if (!WriteAutoCameraRules()) {
        ShowMessageBox(GetLocalString(settings_text::NotSaved), BoxAnswer::Ok);
    }
    RememberAppliedSettings();
}

void EventOptionsTab::Defaults() {
    LoadAutoCameraRules(DefaultsFile);
    Refresh();
}

}  // namespace w9
