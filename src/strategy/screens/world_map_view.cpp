// The world map of the map screen: the sector labels, town names, squads and their routes, the
// squads' sight circles and the fight signs, and the route orders that clicks and dragged
// waypoint flags give.
#include <algorithm>
#include <cmath>

#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "menus/menu_screen.h"
#include "platform/system/virtual_keys.h"
#include "quest/global_sides.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "strategy/ai_manager.h"
#include "strategy/screens/squad_controls.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

namespace text {
constexpr int SectorHint = 94;
constexpr int AiSquadHint = 95;
constexpr int SquadHint = 96;
constexpr int MembersHint = 97;
constexpr int WaypointHint = 127;
constexpr int NoWay = 136;
constexpr int RouteFull = 137;
}  // namespace text

constexpr Argb White = 0xffffffffu;
constexpr Argb PendingRouteColour = 0xff00ff00u;
constexpr float LabelHalf = 10.9f;  // layout units from a label's corner to its sector
constexpr float FollowRadius = 10;  // world units within which a click follows an AI squad
constexpr float DragReplanPixels = 5;
constexpr int HintRefreshCalls = 100;
constexpr int TownFont = 1;
constexpr int TownMeasureFont = 2;

bool Inside(const GuiControl& control, int x, int y) {
    return !control.Hidden && x >= control.X && x < control.X + control.Width && y >= control.Y &&
           y < control.Y + control.Height;
}

bool PassableWorldPoint(Vector2 point) {
    StratWorld* world = StrategicWorld();
    if (!world) return false;
    if (point.X < 0 || point.X > WorldMapSize || point.Y < 0 || point.Y > WorldMapSize) {
        return false;
    }
    return world->Terrain().PassabilityAt(point.X, point.Y) != 0;
}

StratRoute PlacedWaypoints(const StratSquad& squad) {
    StratRoute placed;
    for (const StratWaypoint& waypoint : squad.Waypoints)
        if (waypoint.PlayerPlaced) placed.push_back(waypoint);
    return placed;
}

StratWaypoint* PlacedWaypoint(StratSquad& squad, int ordinal) {
    int n = 0;
    for (StratWaypoint& waypoint : squad.Waypoints) {
        if (!waypoint.PlayerPlaced) continue;
        if (n++ == ordinal) return &waypoint;
    }
    return nullptr;
}

// The sector label's picture: by the owner side, else free or not visited.
int LabelIndex(const StratSector& sector) {
    if (sector.OwnerSide >= 1 && sector.OwnerSide <= 3) return sector.OwnerSide;
    // A script may give a sector to the player's own side (index 0): it shows as free.
    if (sector.OwnerSide == 0) return 0;
    return sector.Visited ? 4 : 5;
}

}  // namespace

StratSquad* FindStratSquad(int id) {
    for (const auto& squad : StratSquads())
        if (squad->Id() == id) return squad.get();
    return nullptr;
}

Vector2 WorldToMapPoint(Vector2 world, float left, float top, float width, float height) {
    return {left + width * world.X / WorldMapSize, top + height * world.Y / WorldMapSize};
}

Vector2 MapPointToWorld(Vector2 screen, float left, float top, float width, float height) {
    return {(screen.X - left) / width * WorldMapSize, (screen.Y - top) / height * WorldMapSize};
}

float TimeOfDaySightFactor(int hour, int minute) {
    float h = static_cast<float>(hour);
    float m = static_cast<float>(minute);
    if (hour >= 20 && hour <= 22) return 1 + ((h - 20) * 60 + m) / 120;
    if (hour >= 6 && hour <= 8) return 1 + ((8 - h + 1) * 60 - m) / 120;
    if (hour >= 8 && hour <= 20) return 1;
    return 2;
}

Vector2 StrategicMapScreen::ToScreen(Vector2 world) const {
    return WorldToMapPoint(world, static_cast<float>(m_MapArea->X),
                           static_cast<float>(m_MapArea->Y), static_cast<float>(m_MapArea->Width),
                           static_cast<float>(m_MapArea->Height));
}

