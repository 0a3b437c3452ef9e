// The squads panel of the map screen: an entry per squad with where it is and goes, when it
// arrives, its movement values and its members with their health, and the buttons that stop it,
// send it into the sector it stands on and put it to sleep, with the slider of its pace.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "gui/text_table.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "menus/menu_screen.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "strategy/screens/squad_controls.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

namespace text {
constexpr int SquadTitle = 96;
constexpr int Hours = 129;
constexpr int Minutes = 130;
constexpr int CarHint = 503;
constexpr int SquadWidgetHint = 510;
constexpr int MemberHint = 511;
constexpr int GoStopHint = 915;
constexpr int ToSectorHint = 916;
constexpr int SleepHint = 917;
}  // namespace text

constexpr float PanelLeft = 590;
constexpr float PanelTop = 13;
constexpr float PanelView = 572;  // height units of the panel that show
constexpr Argb White = 0xffffffffu;
constexpr Argb TableColour = 0xffd2d2d2u;
constexpr Argb HealthColour = 0xffd04030u;
constexpr Argb EnergyColour = 0xff60a0e0u;
constexpr int MembersPerRow = 3;
// The car's picture on its row, in layout units.
constexpr float CarWidth = 175, CarHeight = 66;
constexpr float DriverScale = 0.5f;

TextureResource* Picture(std::string_view name) {
    return GetBmpTexture("NewStratMap\\" + std::string(name), "HUD\\");
}

void QueueAt(TextureResource* picture, float x, float y) {
    if (picture) Installed<OverlayQueue>::Get().QueueSprite(picture, x, y);
}

float PictureHeight(TextureResource* picture) { return picture ? picture->Height : 0; }
float PictureWidth(TextureResource* picture) { return picture ? picture->Width : 0; }

void DrawBar(float x, float y, float length, float fraction, Argb colour) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float top = y + length * (1 - std::clamp(fraction, 0.0f, 1.0f));
    for (int i = 0; i < 3; ++i) {
        float lx = x + static_cast<float>(i);
        overlay.QueueScreenLine(lx, top, lx, y + length, colour, colour);
    }
}

std::unique_ptr<GuiControl> MakeButton(float x, float y, std::string_view normal,
                                       std::string_view pressed) {
    auto button =
        std::make_unique<GuiControl>(0, 0, "NewStratMap\\" + std::string(normal),
                                     "NewStratMap\\" + std::string(pressed), std::string_view{});
    button->OffsetX = LayoutX(x);
    button->OffsetY = LayoutY(y);
    button->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    return button;
}

}  // namespace

std::string GridLabel(Vector2 point) {
    static constexpr std::string_view Letters = "ABCDEFGHIJ";
    static constexpr std::string_view Digits = "0123456789";
    std::string label;
    int column = static_cast<int>(point.X / 100);
    int row = static_cast<int>(point.Y / 100);
    if (column >= 0 && column < 10) label += Letters[column];
    if (row >= 0 && row < 10) label += Digits[row];
    return label;
}

std::string ArrivalText(float hours) {
    if (hours < 0) return {};
    bool minutes = hours < 1;
    float shown = minutes ? hours * 60 : hours;
    return FormatDataText(" %d", static_cast<int>(std::lround(shown))).Text +
           std::string(GetLocalString(minutes ? text::Minutes : text::Hours));
}

void ApplySpeedSlider(StratSquad& squad, float value) {
    float b = value - 50;
    squad.MovingType = b;
    if (b > 0) {
        squad.SpeedMod = 0.005f * b;
        squad.CamouflageMod = -0.015f * b;
        squad.StaminaMod = -0.02f * b;
        squad.AlertnessMod = -0.01f * b;
    } else {
        squad.SpeedMod = 0.008f * b;
        squad.CamouflageMod = -0.01f * b;
        squad.StaminaMod = 0.005f * b;
        squad.AlertnessMod = -0.02f * b;
    }
    squad.UpdateStats();
}

