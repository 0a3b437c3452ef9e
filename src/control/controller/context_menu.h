// The context menu: the small column of commands that a clean right click opens over an item of
// a pocket. Its entries are local texts, each carrying the command it stands for; this file
// gives their layout on the screen, the entry under the cursor, the drawing and the entries an
// item offers.
#pragma once

#include <string>
#include <vector>

namespace w9 {

class Item;
class Monster;
class ShopWindow;
class TextureResource;

// Stored values: the command of an entry and its local text (command n of 0 to 27 has text
// 704 + n).
enum class MenuCommand : int {
    Unload = 0,
    TakeOutClip = 1,
    DetachScope = 2,
    DetachLaser = 3,
    DetachLight = 4,
    DetachBipod = 5,
    DetachSilencer = 6,
    DetachLauncher = 7,
    RaiseLauncher = 8,  // the HUD's take-aim button, for a grenade launcher
    UnloadLauncher = 9,
    DetachBayonet = 10,
    OpenContents = 11,  // a pouch or pack in a pocket shows what it holds beside the inventory
    Information = 12,
    Repair = 13,
    ContainerEntry = 14,    // offered by the panels of other containers; it does nothing
    ExpandContainer = 15,   // a container panel shows its nested containers
    CompactContainer = 16,  // ... and hides them again
    MoveWindow = 17,        // a container panel follows the cursor
    // The action-graph editor's commands on the element under the cursor.
    EditorOpen = 18,
    EditorSaveCustomAction = 19,
    EditorInsertDummyBefore = 20,
    EditorInsertDummyAfter = 21,
    EditorDelete = 22,
    EditorCollapse = 23,
    EditorExpand = 24,
    EditorSettings = 25,
    ExchangeRounds = 26,  // a clip is refilled by hand in the exchange window
    OpenRow = 27,         // a pouch's row of the ground window opens into what it holds
    SearchBody = 28,      // a body's row of the ground window opens into what it carries
    OpenTrunk = 29,       // a car's row of the ground window opens into its trunk
    CloseBody = 30,       // the opened body's, trunk's or pouch's rows close again
    MercenaryInfo = 31,
    TalkTo = 34,
    ExtendContract7 = 35,  // the contract of a hired mercenary runs 7, 14 or 21 days longer
    ExtendContract14 = 36,
    ExtendContract21 = 37,
    UnlinkController = 38,  // a charge picked up again forgets the detonator it answered
    Use = 40,
    LightOn = 41,
    LaserOn = 42,
    LightOff = 43,
    LaserOff = 44,
    ClearJam = 45,  // the jammed weapon in hand is worked free
    ChangeClipForm = 46,
    SecondForm = 47,
    FirstForm = 48,
    DetachPlate = 49,
    DropInHand = 50,
    // The grenade's pin is pulled where it lies: its fuse runs while it is carried.
    PullPin = 51,
    SwapWeapon = 53,
    DriveCar = 54,  // the mercenary of the row takes the wheel of the squad's car
    TakeOutContent = 56,
    DropEverything = 57,  // everything a dead character carries goes onto the ground
    Order = 59,
    // An entry that names the item type a toolkit converts the weapon into.
    Convert = 60,
    // The weapon's figures beside those of the weapon on the information panel.
    Compare = 61,
};
// The local text of a command's entry; -1 for a value outside the table.
int MenuCommandText(int command);

struct MenuEntry {
    MenuCommand Command = MenuCommand::Information;
    std::string Text;
};
// The entry of a command, with its local text.
MenuEntry MakeMenuEntry(MenuCommand command);
inline constexpr std::size_t MenuEntryLimit = 20;

// What a pocket shown on a panel tells the menu: the item under a screen point and whose pocket
// holds it. Its control carries it as its pocket attachment.
class MenuItemSource {
public:
    virtual ~MenuItemSource() = default;
    virtual Item* MenuItemAt(int x, int y) = 0;
    virtual Monster* MenuItemOwner() = 0;
};

// What a row of mercenaries tells the menu: the character of the row under a screen point.
class MenuCharacterSource {
public:
    virtual ~MenuCharacterSource() = default;
    virtual Monster* MenuCharacterAt(int x, int y) = 0;
};

// Stored kinds of the containers a panel shows: a character's inventory and the list of what
// lies on the ground.
inline constexpr int InventoryContainerKind = 1;
inline constexpr int GroundContainerKind = 14;

// What a panel of items tells the menu about the container it shows. A panel that shows nested
// containers can show them expanded or compact; a fixed one does not move.
class MenuContainerSource {
public:
    virtual ~MenuContainerSource() = default;
    virtual int MenuContainerKind() const = 0;
    virtual bool MenuShowsExpanded() const { return false; }
    virtual bool MenuHasNested() const { return false; }
    virtual void MenuShowExpanded(bool) {}
    virtual bool MenuFixed() const { return false; }
};

// The types that the character's repair toolkit for the item converts it into, as the menu
// offers them (known types only), in the toolkit's order; none without a toolkit for it.
std::vector<std::string> OfferedConversions(Monster& owner, const Item& item);

// The menu's sizes in pixels for the interface scale factors (width / 800, height / 600).
struct MenuMetrics {
    int Width = 0;        // of the top piece without widening
    int EntryHeight = 0;  // and of every middle piece
    int TextBand = 0;     // the band the text is centred in
    int Widening = 0;     // added to the widest text when the menu widens
    int TextOffset = 0;
    int Margin = 0;  // above the first entry and below the last
};
MenuMetrics MenuMetricsFor(float scaleX, float scaleY);

// Where a menu of the size opens at the cursor: moved left and up to end inside the screen.
void PlaceMenu(int& x, int& y, int width, int height, int screenWidth, int screenHeight);
int MenuHeightFor(const MenuMetrics& metrics, std::size_t count);
// The entry under the cursor, or -1. widest: the width of the widest entry text; top: the
// width of the top piece's picture.
int MenuEntryAt(const MenuMetrics& metrics, int menuX, int menuY, std::size_t count, int widest,
                float top, int cursorX, int cursorY);

// A camouflage kit with paint left: its use refreshes the user's camouflage.
bool IsUsableCamouflageKit(const Item& item);
// A controller that sets off the mines linked to it.
bool IsDetonator(const Item& item);
// What the shop asks to repair the item, before the difficulty: the whole part of its type's
// trade price x (1 - condition); 0 when it cannot be repaired there.
int ShopRepairPrice(const ShopWindow& shop, const Item& item);

// Where the menu opens: the screens some entries belong to.
struct MenuContext {
    bool MainScreen = true;
    ShopWindow* Shop = nullptr;  // the shop screen is the current one
    bool Multiplayer = false;
};

// The entries an item of the owner's pocket offers to the main selected character.
std::vector<MenuEntry> BuildItemMenu(const Item& item, const Monster* owner,
                                     const MenuContext& screen = {});

// The entries of a body's row in the ground window: an opened body's row closes, another opens;
// a dead character's kit can be laid out on the ground.
std::vector<MenuEntry> BuildBodyRowMenu(bool opened, bool dead);
// The entries of a car's row: an opened trunk closes, a closed one opens.
std::vector<MenuEntry> BuildCarRowMenu(bool opened);
// The entries of the ground window's row of an opened pouch or pack: it closes.
std::vector<MenuEntry> BuildOpenedRowMenu();

// The pictures, loaded once the texture cache exists.
struct MenuPictures {
    TextureResource* Top = nullptr;
    TextureResource* Medium = nullptr;
    TextureResource* Bottom = nullptr;
    TextureResource* Shader = nullptr;
};
// Loads the pictures into the set, once the texture cache exists; answers the set.
const MenuPictures& LoadMenuPictures(MenuPictures& pictures);
// Draws the open menu at (x, y), the entry under the cursor lit.
void DrawMenu(const MenuPictures& pictures, const std::vector<MenuEntry>& entries, int x, int y,
              int cursorX, int cursorY, float scaleX, float scaleY);

}  // namespace w9
