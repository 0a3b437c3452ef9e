#include "control/actionmodeler/settings_dialog.h"

#include <charconv>

#include <fmt/format.h>
#include <cmath>
#include <string>

#include "control/actionmodeler/action_modeler_screen.h"
#include "core/base/installed.h"
#include "gui/edit_box.h"
#include "gui/gui_context.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr float Pi = 3.1415927f;
constexpr int TimeFont = 1;
constexpr Argb TimeColour = 0xFFFFFF00u;
constexpr Argb RowColour = 0xFF3B4027u;
constexpr Argb ChosenColour = 0xFFC8463Au;
constexpr int FireTableFont = 2;
constexpr int LabelFont = 2;
constexpr Argb LabelColour = 0xFF1A1A10u;
constexpr int AimKinds = 4;  // snap, rough, aimed, optical
constexpr const char* AimKindNames[AimKinds] = {"Snap", "Rough", "Aimed", "Optical"};
constexpr const char* FireTypeNames[4] = {"1", "2", "B", "A"};

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }

TextureResource* HudPicture(const char* name) {
    return Installed<TextureCache>::Find() ? GetBmpTexture(name, "hud\\") : nullptr;
}

std::unique_ptr<GuiControl> Button(std::string_view normal, std::string_view pressed) {
    auto button = std::make_unique<GuiControl>(0, 0, normal, pressed, std::string_view{});
    button->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    return button;
}

std::unique_ptr<ScrollBar> SettingsBar(const char* track, const char* thumb,
                                       const char* thumbPressed, bool vertical, float minimum,
                                       float maximum, float position) {
    auto bar = std::make_unique<ScrollBar>(0, 0, track, track);
    bar->Thumb = HudPicture(thumb);
    bar->ThumbPressed = HudPicture(thumbPressed);
    bar->Vertical = vertical;
    bar->WholeNumbers = vertical;
    bar->Minimum = minimum;
    bar->Maximum = maximum;
    bar->Position = position;
    bar->OnLeftRelease = [](GuiControl& c) { ClearButtonState(c); };
    return bar;
}

}  // namespace

std::optional<float> ReadLookAroundTime(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (!(value > 0)) return std::nullopt;
    return value;
}

SubActionSettingsDialog::SubActionSettingsDialog(ActionModelerScreen& screen, StandartAction& node)
    : m_Screen(screen), m_Node(node), m_Working(node.SAData) {
    m_Background = std::make_unique<GuiControl>(0, 0, "ActionModeler\\SettingsScreen.bmp",
                                                std::string_view{}, std::string_view{});
    auto ok = Button("ActionModeler\\OkButton.bmp", "ActionModeler\\OkButton_Pressed.bmp");
    ok->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        PressOk();
    };
    m_Ok = AddChild(std::move(ok), 5, 180);
    auto cancel =
        Button("ActionModeler\\CancelButton.bmp", "ActionModeler\\CancelButton_Pressed.bmp");
    cancel->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        m_Screen.CloseSettings(false);
    };
    m_Cancel = AddChild(std::move(cancel), 65, 180);

    if (auto* go = std::get_if<SAGoData>(&m_Working)) BuildGoControls(*go);
    if (auto* fire = std::get_if<SAFireData>(&m_Working)) BuildFireControls(*fire);
    if (auto* enemy = std::get_if<SAGetEnemyData>(&m_Working)) BuildEnemyControls(*enemy);
    if (auto* look = std::get_if<SALookAroundData>(&m_Working)) BuildLookAroundControls(*look);
}

SubActionSettingsDialog::~SubActionSettingsDialog() = default;

GuiControl* SubActionSettingsDialog::AddChild(std::unique_ptr<GuiControl> child, float x, float y) {
    child->OffsetX = LayoutX(x);
    child->OffsetY = LayoutY(y);
    child->X = m_Background->X + child->OffsetX;
    child->Y = m_Background->Y + child->OffsetY;
    GuiControl* raw = child.get();
    m_Background->AddChild(std::move(child));
    return raw;
}