void StrategicMapScreen::BuildSquadsPanel() {
    for (auto& controls : m_Squads) {
        StratSquad* squad = FindStratSquad(controls->Squad);
        if (!squad) continue;
        int id = squad->Id();
        auto widget = std::make_unique<GuiControl>();
        widget->OnLeftRelease = [id](GuiControl&) {
            if (StratSquad* s = FindStratSquad(id)) s->Selected = !s->Selected;
        };
        GuiControl* raw = widget.get();
        SetControlHint(*raw, GetLocalString(text::SquadWidgetHint));

        auto goStop = MakeButton(119, 6, "btnGoStop.w9b", "btnGoStopSel.w9b");
        goStop->Toggle = true;
        goStop->OnLeftRelease = [id](GuiControl& c) {
            ReleaseButton(c);
            StratSquad* s = FindStratSquad(id);
            if (!s) return;
            s->Holding = c.Checked;
            if (s->Sleeping) s->EndSleeping();
        };
        auto toSector = MakeButton(139.5f, 6, "btnToSector.w9b", "btnToSectorSel.w9b");
        toSector->OnLeftRelease = [this, id](GuiControl& c) {
            ReleaseButton(c);
            if (StratSquad* s = FindStratSquad(id)) SendIntoSector(*s);
        };
        auto sleep = MakeButton(160, 6, "btnSleep.w9b", "btnSleepSel.w9b");
        sleep->Toggle = true;
        sleep->OnLeftRelease = [id](GuiControl& c) {
            ReleaseButton(c);
            StratSquad* s = FindStratSquad(id);
            if (!s) return;
            if (c.Checked) {
                s->StartSleeping();
            } else {
                s->EndSleeping();
            }
        };
        auto slider =
            std::make_unique<ScrollBar>(0, 0, "NewStratMap\\Slider.w9b", "NewStratMap\\Slider.w9b");
        slider->OffsetX = LayoutX(6);
        slider->OffsetY = LayoutY(81);
        slider->Thumb = Picture("SliderPimpa.w9b");
        slider->ThumbPressed = slider->Thumb;
        slider->Minimum = 0;
        slider->Maximum = 100;
        slider->Position = squad->MovingType + 50;
        slider->OnLeftRelease = [id](GuiControl& c) {
            auto& bar = static_cast<ScrollBar&>(c);
            bar.ReleaseThumb();
            ClearButtonState(c);
            StratSquad* s = FindStratSquad(id);
            if (!s) return;
            ApplySpeedSlider(*s, bar.Position);
            StratRoute placed;
            for (const StratWaypoint& w : s->Waypoints)
                if (w.PlayerPlaced) placed.push_back(w);
            if (!placed.empty()) s->SetRoute(placed);
        };
        SetControlHint(*goStop, GetLocalString(text::GoStopHint));
        SetControlHint(*toSector, GetLocalString(text::ToSectorHint));
        SetControlHint(*sleep, GetLocalString(text::SleepHint));
        goStop->Checked = goStop->Pressed = squad->Holding;
        sleep->Checked = sleep->Pressed = squad->Sleeping;
        controls->GoStop = goStop.get();
        controls->ToSector = toSector.get();
        controls->Sleep = sleep.get();
        controls->Slider = slider.get();
        raw->AddChild(std::move(goStop));
        raw->AddChild(std::move(toSector));
        raw->AddChild(std::move(sleep));
        raw->AddChild(std::move(slider));
        controls->Widget = AddControl(std::move(widget));
        if (StratCar* car = squad->Car()) car->Selected = false;
        SyncCarControl(*controls, *squad);
        for (std::size_t i = 0; i < squad->Members().size(); ++i) {
            auto portrait = std::make_unique<GuiControl>();
            GuiControl* made = AddControl(std::move(portrait));
            SetControlHint(*made, GetLocalString(text::MemberHint));
            controls->Portraits.push_back(made);
        }
    }
    std::vector<TableColumn> columns(4);
    for (TableColumn& column : columns) {
        column.Width = static_cast<float>(LayoutX(44));
        column.FontSlot = ScreenWidth() > 800 ? 6 : 0;
    }
    m_MovementTable = std::make_unique<TextTable>();
    m_MovementTable->Init(columns, LayoutX(176), LayoutY(22), 0, 0);
    m_MovementTable->SetRowHeight(static_cast<float>(LayoutY(11)));
}

void StrategicMapScreen::SyncCarControl(SquadControls& controls, const StratSquad& squad) {
    const StratCar* car = squad.Car();
    if (car && controls.Car && controls.CarName == car->Name()) return;
    if (controls.Car) RemoveChild(controls.Car);
    controls.Car = nullptr;
    controls.CarName.clear();
    if (!car) return;
    std::string picture = car->MapPictureName();
    auto control = std::make_unique<GuiControl>(0, 0, picture, picture, std::string_view{});
    control->Hidden = true;
    GuiControl* made = control.get();
    Children.InsertAfter(made, controls.Widget, std::move(control));
    SetControlHint(*made, GetLocalString(text::CarHint));
    controls.Car = made;
    controls.CarName = car->Name();
}

