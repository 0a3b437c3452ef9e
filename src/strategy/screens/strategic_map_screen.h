// The strategic map screen: the world map with the sectors, towns, the player's squads and the
// computer sides' squads that the player sees, the route orders given by clicks on it, the time
// controls that let strategic time flow, the message log under the map, and one of three side
// panels (squads, quests, sector). The screen draws and takes input; the squads, sectors and
// routes it shows belong to the strategic world, which runs without it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/random.h"
#include "core/math/vector.h"
#include "gui/gui_window.h"
#include "gui/text_list.h"
#include "strategy/strategic_map_values.h"
#include "strategy/strategic_world.h"

namespace w9 {

class ScrollBar;
class StratSquad;
class TextTable;
class TextureResource;

// Where the map area lies on the 800 x 600 layout.
inline constexpr float MapAreaLeft = 53;
inline constexpr float MapAreaTop = 35;
inline constexpr float MapAreaSize = 480;
// The world spans 1000 x 1000 units across the map.
inline constexpr float WorldMapSize = 1000;

// A map point of the world on the screen, for a map area at (left, top) of the size in pixels.
Vector2 WorldToMapPoint(Vector2 world, float left, float top, float width, float height);
Vector2 MapPointToWorld(Vector2 screen, float left, float top, float width, float height);
// How much shorter a squad sees by the hour of the day: 1 by day, 2 at night, with ramps at
// dusk (20:00 to 22:59) and dawn (06:00 to 08:59).
float TimeOfDaySightFactor(int hour, int minute);

// The squads panel's texts: the map square of a point ("A0" to "J9"), and the time to arrival
// (game hours) in hours, or in minutes below one hour; empty for a negative time.
std::string GridLabel(Vector2 point);
std::string ArrivalText(float hours);
// The pace slider (0..100, 50 the middle) sets the squad's moving type and its four modifiers.
void ApplySpeedSlider(StratSquad& squad, float value);

class StrategicMapScreen : public GuiWindow {
public:
    static constexpr int MaxRouteWaypoints = 30;
    static constexpr int MaxMessageLines = 30;

    // Opens the map in the mode the values hold; the main HUD's own instance opens it in the
    // overview mode.
    explicit StrategicMapScreen(bool overview = false);
    ~StrategicMapScreen() override;

    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    void OnMouseWheel(float delta) override;

    void SetInfoMode(MapInfoMode mode);
    // In a network match the sector panel tells the match again (after a death changed it).
    void RefreshMatchDescription();
    MapInfoMode InfoMode() const;
    // The message bar is brought back to the top of the log after a line came in.
    void ResetInfoScrollbar();
    // Sector labels go where their sectors lie (a script may move one).
    void PlaceSectorLabels();
    // Adds a line to the message log under the map, white, keeping fewer than 30.
    void AddMessage(std::string_view text);

    // Route orders, as the map area's and its signs' callbacks give them.
    void OnMapPress();
    void CommitRoute();
    void DropPendingRoute() { m_PendingRoute.clear(); }
    const StratRoute& PendingRoute() const { return m_PendingRoute; }

    // The time controls.
    void StopTime();
    void StartTime();
    // Leaves the map for the tactical screen or the main menu.
    void CloseMap(bool byKey);

    // The pause the game had before the screens of the map opened: pause + hard pause x 2 +
    // automatic pause x 4. The character screen takes it over when it replaces the map.
    std::uint8_t PauseFlagsAtOpening() const { return m_PauseAtOpening; }