Vector2 StrategicMapScreen::ToWorld(Vector2 screen) const {
    return MapPointToWorld(screen, static_cast<float>(m_MapArea->X),
                           static_cast<float>(m_MapArea->Y), static_cast<float>(m_MapArea->Width),
                           static_cast<float>(m_MapArea->Height));
}

void StrategicMapScreen::SquadControls::SetPanelShown(bool shown) const {
    if (Widget) Widget->Hidden = !shown;
    for (GuiControl* portrait : Portraits) portrait->Hidden = !shown;
}

GuiControl* StrategicMapScreen::SectorLabel(int sector) const {
    if (sector < 0 || sector >= static_cast<int>(m_SectorLabels.size())) return nullptr;
    return m_SectorLabels[sector];
}

GuiControl* StrategicMapScreen::SquadSign(int squad) const {
    for (const auto& controls : m_Squads)
        if (controls->Squad == squad) return controls->Sign;
    return nullptr;
}

GuiControl* StrategicMapScreen::SquadPortrait(int squad, std::size_t member) const {
    for (const auto& controls : m_Squads)
        if (controls->Squad == squad && member < controls->Portraits.size())
            return controls->Portraits[member];
    return nullptr;
}

GuiControl* StrategicMapScreen::SquadCarPicture(int squad) const {
    for (const auto& controls : m_Squads)
        if (controls->Squad == squad) return controls->Car;
    return nullptr;
}

GuiControl* StrategicMapScreen::WaypointFlag(int squad, int ordinal) const {
    for (const FlagControl& flag : m_Flags)
        if (flag.Squad == squad && flag.Ordinal == ordinal) return flag.Control;
    return nullptr;
}

void StrategicMapScreen::PlaceSectorLabels() {
    StratWorld* world = StrategicWorld();
    if (!world) return;
    m_SectorLabels.resize(MaxSectors, nullptr);
    for (int id = 0; id < MaxSectors; ++id) {
        StratSector* sector = world->Sector(id);
        GuiControl*& label = m_SectorLabels[id];
        if (!sector) {
            if (label) RemoveChild(label);
            label = nullptr;
            continue;
        }
        if (!label) {
            auto made = std::make_unique<GuiControl>();
            made->SetPicture(m_SectorSigns[LabelIndex(*sector)]);
            made->OnLeftPress = [this](GuiControl&) {
                if (SquadSelectable()) OnMapPress();
            };
            label = AddControl(std::move(made));
        }
        Vector2 point = ToScreen({sector->X, sector->Y});
        label->X = static_cast<int>(point.X - LabelHalf * ScreenScaleX());
        label->Y = static_cast<int>(point.Y - LabelHalf * ScreenScaleY());
        if (sector->ForceHidden) label->Hidden = true;
    }
    if (world->SignWidth > 0 && m_SectorSigns[0]) {
        world->SignWidth = static_cast<int>(m_SectorSigns[0]->Width);
        world->SignHeight = static_cast<int>(m_SectorSigns[0]->Height);
    }
}

void StrategicMapScreen::BuildSquadControls() {
    for (const auto& squad : StratSquads()) {
        auto controls = std::make_unique<SquadControls>();
        controls->Squad = squad->Id();
        auto sign = std::make_unique<GuiControl>();
        sign->SetPicture(m_OurSign);
        int id = squad->Id();
        sign->OnLeftRelease = [id](GuiControl&) { SelectStratSquad(id); };
        controls->Sign = AddControl(std::move(sign));
        squad->Selected = false;
        bool any = false;
        // A member may travel from no sector, from one free of enemies, or from its way out.
        for (int member : squad->Members()) {
            squad->SetSelectedForTravel(member, false);
            if (MemberMayLeaveSector(member)) {
                squad->SetSelectedForTravel(member, true);
                any = true;
            }
        }
        squad->Selected = any;
        m_Squads.push_back(std::move(controls));
    }
    BuildSquadsPanel();
}