// The car's row: its picture, dimmed while the car is not chosen, with the face of its driver.
void StrategicMapScreen::DrawCarRow(SquadControls& controls, const StratSquad& squad, float px,
                                    float y, float frameTime) {
    SyncCarControl(controls, squad);
    const StratCar* car = squad.Car();
    if (!car || !controls.Car) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    QueueAt(Picture("MercsFrame.w9b"), px, y);
    GuiControl& picture = *controls.Car;
    picture.X = static_cast<int>(px + 5 * ScreenScaleX());
    picture.Y = static_cast<int>(y + 4 * ScreenScaleY());
    picture.Width = LayoutX(CarWidth);
    picture.Height = LayoutY(CarHeight);
    // Drawn here, over the row, and hidden again so that the window's own pass leaves it out.
    picture.Hidden = false;
    picture.Draw(frameTime);
    picture.Hidden = true;
    float x = static_cast<float>(picture.X);
    float top = static_cast<float>(picture.Y);
    TextureResource* shadow = Picture("MercShadow.w9b");
    if (!car->Selected && shadow && shadow->Width > 0 && shadow->Height > 0) {
        overlay.QueueSpriteScaled(shadow, x, top, static_cast<float>(picture.Width) / shadow->Width,
                                  static_cast<float>(picture.Height) / shadow->Height);
    }
    const Monster* driver =
        car->Driver >= 0 ? FindMonsterById(MonsterId(car->Driver), true) : nullptr;
    if (!driver) return;
    const TextureResource* face = car->Selected || !driver->FaceDisabledPicture()
                                      ? driver->FacePicture()
                                      : driver->FaceDisabledPicture();
    if (face) {
        overlay.QueueSpriteScaled(const_cast<TextureResource*>(face), x + 2 * ScreenScaleX(),
                                  top + 2 * ScreenScaleY(), DriverScale, DriverScale);
    }
}

void StrategicMapScreen::SendIntoSector(StratSquad& squad) {
    Level* level = CurrentLevel();
    if (squad.State == SquadState::InSector && level && level->SectorIndex() == squad.SectorId) {
        SwitchScreen(LocalSideHasMembers() ? ScreenId::MainHud : ScreenId::MainMenu);
        return;
    }
    StratWorld* world = StrategicWorld();
    if (!world) return;
    if (StratSector* sector = world->FindSectorAt(squad.Position.X, squad.Position.Y, -1)) {
        squad.StartSectorEntry(sector, nullptr, 0);
        return;
    }
    const StrategicMapValues* values = FindStrategicMapValues();
    const auto& squads = StratSquads();
    if (values && values->RememberedSector >= 0 && !squads.empty()) {
        Vector2 first = squads.front()->Position;
        Vector2 d = first - Vector2{values->RememberedX, values->RememberedZ};
        if (d.X * d.X + d.Y * d.Y <= 100) {
            squad.StartSectorEntry(world->Sector(values->RememberedSector), nullptr, 0);
            return;
        }
    }
    squad.StartSectorEntry(nullptr, nullptr, 0);
}