    // The controls that the game's tests and the HUD click.
    GuiControl* PauseButton() const { return m_PauseButton; }
    GuiControl* PlayButton() const { return m_PlayButton; }
    GuiControl* MapArea() const { return m_MapArea; }
    GuiControl* ModeButton(MapInfoMode mode) const;
    GuiControl* CloseButton() const { return m_CloseButton; }
    ScrollBar* TimeSlider() const { return m_TimeSlider; }
    GuiControl* SectorLabel(int sector) const;
    // The flag of the n-th waypoint that the player placed on the squad's route, or null.
    GuiControl* WaypointFlag(int squad, int ordinal) const;
    GuiControl* SquadSign(int squad) const;
    // The squads panel's hint area over a member's portrait, by the member's place in the squad,
    // and its picture of the squad's car; null where there is none.
    GuiControl* SquadPortrait(int squad, std::size_t member) const;
    GuiControl* SquadCarPicture(int squad) const;
    const TextList& SectorDescription() const { return m_SectorDescription; }
    const TextList& QuestText() const { return m_QuestDescription; }
    int QuestCount() const { return static_cast<int>(m_Quests.size()); }
    GuiControl* QuestButton(int index) const;

    // A world point on the screen, by the map area's rectangle.
    Vector2 ToScreen(Vector2 world) const;
    Vector2 ToWorld(Vector2 screen) const;
    // A level position on the sector panel's picture, in screen pixels.
    Vector2 LevelPointToMap(const Vector3& position) const;

    // The sector panel loads its level picture again in its next frame.
    void ForgetLevelPicture() {
        m_LevelPicture = nullptr;
        m_LevelPictureSector = -1;
    }

    // The character button leads to the character information screen.
    static void OpenCharacterInfo();

private:
    struct FlagControl {
        int Squad = -1;
        int Ordinal = 0;  // among the squad's player-placed waypoints
        GuiControl* Control = nullptr;
    };
    struct SquadControls;

    void BuildControls(bool overview);
    void BuildSquadControls();
    void OpenTimeControls();

    // The world map.
    void DrawWorldMap(float frameTime);
    void DrawTowns();
    void DrawSectorSigns();
    void DrawAiSquads();
    void PlaceSquadSigns();
    void DragWaypoint();
    void DrawRoutes();
    void DrawSightCircles();
    void RefreshSquadHints();
    void DrawFilters();
    void DrawDate();
    // A network game's overview: where each side's soldiers start, facing their first point.
    void DrawMatchLayout();
    void ApplyTimeFlow();
    void SyncWaypointFlags();
    void ReplanFromFlags(int squad);
    void OnFlagPress(GuiControl& flag);
    void OnFlagRelease(GuiControl& flag);
    void OnFlagRightPress(GuiControl& flag);
    FlagControl* FindFlag(const GuiControl& control);
    Vector2 FlagPoint(const GuiControl& flag) const;
    // Draws a picture centred on a screen point, turned by the angle (radians); answers whether
    // the pointer is over one of its solid pixels, where the sign's hint shows.
    bool DrawSignWithHint(Vector2 point, TextureResource* picture, float angle);
    void PlaceQuestSign();
    void ShowQuestButtons(bool shown);
    void UpdateSquadsScroll();
    bool SquadSelectable() const;

    // The side panels.
    void BuildSquadsPanel();
    void DrawSquadsPanel(float frameTime);
    void LayOutSquadsPanel();
    // The picture of the squad's car follows the car it has now.
    void SyncCarControl(SquadControls& controls, const StratSquad& squad);
    void DrawCarRow(SquadControls& controls, const StratSquad& squad, float px, float y,
                    float frameTime);
    void DrawQuestsPanel(float frameTime);
    void RefreshQuests();
    void DrawSectorPanel(float frameTime);
    int PanelSector();
    void EnterAtExitPoint();
    void SendIntoSector(StratSquad& squad);
    struct QuestEntry;
    void ShowQuestDescription(const QuestEntry& entry);
    void LoadLevelPicture(const StratSector& sector);
    // On the level's plan: the dead (and a network match's trophies or check place), the
    // characters of every side, and a network game's pause.
    void DrawPlanDead();
    void DrawPlanCharacters(std::string& hint);
    void DrawPlanPauseMessage();