void SubActionSettingsDialog::BuildTillDefeated(bool checked, void (*set)(SubActionData&, bool)) {
    m_TillDefeatedText =
        AddChild(std::make_unique<GuiControl>(0, 0, "ActionModeler\\TillDefeatedText.bmp",
                                              std::string_view{}, std::string_view{}),
                 5, 60);
    auto toggle =
        Button("ActionModeler\\TillDefeated.bmp", "ActionModeler\\TillDefeated_Pressed.bmp");
    toggle->Toggle = true;
    toggle->Checked = toggle->Pressed = checked;
    toggle->OnLeftRelease = [this, set](GuiControl& c) {
        ReleaseButton(c);
        set(m_Working, c.Checked);
    };
    m_TillDefeated = AddChild(std::move(toggle), 5, 90);
}

void SubActionSettingsDialog::BuildGoControls(SAGoData& data) {
    BuildTillDefeated(data.TillDefeated, [](SubActionData& working, bool on) {
        std::get<SAGoData>(working).TillDefeated = on;
    });
}

void SubActionSettingsDialog::BuildFireControls(SAFireData& data) {
    auto chooser = Button("MMFireType.w9b", "MMFireType.w9b");
    chooser->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        int x = PointerX(), y = PointerY();
        ChooseFireCell(m_FireTable.RowAt(x, y), m_FireTable.ColumnAt(x, y));
    };
    m_FireChooser = AddChild(std::move(chooser), 5, 10);
    bool parametrized = dynamic_cast<ParametrizedAction*>(&m_Node) != nullptr;
    BuildTillDefeated(data.TillDefeated, [](SubActionData& working, bool on) {
        std::get<SAFireData>(working).TillDefeated = on;
    });
    m_TillDefeatedText->Hidden = m_TillDefeated->Hidden = !parametrized;
    if (m_FireChooser->Width <= 0) {
        m_FireChooser->Width = LayoutX(150);
        m_FireChooser->Height = LayoutY(45);
    }
    FillFireTable();
}

void SubActionSettingsDialog::FillFireTable() {
    float scaleX = ScreenScaleX();
    std::vector<TableColumn> columns;
    columns.push_back({false, 60 * scaleX, ColumnAlign::Left, FireTableFont});
    for (float width : {10.0f, 25.0f, 30.0f, 30.0f})
        columns.push_back({false, width * scaleX, ColumnAlign::Centre, FireTableFont});
    m_FireTable.InitInControl(std::move(columns), *m_FireChooser, 0, 0);
    m_FireTable.SetRowHeight(12 * ScreenScaleY());
    for (int aim = 0; aim < AimKinds; ++aim) {
        std::vector<TableCell> cells{std::string(AimKindNames[aim])};
        for (const char* type : FireTypeNames) cells.emplace_back(std::string(type));
        m_FireTable.AddRow(cells, RowColour);
    }
    MarkFireCell();
}

void SubActionSettingsDialog::MarkFireCell() {
    const auto* fire = std::get_if<SAFireData>(&m_Working);
    if (!fire) return;
    for (int row = 0; row < m_FireTable.RowCount(); ++row)
        for (int column = 1; column <= 4; ++column) {
            bool chosen = fire->AimingType == row + 1 && fire->BurstType == column - 1;
            m_FireTable.SetCellColour(row, column, chosen ? ChosenColour : RowColour);
        }
}

void SubActionSettingsDialog::ChooseFireCell(int row, int column) {
    auto* fire = std::get_if<SAFireData>(&m_Working);
    if (!fire || row < 0 || row >= m_FireTable.RowCount() || column < 1) return;
    fire->AimingType = row + 1;
    fire->BurstType = column - 1;
    MarkFireCell();
}

void SubActionSettingsDialog::BuildEnemyControls(SAGetEnemyData& data) {
    auto distance = SettingsBar(
        "ActionModeler\\DistanceTrackMap.bmp", "ActionModeler\\DistanceScr.bmp",
        "ActionModeler\\DistanceScr_Pressed.bmp", true, 0, 3, static_cast<float>(data.NeededDist));
    distance->OnLeftRelease = [this](GuiControl& c) {
        ClearButtonState(c);
        auto& bar = static_cast<ScrollBar&>(c);
        std::get<SAGetEnemyData>(m_Working).NeededDist =
            static_cast<std::int32_t>(std::lround(bar.Position));
    };
    m_DistanceBar = static_cast<ScrollBar*>(AddChild(std::move(distance), 10, 10));
    m_DistanceBar->UpdateVisibility();
    auto role = SettingsBar("ActionModeler\\RoleTrackMap.bmp", "ActionModeler\\RoleScr.bmp",
                            "ActionModeler\\RoleScr_Pressed.bmp", true, -1, 3,
                            static_cast<float>(data.NeededRole));
    role->OnLeftRelease = [this](GuiControl& c) {
        ClearButtonState(c);
        auto& bar = static_cast<ScrollBar&>(c);
        std::get<SAGetEnemyData>(m_Working).NeededRole =
            static_cast<std::int32_t>(std::lround(bar.Position));
    };
    m_RoleBar = static_cast<ScrollBar*>(AddChild(std::move(role), 70, 10));
    m_RoleBar->UpdateVisibility();
}