bool StrategicMapScreen::SquadSelectable() const {
    for (const auto& squad : StratSquads()) {
        if (squad->Selected) return true;
        for (int member : squad->Members())
            if (squad->SelectedForTravel(member)) return true;
    }
    return false;
}

void StrategicMapScreen::DrawWorldMap(float frameTime) {
    MapInfoMode mode = InfoMode();
    if (mode != MapInfoMode::Squads && mode != MapInfoMode::Quests) return;
    StrategicMapValues& values = Values();
    values.FrameCounter = (values.FrameCounter + 1) % 10000;
    m_FrameHint.clear();
    DrawTowns();
    values.FightSignTimer += frameTime;
    if (values.FightSignTimer > 1) values.FightSignTimer = 0;
    DrawSectorSigns();
    DrawAiSquads();
    PlaceSquadSigns();
    PlaceQuestSign();
    if (m_Dragging) DragWaypoint();
    if (m_FrameHint != m_LastMapHint) {
        m_LastMapHint = m_FrameHint;
        SetControlHint(*m_MapArea, m_FrameHint);
    }
    DrawRoutes();
}

void StrategicMapScreen::DrawTowns() {
    StratWorld* world = StrategicWorld();
    if (!world) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    for (const auto& town : world->Towns()) {
        if (!town->IsVisible(*world)) continue;
        Vector2 point = ToScreen({town->X, town->Y});
        int width = GetTextWidth(town->DisplayName, TownMeasureFont);
        int height = GetTextHeight(town->DisplayName, TownMeasureFont);
        overlay.QueueText(static_cast<int>(point.X) - width / 2,
                          static_cast<int>(point.Y) - height / 2, town->DisplayName, White,
                          TownFont);
    }
}

void StrategicMapScreen::DrawSectorSigns() {
    StratWorld* world = StrategicWorld();
    AIManager* ai = StrategicAi();
    if (!world) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    for (int id = 0; id < MaxSectors && id < static_cast<int>(m_SectorLabels.size()); ++id) {
        StratSector* sector = world->Sector(id);
        GuiControl* label = m_SectorLabels[id];
        if (!sector || !label) continue;
        label->Hidden = !sector->Visible || sector->ForceHidden;
        label->SetPicture(m_SectorSigns[LabelIndex(*sector)]);
        if (label->Hidden) continue;
        if (label->Hover || !label->Hint) {
            // The hint names the sector and the sides that stand in it; it is made again only
            // while the pointer rests on the label, or once for a label without one.
            std::string sides;
            for (int side = 0; side < StrategicSideCount; ++side) {
                if (sector->Presence[side] <= 0) continue;
                StratSide* found = ai ? ai->Side(side) : nullptr;
                if (!found) continue;
                if (!sides.empty()) sides += ", ";
                sides += found->Name;
            }
            if (sides.empty()) sides = "???";
            std::string hint =
                FormatDataText(GetLocalString(text::SectorHint), sector->DisplayName).Text + " " +
                sides;
            if (!label->Hint || label->Hint->Text != hint) SetControlHint(*label, hint);
        }
        if (!sector->IsFreeOfEnemies() && IsPlayerSquadInSector(id) &&
            Values().FightSignTimer > 0.5f && m_FightSign) {
            overlay.QueueSprite(m_FightSign, static_cast<float>(label->X + LayoutX(2)),
                                static_cast<float>(label->Y + LayoutY(1)));
        }
    }
}

bool StrategicMapScreen::DrawSignWithHint(Vector2 point, TextureResource* picture, float angle) {
    if (!picture) return false;
    float width = picture->Width;
    float height = picture->Height;
    Installed<OverlayQueue>::Get().QueueSpriteRotated(picture, point.X - width / 2,
                                                      point.Y - height / 2, 1, 1, angle);
    float dx = static_cast<float>(PointerX()) - point.X;
    float dy = static_cast<float>(PointerY()) - point.Y;
    int u = static_cast<int>(dy * std::sin(angle) + dx * std::cos(angle) + width / 2);
    int v = static_cast<int>(height / 2 + dy * std::cos(angle) - dx * std::sin(angle));
    if (u <= 0 || u >= width || v <= 0 || v >= height) return false;
    TextureCache* cache = Installed<TextureCache>::Find();
    return !cache || !cache->IsPixelTransparent(picture, u, v, false);
}

