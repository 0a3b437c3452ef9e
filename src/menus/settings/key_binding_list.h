// The list of the Controls tab: every command a key can be bound to, under the headings of its
// group, each with the name of its key. The player clicks a row and presses a key to bind it; a
// key belongs to one row only, so the row that held it before is left without one. The rows
// change nothing until Apply puts them into the key bindings and writes "keys.cfg".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "control/input/key_bindings.h"
#include "gui/gui_control.h"

namespace w9 {

class ScrollBar;

struct KeyBindingRow {
    enum class Kind { Command, Header, Modifier };
    static constexpr int NoKey = -1;
    // The mark of a row whose key another row took.
    static constexpr int Unassigned = 255;
    static constexpr std::size_t MaxKeyNameLength = 19;

    Kind Type = Kind::Command;
    KeyCommand Command = KeyCommand::None;
    std::string Text;     // the command's name or the heading
    std::string KeyName;  // command rows: the name shown for the key
    int Key = NoKey;
    bool Unbound = false;  // another row took the key
};

class KeyBindingList : public GuiControl {
public:
    static constexpr int VisibleRows = 14;

    struct Pictures {
        std::string_view Background, Top, Bottom, Row, Selected, UnboundRow, Header;
    };
    // At a layout position, with pictures named under "HUD\".
    KeyBindingList(float x, float y, const Pictures& pictures);

    // The rows from the bindings.
    void BuildRows(const KeyBindings& bindings);
    // The rows of the default bindings; the bindings themselves stay until Apply.
    void ResetToDefaults();
    void AttachScrollBar(ScrollBar& bar);

    // A key pressed or the left click (WindowInput::LeftClick) while the tab shows; true when the
    // list took it.
    bool OnKey(int code);
    // Puts the rows into the bindings and writes "keys.cfg"; false when the player, asked about
    // rows without a key, declined.
    bool Apply(KeyBindings& bindings);
    // No row is waiting for a key.
    void EndCapture() { m_Selected = -1; }

    void Draw(float frameTime) override;

    const std::vector<KeyBindingRow>& Rows() const { return m_Rows; }
    int Selected() const { return m_Selected; }
    void Select(int row) { m_Selected = row; }
    float RowHeight() const { return m_RowHeight; }
    // Pixels of the rows above the shown ones.
    float ScrollOffset() const;

    // The keys that no row may take: the mouse buttons, Escape, the system keys, Pause, Print
    // Screen, NumLock and Scroll Lock.
    static bool IsReservedKey(int code);

private:
    int RowUnderPointer() const;
    void BindSelected(int key);
    void StepHeaderScroll();
    float TopHeight() const;
    float BottomTop() const;

    TextureResource* m_Top = nullptr;
    TextureResource* m_Bottom = nullptr;
    TextureResource* m_Row = nullptr;
    TextureResource* m_SelectedRow = nullptr;
    TextureResource* m_UnboundRow = nullptr;
    TextureResource* m_Header = nullptr;
    std::vector<KeyBindingRow> m_Rows;
    float m_RowHeight = 1;
    int m_Selected = -1;
    ScrollBar* m_Bar = nullptr;
};

}  // namespace w9
