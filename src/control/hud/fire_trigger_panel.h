// The fire-trigger panel that pops up over the fire-trigger button: one row per aim kind the
// weapon in hand offers, four cells per row for its fire types (single, double, automatic and the
// attachment's own), and a bar for the length of a tuned burst with the spread of lengths the
// shooter's experience allows. A click on a cell chooses that fire mode and closes the panel.
#pragma once

#include <array>
#include <vector>

#include "gui/scroll_bar.h"
#include "gui/text_table.h"
#include "monster/weapon/weapon_in_hand.h"

namespace w9 {

class GuiControl;
class Monster;

// The spread of a tuned burst of length rounds out of those loaded, by the shooter's experience
// (0 to 100): the actual burst is drawn within length - spread .. length + spread.
int BurstSpread(int length, int rounds, int experience);

// A weapon of the rocket class, or one whose under-barrel tube is loaded with a rocket: the
// panel has no fire modes for it.
bool HoldsRocketWeapon(const Monster& character);

// The fire type of the fourth column from what the weapon in hand carries.
TriggerMode AttachmentFireType(const Monster& character);

// The burst-length bar, which marks the range of lengths the spread allows on both sides of its
// thumb and writes the length on it.
class BurstLengthBar : public ScrollBar {
public:
    BurstLengthBar();
    void Draw(float frameTime) override;
};

struct FireTriggerPanel {
    struct Sprite {
        TextureResource* Picture = nullptr;
        float X = 0;
        float Y = 0;
    };

    TextTable Table;
    BurstLengthBar* Bar = nullptr;  // a child of the panel's control
    float Height = 0;
    std::array<TriggerMode, 4> ColumnTypes{TriggerMode::Single, TriggerMode::WeaponBurst,
                                           TriggerMode::TunedBurst, TriggerMode::None};
    std::array<bool, 5> RowMarks{};  // by aim kind 0 to 4
    std::vector<Sprite> Sprites;
    int SavedMode = -1;  // the controller mode when the panel opened, -1 none
    int SavedCursorX = 0;
    int SavedCursorY = 0;

    // Rebuilds the table for the character, choosing an available fire mode when its own is
    // not; answers whether the panel applies (a firearm in hand).
    bool Update(Monster& character);
    // The table and the burst bar placed in the panel's control.
    void Layout(GuiControl& panel, Monster& character);
    // The aim kind and fire type of a table cell, or false outside it.
    bool ModeAt(int x, int y, FireMode& aimKind, TriggerMode& fireType) const;
    // The stack of pictures under the table.
    void BuildSprites(const GuiControl& panel);
    void Draw(const GuiControl& panel);
};

}  // namespace w9