    // The values of the world's strategic game, or without one the window's own.
    StrategicMapValues& Values() const;

    bool m_Overview = false;
    mutable std::unique_ptr<StrategicMapValues> m_OwnValues;
    std::uint8_t m_PauseAtOpening = 0;  // pause + hard pause x 2 + automatic pause x 4
    float m_SpeedAtOpening = 1;
    bool m_StartedOnce = false;

    GuiControl* m_QuestInfoPanel = nullptr;
    GuiControl* m_SchematicFilter = nullptr;
    GuiControl* m_GridFilter = nullptr;
    GuiControl* m_SectorArea = nullptr;
    GuiControl* m_MapArea = nullptr;
    GuiControl* m_MapBack = nullptr;
    GuiControl* m_QuestSign = nullptr;
    ScrollBar* m_SquadsBar = nullptr;
    GuiControl* m_SquadFrame = nullptr;
    ScrollBar* m_MessageBar = nullptr;
    GuiControl* m_MessageArea = nullptr;
    ScrollBar* m_TimeSlider = nullptr;
    GuiControl* m_PauseButton = nullptr;
    GuiControl* m_PlayButton = nullptr;
    GuiControl* m_TimeBar = nullptr;
    GuiControl* m_SquadsButton = nullptr;
    GuiControl* m_QuestsButton = nullptr;
    GuiControl* m_CharacterButton = nullptr;
    GuiControl* m_SectorButton = nullptr;
    GuiControl* m_CloseButton = nullptr;
    std::unique_ptr<GuiControl> m_Background;

    std::vector<GuiControl*> m_SectorLabels;  // by sector slot, null where none
    std::vector<std::unique_ptr<SquadControls>> m_Squads;
    std::vector<FlagControl> m_Flags;

    // Route orders.
    StratRoute m_PendingRoute;
    bool m_Dragging = false;
    int m_DragSquad = -1;
    int m_DragOrdinal = -1;
    Vector2 m_DragStart;    // the flag's place at the press
    Vector2 m_GrabOffset;   // pointer minus flag
    Vector2 m_LastPointer;  // the pointer in the previous drag frame

    // Pictures of the signs; the texture cache owns them.
    TextureResource* m_SpotSign = nullptr;
    TextureResource* m_SightCircle = nullptr;
    TextureResource* m_OurSign = nullptr;
    TextureResource* m_OurSignSelected = nullptr;
    TextureResource* m_FightSign = nullptr;
    TextureResource* m_ExitSign = nullptr;
    TextureResource* m_KeyPlaceSign = nullptr;
    TextureResource* m_SectorPanelPicture = nullptr;
    std::vector<TextureResource*> m_AiSigns;      // by side index
    std::vector<TextureResource*> m_SectorSigns;  // by the label table's index

    // The panels.
    TextList m_SectorDescription;
    TextList m_QuestDescription;
    std::vector<std::unique_ptr<QuestEntry>> m_Quests;
    std::unique_ptr<TextTable> m_MovementTable;
    float m_PanelContent = 0;  // height units of the side panel's entries
    QuestEntry* m_SelectedQuest = nullptr;
    TextureResource* m_LevelPicture = nullptr;
    int m_LevelPictureSector = -1;
    // The line over the game tip in the sector's description; X0 -1 while there is none.
    struct {
        int X0 = -1;
        int X1 = -1;
        int Y = -1;
    } m_TipLine;
    Random m_TipRandom;  // tips are the view's own choice, not the game's draw
    float m_SquadsScroll = 0;
    std::string m_FrameHint;
    std::string m_LastMapHint;
    std::vector<int> m_SeenAiSquads;  // codes of the AI squads in sight in the last frame
    bool m_HintsMade = false;
};

// The shown map screen, or null.
StrategicMapScreen* CurrentStrategicMap();
// A line of the message log under the map, whether the map shows or not.
void AddStrategicMessage(std::string_view text);

}  // namespace w9