void StrategicMapScreen::DrawAiSquads() {
    AIManager* ai = StrategicAi();
    if (!ai) return;
    for (int index = 1; index < StrategicSideCount; ++index) {
        StratSide* side = ai->Side(index);
        if (!side) continue;
        for (const auto& squad : side->Squads) {
            bool seen = squad->SeenBy[0];
            int code = squad->Code();
            bool known = std::find(m_SeenAiSquads.begin(), m_SeenAiSquads.end(), code) !=
                         m_SeenAiSquads.end();
            if (!seen) {
                if (known) std::erase(m_SeenAiSquads, code);
                continue;
            }
            float angle = std::atan2(squad->VelocityY, squad->VelocityX);
            if (DrawSignWithHint(ToScreen({squad->X, squad->Y}), m_AiSigns[index], angle)) {
                m_FrameHint =
                    FormatDataText(GetLocalString(text::AiSquadHint), side->Name, squad->Id).Text;
            }
            // The march music changes once, when the squad comes into sight.
            if (!known) {
                m_SeenAiSquads.push_back(code);
                int sideCode = GlobalCodeOfSideIndex(index);
                if (GetGlobalRelation(FirstGlobalSideCode, sideCode) == Relation::Enemy) {
                    PostMusicEvent(MusicEvent::PatrolEncountered);
                }
            }
        }
    }
}

void StrategicMapScreen::PlaceSquadSigns() {
    for (const auto& controls : m_Squads) {
        StratSquad* squad = FindStratSquad(controls->Squad);
        GuiControl* sign = controls->Sign;
        if (!squad || !sign) continue;
        sign->SetPicture(squad->Selected ? m_OurSignSelected : m_OurSign);
        Vector2 point = ToScreen(squad->Position);
        sign->X = static_cast<int>(point.X) - sign->Width / 2;
        sign->Y = static_cast<int>(point.Y) - sign->Height / 2;
        sign->Angle = squad->Waypoints.empty()
                          ? 0.0f
                          : std::atan2(squad->Destination.Y - squad->Position.Y,
                                       squad->Destination.X - squad->Position.X);
    }
}

void StrategicMapScreen::RefreshSquadHints() {
    StrategicMapValues& values = Values();
    if (++values.HintCounter <= HintRefreshCalls && m_HintsMade) return;
    values.HintCounter = 0;
    m_HintsMade = true;
    SquadMembers& members = CurrentSquadMembers();
    for (const auto& controls : m_Squads) {
        StratSquad* squad = FindStratSquad(controls->Squad);
        if (!squad || !controls->Sign) continue;
        std::string hint = std::string(GetLocalString(text::SquadHint)) + "^" +
                           std::string(GetLocalString(text::MembersHint));
        const std::vector<int>& list = squad->Members();
        for (std::size_t i = 0; i < list.size(); ++i) {
            hint += " " + members.Name(list[i]);
            if (i + 1 < list.size()) hint += ",";
        }
        SetControlHint(*controls->Sign, hint);
    }
}

