// The ground-items window: what lies within reach of the main mercenary, one row per item on
// the ground and per body, a body opening into the rows of what it carries. A click on a row
// takes the item onto the cursor; an item dropped on the window is put down at the mercenary's
// feet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "control/controller/context_menu.h"
#include "control/inventory/carried_item.h"
#include "gui/gui_control.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class ItemPanelHost;
class Monster;

// Metres from the mercenary within which ground items and bodies are listed.
inline constexpr float GroundReach = 2.0f;

// One row of the window: the stored kinds of the rows.
struct GroundEntry {
    enum class Kind : int { Item = 1, Car = 2, Character = 3 } What = Kind::Item;
    std::int32_t GroundObject = -1;
    MonsterId Body;
    const Item* Shown = nullptr;  // compared and drawn within the frame only
    bool Nested = false;          // an item of an opened body or car
    int CarSquad = -1;            // the strategic squad whose car (or trunk item) the row shows
    // The opened pouch or pack whose row comes before, when the row shows what it holds;
    // compared only.
    const Item* Holder = nullptr;
};

// Metres from the mercenary to the middle of a squad's car within which its trunk is listed.
inline constexpr float CarReach = 3.5f;

// Everything a body carries is laid on the ground at its feet; answers how many items went.
int DropEverything(Monster& body);

// The rows for a mercenary, in list order: ground items, then bodies, each opened body followed
// by its items, then the cars of the squads standing near, the opened one followed by its trunk.
// The row of the opened pouch or pack, wherever it lies, is followed by what it holds.
std::vector<GroundEntry> CollectGroundEntries(const Monster& main, MonsterId openedBody,
                                              int openedCar = -1, const Item* openedItem = nullptr);

class GroundWindow : public GuiControl, public MenuContainerSource {
public:
    // The context menu offers to move the panel, which shows the items on the ground.
    int MenuContainerKind() const override { return GroundContainerKind; }
    GroundWindow(ItemPanelHost& host, float x, float y);
    ~GroundWindow() override;

    void Draw(float frameTime) override;
    const std::vector<GroundEntry>& Entries() const { return m_Entries; }
    GuiControl* CloseButton() const { return m_Close; }
    // What takes an item dropped on the list.
    ItemDropTarget& DropTarget() const;
    // The row at a screen point, or -1.
    int EntryAt(int x, int y) const;
    // The item of an item's row as it lies now; none for a body's row or an item gone since.
    Item* RowItem(int entry) const;
    // The row's item onto the cursor, or a body opened or closed; false for nothing there.
    bool Take(int entry);
    // The body whose rows are open; none closes them.
    MonsterId OpenedBody() const { return m_OpenedBody; }
    void OpenBody(MonsterId body);
    // The squad whose car's trunk is open, -1 none; an item dropped on the list goes into it.
    int OpenedCar() const { return m_OpenedCar; }
    void OpenCar(int squad);
    // The pouch or pack whose rows are open, compared only; none closes them.
    const Item* OpenedItem() const { return m_OpenedItem; }
    void OpenItem(const Item* holder);
    // The list shows nine rows from the first shown one; scrolling moves it by whole rows and
    // stops with the last row at the bottom. False when the list did not move.
    bool Scroll(int rows);
    int FirstShownRow() const { return m_FirstRow; }
    // Whether a screen point lies on the window.
    bool Covers(int x, int y) const;

private:
    class ListTarget;

    void Refresh();
    int LastFirstRow() const;
    // The row of the pouch whose contents the row shows, -1 none.
    int HolderRow(int entry) const;

    std::vector<GroundEntry> m_Entries;
    MonsterId m_OpenedBody;
    int m_OpenedCar = -1;
    const Item* m_OpenedItem = nullptr;
    int m_FirstRow = 0;
    GuiControl* m_List = nullptr;
    GuiControl* m_Close = nullptr;
    std::unique_ptr<ListTarget> m_Target;
};

}  // namespace w9
