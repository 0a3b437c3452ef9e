// The clip exchange window: a small window on the main HUD in which the player refills a
// magazine from the rounds the selected mercenary carries. The upper row shows the clip's stacks
// (the top one can be taken out onto the cursor, a carried box poured in), the lower one the
// boxes and clips the rounds come from (a click moves one round), and Repeat fills the clip with
// copies of its pattern. Closed, the window costs the mercenary the time to handle the rounds.
#pragma once

#include <memory>

#include "gui/gui_control.h"
#include "world/monster_id.h"

namespace w9 {

class ClipExchangePanel;
class GuiWindow;
class Item;
class Monster;
class PlayerController;
class ScrollBar;

class ClipExchangeWindow : public GuiControl {
public:
    ClipExchangeWindow(Monster& character, Item& clip);
    // The handling time of the rounds moved is spent.
    ~ClipExchangeWindow() override;

    void Draw(float frameTime) override;

    // Once a frame before the screen draws: empty stacks and boxes go, the rows follow the
    // clip and the sources. False when the exchange is over (closed, the mercenary deselected or
    // the clip gone).
    bool Refresh();
    void RequestClose() { m_CloseRequested = true; }

    // The clip while the mercenary still carries it, else none.
    Item* Clip() const;
    MonsterId Character() const { return m_Character; }
    int RoundsMoved() const { return m_Moved; }
    ClipExchangePanel& ClipRow() const { return *m_ClipRow; }
    ClipExchangePanel& SourceRow() const { return *m_Sources; }

    // One round from the source of the lower row's tile; false when nothing moved.
    bool MoveFromSource(int tile);
    // The top stack onto the cursor as a box; only the first tile of the upper row is taken.
    bool TakeOutTop(PlayerController& controller, int tile);
    // Pours the carried ammunition box into the clip as far as it has room; an emptied box is
    // gone, one with rounds left stays on the cursor. False when nothing moved.
    bool PourCarriedBox(PlayerController& controller);
    void Repeat();

private:
    class ClipRowTarget;

    Monster* LiveCharacter() const;
    void RebuildRows();
    void StartDrag();

    MonsterId m_Character;
    Item* m_Clip = nullptr;  // compared with the mercenary's items before it is followed
    int m_Moved = 0;
    bool m_CloseRequested = false;
    bool m_Dragging = false;
    int m_GrabX = 0;
    int m_GrabY = 0;
    ScrollBar* m_ClipBar = nullptr;
    ScrollBar* m_SourceBar = nullptr;
    ClipExchangePanel* m_ClipRow = nullptr;
    ClipExchangePanel* m_Sources = nullptr;
    std::unique_ptr<ClipRowTarget> m_Target;
};

// The open exchange window of the screen, or none.
ClipExchangeWindow* FindClipExchange(GuiWindow* screen);
// Opens the window for a clip of the main selected mercenary on the current screen; without any
// source a message says so. An open window that is no longer shown is closed first.
void OpenClipExchange(Item& clip);
// Closes the current screen's window, if any.
void CloseClipExchange();
// The per-frame step of the screen's window, before the screen draws; closes a finished one.
void RefreshClipExchange(GuiWindow& screen);

}  // namespace w9