void StrategicMapScreen::DragWaypoint() {
    StratSquad* squad = FindStratSquad(m_DragSquad);
    GuiControl* flag = WaypointFlag(m_DragSquad, m_DragOrdinal);
    StratWaypoint* waypoint = squad ? PlacedWaypoint(*squad, m_DragOrdinal) : nullptr;
    if (!flag || !waypoint) {
        m_Dragging = false;
        return;
    }
    Vector2 pointer{static_cast<float>(PointerX()), static_cast<float>(PointerY())};
    float x = std::clamp(pointer.X - m_GrabOffset.X, static_cast<float>(m_MapArea->X),
                         static_cast<float>(m_MapArea->X + m_MapArea->Width - flag->Width));
    float y = std::clamp(pointer.Y - m_GrabOffset.Y, static_cast<float>(m_MapArea->Y),
                         static_cast<float>(m_MapArea->Y + m_MapArea->Height - flag->Height));
    Values().DragDistance += Length(pointer - m_LastPointer);
    m_LastPointer = pointer;
    flag->X = static_cast<int>(x);
    flag->Y = static_cast<int>(y);
    Vector2 point = FlagPoint(*flag);
    waypoint->X = point.X;
    waypoint->Y = point.Y;
    if (Values().DragDistance > DragReplanPixels) {
        Values().DragDistance = 0;
        if (PassableWorldPoint(point)) ReplanFromFlags(m_DragSquad);
    }
}

Vector2 StrategicMapScreen::FlagPoint(const GuiControl& flag) const {
    // The flag's lower left corner is the waypoint.
    return ToWorld({static_cast<float>(flag.X), static_cast<float>(flag.Y + flag.Height)});
}

void StrategicMapScreen::ReplanFromFlags(int squadId) {
    StratSquad* squad = FindStratSquad(squadId);
    if (!squad) return;
    squad->SetRoute(PlacedWaypoints(*squad));
}

void StrategicMapScreen::SyncWaypointFlags() {
    // A flag stands on every waypoint that the player placed; while the routes keep their
    // number of such waypoints the flags only follow them.
    std::vector<std::pair<int, int>> wanted;
    for (const auto& squad : StratSquads()) {
        int n = 0;
        for (const StratWaypoint& waypoint : squad->Waypoints)
            if (waypoint.PlayerPlaced) wanted.emplace_back(squad->Id(), n++);
    }
    bool same = wanted.size() == m_Flags.size();
    for (std::size_t i = 0; same && i < wanted.size(); ++i) {
        same = m_Flags[i].Squad == wanted[i].first && m_Flags[i].Ordinal == wanted[i].second;
    }
    if (!same) {
        if (m_Dragging) m_Dragging = false;
        for (FlagControl& flag : m_Flags) RemoveChild(flag.Control);
        m_Flags.clear();
        TextureResource* picture = GetBmpTexture("NewStratMap\\WPFlagSign.w9b", "HUD\\");
        for (auto [squad, ordinal] : wanted) {
            auto control = std::make_unique<GuiControl>();
            control->SetPicture(picture);
            control->OnLeftPress = [this](GuiControl& c) { OnFlagPress(c); };
            control->OnLeftRelease = [this](GuiControl& c) { OnFlagRelease(c); };
            control->OnRightPress = [this](GuiControl& c) { OnFlagRightPress(c); };
            GuiControl* raw = AddControl(std::move(control));
            SetControlHint(*raw, GetLocalString(text::WaypointHint));
            m_Flags.push_back({squad, ordinal, raw});
        }
    }
    bool shown = InfoMode() == MapInfoMode::Squads;
    for (FlagControl& flag : m_Flags) {
        flag.Control->Hidden = !shown;
        if (m_Dragging && flag.Squad == m_DragSquad && flag.Ordinal == m_DragOrdinal) continue;
        StratSquad* squad = FindStratSquad(flag.Squad);
        StratWaypoint* waypoint = squad ? PlacedWaypoint(*squad, flag.Ordinal) : nullptr;
        if (!waypoint) continue;
        Vector2 point = ToScreen({waypoint->X, waypoint->Y});
        flag.Control->X = static_cast<int>(point.X);
        flag.Control->Y = static_cast<int>(point.Y) - flag.Control->Height;
    }
}

StrategicMapScreen::FlagControl* StrategicMapScreen::FindFlag(const GuiControl& control) {
    for (FlagControl& flag : m_Flags)
        if (flag.Control == &control) return &flag;
    return nullptr;
}