void SubActionSettingsDialog::BuildLookAroundControls(SALookAroundData& data) {
    auto edit =
        std::make_unique<EditBox>(0, 0, 0, LayoutY(2), LayoutX(50), "CreateCharHUD\\NickEditor.w9b",
                                  "BlinkCursor.ifl", TimeFont, TimeColour);
    edit->SetText(std::to_string(static_cast<int>(data.Time)));
    edit->SetFocus(true);
    m_TimeEdit = static_cast<EditBox*>(AddChild(std::move(edit), 5, 10));
    // A horizontal track of its own: the distance bar's track stands upright.
    auto range = SettingsBar("ActionModeler\\RangeTrackMap.bmp", "ActionModeler\\DistanceScr.bmp",
                             "ActionModeler\\DistanceScr_Pressed.bmp", false, 0, Pi, data.Range);
    range->OnLeftRelease = [this](GuiControl& c) {
        ClearButtonState(c);
        std::get<SALookAroundData>(m_Working).Range = static_cast<ScrollBar&>(c).Position;
    };
    m_RangeBar = static_cast<ScrollBar*>(AddChild(std::move(range), 10, 70));
    m_RangeBar->UpdateVisibility();
}

void SubActionSettingsDialog::PressOk() {
    if (auto* look = std::get_if<SALookAroundData>(&m_Working)) {
        std::optional<float> time = ReadLookAroundTime(m_TimeEdit->Text());
        if (!time) {
            ShowMessageBox(WrongNumber, BoxAnswer::Ok);
            return;
        }
        look->Time = *time;
    }
    m_Screen.CloseSettings(true);
}

void SubActionSettingsDialog::Apply() { m_Node.SAData = m_Working; }

void SubActionSettingsDialog::Label(const GuiControl* control, float dy, std::string_view text) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!control || control->Hidden || !overlay) return;
    overlay->QueueText(control->X, control->Y + LayoutY(dy), text, LabelColour, LabelFont);
}

void SubActionSettingsDialog::Draw(float frameTime) {
    if (!m_Background) return;
    m_Background->Draw(frameTime);
    if (std::holds_alternative<SAFireData>(m_Working)) m_FireTable.Draw();
    // What the controls stand for, with the values the copy holds.
    if (std::holds_alternative<SALookAroundData>(m_Working)) {
        Label(m_TimeEdit, 22, "seconds to look around");
        Label(m_RangeBar, -16,
              fmt::format("turning {:.0f} degrees each way", m_RangeBar->Position * 180 / Pi));
    }
    if (const auto* enemy = std::get_if<SAGetEnemyData>(&m_Working)) {
        std::string_view distance =
            enemy->NeededDist == 0 ? "any distance" : DistanceClassName(enemy->NeededDist);
        std::string_view role =
            enemy->NeededRole < 0 ? "any role" : GraphRoleName(enemy->NeededRole);
        Label(m_DistanceBar, 152, distance);
        Label(m_RoleBar, 152, role);
    }
}

void SubActionSettingsDialog::OnKey(int code) {
    if (!m_Background) return;
    if (code == WindowInput::LeftClick) {
        GuiControl* hit = m_Background->HitTest(PointerX(), PointerY(), true, true);
        if (!hit || hit == m_Background.get()) return;
        if (IsLeftButtonDown()) {
            hit->OnLeftPress(*hit);
        } else {
            hit->OnLeftRelease(*hit);
        }
        return;
    }
    if (m_TimeEdit) m_TimeEdit->HandleKey(code);
}

bool SubActionSettingsDialog::OnCharacter(std::uint8_t code) {
    return m_TimeEdit && m_TimeEdit->HandleCharacter(code);
}

}  // namespace w9