void StrategicMapScreen::DrawSquadsPanel(float frameTime) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    TextureResource* top = Picture("SquadFrameTop.w9b");
    TextureResource* shadow = Picture("SquadShadow.w9b");
    TextureResource* row = Picture("MercsFrame.w9b");
    TextureResource* memberShadow = Picture("MercShadow.w9b");
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    float px = static_cast<float>(LayoutX(PanelLeft));
    float y = std::floor(PanelTop - (m_SquadsBar->Maximum - m_SquadsBar->Position)) * sy;
    SquadMembers& members = CurrentSquadMembers();
    int titleFont = 5;
    for (const auto& controls : m_Squads) {
        StratSquad* squad = FindStratSquad(controls->Squad);
        if (!squad || !controls->Widget) continue;
        GuiControl& widget = *controls->Widget;
        float widgetTop = y;
        widget.X = static_cast<int>(px);
        widget.Y = static_cast<int>(y);
        QueueAt(top, px, y);
        if (!squad->Selected) QueueAt(shadow, px, y);
        overlay.QueueText(static_cast<int>(px + 52 * sx), static_cast<int>(y + 32 * sy),
                          GridLabel(squad->Position), White, 6);
        overlay.QueueText(static_cast<int>(px + 86 * sx), static_cast<int>(y + 32 * sy),
                          GridLabel(squad->LongDestination), White, 6);
        if (squad->PathLength >= 0) {
            overlay.QueueText(static_cast<int>(px + 138 * sx), static_cast<int>(y + 32 * sy),
                              ArrivalText(squad->PathLength), White, 6);
        }
        std::string_view title = GetLocalString(text::SquadTitle);
        overlay.QueueText(static_cast<int>(px + (110 * sx - GetTextWidth(title, titleFont)) / 2),
                          static_cast<int>(y + 9 * sy), title, White, titleFont);

        auto percent = [](float modifier, float factor) {
            int shown = static_cast<int>(modifier * factor);
            return FormatDataText("%s%d%%", shown > 0 ? "+" : "", shown).Text;
        };
        m_MovementTable->Clear();
        std::array<TableCell, 4> values{std::to_string(static_cast<int>(squad->CurCamouflage)),
                                        std::to_string(static_cast<int>(squad->CurAlertness)),
                                        std::to_string(static_cast<int>(100 - squad->CurStamina)),
                                        std::to_string(static_cast<int>(squad->CurSpeed))};
        std::array<TableCell, 4> modifiers{
            percent(squad->CamouflageMod, 100), percent(squad->AlertnessMod, 100),
            percent(squad->StaminaMod, -100), percent(squad->SpeedMod, 100)};
        m_MovementTable->AddRow(values, TableColour);
        m_MovementTable->AddRow(modifiers, TableColour);
        m_MovementTable->X = static_cast<int>(px + 4 * sx);
        m_MovementTable->Y = static_cast<int>(y + 58 * sy);
        m_MovementTable->Draw();
        y += PictureHeight(top);
        widget.Width = static_cast<int>(PictureWidth(top));
        DrawCarRow(*controls, *squad, px, y, frameTime);
        if (controls->Car) y += PictureHeight(row);

        const std::vector<int>& list = squad->Members();
        float x = px;
        for (std::size_t i = 0; i < list.size(); ++i) {
            int member = list[i];
            if (i % MembersPerRow == 0) {
                QueueAt(row, px, y);
                x = px;
            }
            float cx = x + 5 * sx;
            float cy = y + 4 * sy;
            if (i < controls->Portraits.size()) {
                GuiControl* portrait = controls->Portraits[i];
                portrait->X = static_cast<int>(cx);
                portrait->Y = static_cast<int>(cy);
                portrait->Width = LayoutX(51);
                portrait->Height = LayoutY(71);
            }
            bool travels = squad->SelectedForTravel(member);
            if (const Monster* character = FindMonsterById(MonsterId(member), true)) {
                // The face in colour for a member who travels, the dimmed one for one who stays.
                const TextureResource* face = travels || !character->FaceDisabledPicture()
                                                  ? character->FacePicture()
                                                  : character->FaceDisabledPicture();
                if (face && face->Width > 0 && face->Height > 0) {
                    overlay.QueueSpriteScaled(const_cast<TextureResource*>(face), cx, cy,
                                              static_cast<float>(LayoutX(51)) / face->Width,
                                              static_cast<float>(LayoutY(71)) / face->Height);
                }
            }
            if (!travels) QueueAt(memberShadow, cx, cy);
            std::string name = members.Name(member);
            int width = GetTextWidth(name, 0);
            overlay.QueueText(static_cast<int>(cx + (39 * sx - width) / 2),
                              static_cast<int>(cy + 57 * sy), name, White, 0);
            float maxHealth = std::max(members.MaxHealth(member), 1e-3f);
            float maxEnergy = std::max(members.MaxEnergy(member), 1e-3f);
            DrawBar(x + 45 * sx, y + 4 * sy, 50 * sy, members.Health(member) / maxHealth,
                    HealthColour);
            DrawBar(x + 49 * sx, y + 4 * sy, 50 * sy, members.Energy(member) / maxEnergy,
                    EnergyColour);
            x += PictureWidth(memberShadow) + 3 * sx;
            if (i % MembersPerRow == MembersPerRow - 1) y += PictureHeight(row);
        }
        if (list.size() % MembersPerRow != 0) {
            for (std::size_t i = list.size() % MembersPerRow; i < MembersPerRow; ++i) {
                QueueAt(memberShadow, x + 5 * sx, y + 3 * sx);
                x += PictureWidth(memberShadow) + 3 * sx;
            }
            y += PictureHeight(row);
        }
        widget.Height = static_cast<int>(y - widgetTop);
        widget.Hidden = false;
        controls->GoStop->Checked = controls->GoStop->Pressed = squad->Holding;
        controls->Sleep->Checked = controls->Sleep->Pressed = squad->Sleeping;
        if (controls->Slider->Pressed || controls->Slider->Captured) {
            ApplySpeedSlider(*squad, controls->Slider->Position);
        }
    }
    m_PanelContent = y / sy - PanelTop;
}

void StrategicMapScreen::UpdateSquadsScroll() {
    if (InfoMode() == MapInfoMode::Sector) {
        m_SquadsBar->Hidden = true;
        return;
    }
    if (m_PanelContent > PanelView) {
        bool wasHidden = m_SquadsBar->Hidden;
        m_SquadsBar->Maximum = m_PanelContent - PanelView;
        if (wasHidden) m_SquadsBar->Position = m_SquadsBar->Maximum;
        m_SquadsBar->Hidden = false;
    } else {
        m_SquadsBar->Maximum = 0;
        m_SquadsBar->Position = 0;
        m_SquadsBar->Hidden = true;
    }
    m_SquadsBar->UpdateVisibility();
}

}  // namespace w9