void StrategicMapScreen::OnFlagPress(GuiControl& control) {
    PressButton(control);
    FlagControl* flag = FindFlag(control);
    if (!flag) return;
    m_Dragging = true;
    m_DragSquad = flag->Squad;
    m_DragOrdinal = flag->Ordinal;
    m_LastPointer = {static_cast<float>(PointerX()), static_cast<float>(PointerY())};
    m_DragStart = {static_cast<float>(control.X), static_cast<float>(control.Y)};
    m_GrabOffset = m_LastPointer - m_DragStart;
    Values().DragDistance = 0;
}

void StrategicMapScreen::OnFlagRelease(GuiControl& control) {
    ReleaseButton(control);
    if (!m_Dragging) return;
    m_Dragging = false;
    StratSquad* squad = FindStratSquad(m_DragSquad);
    StratWaypoint* waypoint = squad ? PlacedWaypoint(*squad, m_DragOrdinal) : nullptr;
    if (waypoint) {
        Vector2 point = FlagPoint(control);
        if (!PassableWorldPoint(point)) {
            AddMessage(GetLocalString(text::NoWay));
            control.X = static_cast<int>(m_DragStart.X);
            control.Y = static_cast<int>(m_DragStart.Y);
            point = FlagPoint(control);
        }
        waypoint->X = point.X;
        waypoint->Y = point.Y;
        ReplanFromFlags(m_DragSquad);
    }
    m_DragSquad = -1;
    m_DragOrdinal = -1;
}

void StrategicMapScreen::OnFlagRightPress(GuiControl& control) {
    FlagControl* flag = FindFlag(control);
    if (!flag) return;
    int squadId = flag->Squad;
    int ordinal = flag->Ordinal;
    if (m_Dragging && m_DragSquad == squadId && m_DragOrdinal == ordinal) m_Dragging = false;
    StratSquad* squad = FindStratSquad(squadId);
    if (!squad) return;
    StratRoute placed = PlacedWaypoints(*squad);
    if (ordinal < static_cast<int>(placed.size())) placed.erase(placed.begin() + ordinal);
    if (placed.empty()) {
        squad->ClearRoute(true);
    } else {
        squad->SetRoute(placed);
    }
    // The flags are made again for the routes as they are now in the next frame.
}

void StrategicMapScreen::OnMapPress() {
    MapInfoMode mode = InfoMode();
    if (mode == MapInfoMode::Sector) return EnterAtExitPoint();
    if (mode != MapInfoMode::Squads || !SquadSelectable()) return;
    StratWorld* world = StrategicWorld();
    if (!world) return;
    int x = PointerX();
    int y = PointerY();
    Vector2 target = ToWorld({static_cast<float>(x), static_cast<float>(y)});
    bool onSector = false;
    for (int id = 0; id < static_cast<int>(m_SectorLabels.size()); ++id) {
        GuiControl* label = m_SectorLabels[id];
        StratSector* sector = world->Sector(id);
        if (!label || !sector || !Inside(*label, x, y)) continue;
        target = {sector->X, sector->Y};
        onSector = true;
        break;
    }
    if (!PassableWorldPoint(target)) {
        AddMessage(GetLocalString(text::NoWay));
        return;
    }
    bool shift = IsKeyHeld(VirtualKey::Shift);
    bool otherKey = IsKeyHeld(VirtualKey::Control) || IsKeyHeld(VirtualKey::Alt);
    int limit = shift ? MaxRouteWaypoints - 1 : MaxRouteWaypoints;
    if (static_cast<int>(m_PendingRoute.size()) >= limit) {
        AddMessage(GetLocalString(text::RouteFull));
        return;
    }
    if (otherKey) return;
    StratWaypoint waypoint{target.X, target.Y, true};
    if (!shift && !onSector) {
        if (AIManager* ai = StrategicAi()) {
            for (int index = 0; index < StrategicSideCount && waypoint.FollowedSquad < 0; ++index) {
                StratSide* side = ai->Side(index);
                if (!side) continue;
                for (const auto& squad : side->Squads) {
                    if (!squad->SeenBy[0]) continue;
                    if (Length(Vector2{squad->X, squad->Y} - target) < FollowRadius) {
                        waypoint.FollowedSquad = squad->Code();
                        break;
                    }
                }
            }
        }
    }
    m_PendingRoute.push_back(waypoint);
    if (!shift) CommitRoute();
}

