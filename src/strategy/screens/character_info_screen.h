// The character screen: a column of the player's characters with their portraits, health and
// names down the right side, and for the selected one a turning, animated figure, two tables of
// skills, a table of fighting figures, the nickname, the biography and the contract. Each panel
// of the column opens that character's inventory or a talk with it. While it is open outside a
// network game, the game holds in its automatic pause.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/gui_window.h"
#include "gui/text_list.h"
#include "gui/text_table.h"
#include "world/game_mode.h"
#include "world/monster_id.h"
#include "world/pause_state.h"

namespace w9 {

class ItemHoverHint;

class CharacterModelView;
class Monster;
class ScrollBar;

// A count of the fighting table: in full up to 1000, else in whole thousands with a "K".
std::string FormatCount(int value);

// The skills of the two skill tables, in their order from the top; the others are not shown.
inline constexpr std::array<int, 9> FirstSkillRows = {6, 7, 8, 10, 9, 11, 12, 2, 3};
inline constexpr std::array<int, 11> SecondSkillRows = {15, 13, 14, 16, 17, 18, 19, 20, 21, 24, 25};
// The animations a right click on the figure steps through, from standing at ease.
inline constexpr std::array<int, 7> FigureAnimations = {69, 135, 137, 102, 91, 90, 59};
// Skill changes stay marked for two game days.
inline constexpr float RecentSkillWindow = 172800;

// The contract line from the quest's four contract values (three prices, then the days left;
// -1 while the quest has not told them) for the hero (mainPlayer) or a hired character.
std::string ContractText(const std::array<int, 4>& values, bool mainPlayer);

// The characters of the column: the hero (the last character with id 0) first, then every
// other character of the player's quest side in the reverse of the order given.
std::vector<Monster*> ListPlayerCharacters(const std::vector<Monster*>& roster);

// Rows of the tables, built from a character as they stand now.
void FillSkillTable(TextTable& table, const Monster& character, std::span<const int> skills);
void FillStatisticsTable(TextTable& table, const Monster& character);

class CharacterInfoScreen : public GuiWindow {
public:
    CharacterInfoScreen();
    ~CharacterInfoScreen() override;

    void Draw(float frameTime) override;
    bool OnKey(int code) override;
    void OnMouseWheel(float notches) override;

    // The pause the game had before the screens of the map opened: pause + hard pause x 2 +
    // automatic pause x 4. The map screen takes it over when it replaces this screen.
    std::uint8_t SavedPauseFlags() const {
        return static_cast<std::uint8_t>((m_SavedPause ? PauseBit::Pause : 0) |
                                         (m_SavedHardPause ? PauseBit::Hard : 0) |
                                         (m_SavedAutoPause ? PauseBit::Auto : 0));
    }

    // Escape and the close button return there.
    void SetReturnScreen(ScreenId screen) { m_Return = screen; }
    ScreenId ReturnScreen() const { return m_Return; }

    // The characters of the column as the last frame listed them.
    const std::vector<MonsterId>& Listed() const { return m_Listed; }
    MonsterId Selected() const { return m_Selected; }
    void Select(MonsterId character);

    // The figure: a right click steps through its animations, a left click starts or stops
    // its turn.
    void CycleFigureAnimation();
    void ToggleFigureTurn();
    int FigureAnimation() const { return m_Animation; }
    CharacterModelView* ModelView() const { return m_View.get(); }
    Monster* Figure() const { return m_Figure.get(); }

    const TextTable& FirstSkills() const { return m_FirstSkills; }
    const TextTable& SecondSkills() const { return m_SecondSkills; }
    const TextTable& Statistics() const { return m_Statistics; }
    const TextTable& NickName() const { return m_NickName; }
    const TextList& Biography() const { return m_Biography; }
    std::string ContractLine() const;

    // The inventory of the character of a panel opens or closes; only in the loaded sector.
    void ToggleInventory(MonsterId character);
    // The sleep button of a listed character's panel: its squad sleeps or wakes.
    GuiControl* SleepButton(MonsterId character);
    // The hero starts a talk with the character of a panel.
    void TalkTo(MonsterId character);

private:
    struct Panel;

    void BuildControls();
    void ListCharacters();
    void UpdateFigure(float frameTime);
    void MakeModelView();
    void FillTables(Monster& character);
    void DrawHeaders();
    void DrawCharacterList();
    void DrawTables();
    void UpdateListScroll();
    void UpdateTableHints();
    // The pocket under the cursor tells of the item there.
    void ShowHoveredItem(float frameTime);
    Panel& PanelFor(MonsterId character);
    void Leave();

    ScreenId m_Return = ScreenId::MainHud;
    std::unique_ptr<ItemHoverHint> m_ItemHint;
    bool m_SavedPause = false, m_SavedHardPause = false, m_SavedAutoPause = false;
    bool m_HoldsPause = false;
    Monster* m_SavedMain = nullptr;
    MonsterId m_SavedMainId;
    MonsterId m_Selected{-1};
    std::vector<MonsterId> m_Listed;
    std::vector<std::unique_ptr<Panel>> m_Panels;

    MonsterId m_FigureOf{-1};
    std::unique_ptr<Monster> m_Figure;
    std::unique_ptr<CharacterModelView> m_View;
    int m_Animation = -1;
    MonsterId m_FilledFor{-1};

    GuiControl* m_ModelArea = nullptr;
    GuiControl* m_ListArea = nullptr;
    GuiControl* m_SectorButton = nullptr;
    std::array<GuiControl*, 4> m_TableAreas = {};
    GuiControl* m_BiographyArea = nullptr;
    ScrollBar* m_ListBar = nullptr;
    ScrollBar* m_BiographyBar = nullptr;
    float m_ListTop = 0;
    float m_ContentHeight = 0;

    TextTable m_FirstSkills;
    TextTable m_SecondSkills;
    TextTable m_Statistics;
    TextTable m_NickName;
    TextList m_Biography;
};

// Opens the character screen with the character selected (the first of the column when none
// is given); Escape brings the player back to the screen it was opened from.
void OpenCharacterInfo(Monster* selected = nullptr);

}  // namespace w9