void StrategicMapScreen::CommitRoute() {
    for (const auto& squad : StratSquads()) {
        if (!squad->Selected) continue;
        if (squad->State == SquadState::InSector && !squad->CanDepart()) {
            m_PendingRoute.clear();
            continue;
        }
        if (m_PendingRoute.empty()) {
            squad->ClearRoute(true);
        } else {
            squad->SetRoute(m_PendingRoute);
        }
    }
    DeleteEmptySquads();
    m_PendingRoute.clear();
}

void StrategicMapScreen::DrawRoutes() {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    bool quests = InfoMode() == MapInfoMode::Quests;
    auto spot = [&](Vector2 point) {
        if (!m_SpotSign) return;
        overlay.QueueSprite(m_SpotSign, point.X - m_SpotSign->Width / 2,
                            point.Y - m_SpotSign->Height / 2);
    };
    auto line = [&](Vector2 a, Vector2 b, Argb colour) {
        overlay.QueueScreenLine(a.X, a.Y, b.X, b.Y, colour, colour);
    };
    if (!m_PendingRoute.empty()) {
        Vector2 first = ToScreen({m_PendingRoute.front().X, m_PendingRoute.front().Y});
        for (const auto& squad : StratSquads()) {
            if (squad->Selected) line(ToScreen(squad->Position), first, PendingRouteColour);
        }
        Vector2 previous = first;
        for (const StratWaypoint& waypoint : m_PendingRoute) {
            Vector2 point = ToScreen({waypoint.X, waypoint.Y});
            line(previous, point, PendingRouteColour);
            if (!waypoint.PlayerPlaced || quests) spot(point);
            // A pending waypoint has no flag yet: its spot marks it.
            if (waypoint.PlayerPlaced && !quests) spot(point);
            previous = point;
        }
    }
    for (const auto& squad : StratSquads()) {
        Vector2 previous = ToScreen(squad->Position);
        for (const StratWaypoint& waypoint : squad->Waypoints) {
            Vector2 point = ToScreen({waypoint.X, waypoint.Y});
            line(previous, point, White);
            if (!waypoint.PlayerPlaced || quests) spot(point);
            previous = point;
        }
    }
    DrawSightCircles();
}

void StrategicMapScreen::DrawSightCircles() {
    StratWorld* world = StrategicWorld();
    GameTimer* timer = FindGameTimer();
    if (!world || !timer) return;
    float f = TimeOfDaySightFactor(timer->Date().Hour, timer->Date().Minute);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    for (const auto& squad : StratSquads()) {
        float v = static_cast<float>(
                      world->Terrain().VisibilityAt(squad->Position.X, squad->Position.Y)) *
                  squad->CurAlertness;
        squad->SightRadius = (v * 0.0125f + 10) / f;
        if (!m_SightCircle) continue;
        float d = (v * 0.025f + 10) * 0.615f / f;
        Vector2 point = ToScreen(squad->Position);
        float scale = d / (185 * ScreenScaleX());
        overlay.QueueSpriteScaled(m_SightCircle, point.X - d / 2, point.Y - d / 2, scale, scale);
    }
}

void StrategicMapScreen::DrawFilters() {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float x = static_cast<float>(m_MapBack->X);
    float y = static_cast<float>(m_MapBack->Y);
    if (!m_SchematicFilter->Hidden && m_SchematicFilter->Checked) {
        if (TextureResource* schema = GetBmpTexture("NewStratMap\\SchematicMapBack.w9b", "HUD\\")) {
            overlay.QueueSprite(schema, x, y);
        }
    }
    if (!m_GridFilter->Hidden && m_GridFilter->Checked) {
        if (TextureResource* grid = GetBmpTexture("NewStratMap\\Grid.w9b", "HUD\\")) {
            overlay.QueueSprite(grid, x, y);
        }
    }
}

}  // namespace w9
