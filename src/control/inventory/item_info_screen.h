// The item information panel: one item's name, weight and condition, its attachment places with
// the parts fitted into them, the rounds loaded in a weapon or a clip stack by stack, a page of
// figures for its kind, the hit chance of a weapon over distance, and the type's description or
// the figures of another weapon compared with it. Parts are taken out of their places and fitted
// into them by the cursor.
// The main HUD and the shop show it beside their own controls when the player asks about an
// item.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "control/inventory/item_model_view.h"
#include "gui/gui_control.h"
#include "items/item.h"
#include "monster/actions/action_records.h"
#include "world/monster_id.h"

namespace w9 {

class ItemModelView;
class Monster;
class ScrollBar;

// Samples of a hit-chance curve, from 0 m to the weapon's farthest range.
inline constexpr int HitCurveSamples = 201;

struct HitChanceCurve {
    std::array<float, HitCurveSamples> Values = {};
    float RangeLow = 0;   // metres the weapon is made for
    float RangeHigh = 0;  // metres beyond which it hits nothing
    int Reach = 0;        // metres its rounds fly
};

// The chance a shot hits along the weapon's range in an aim mode (snap to optical), 0..1, with
// the shooter's skill; for FireMode::None the weapon's own fall-off over range, 0..100, which
// needs no shooter.
HitChanceCurve ComputeHitChanceCurve(const Monster* shooter, const Item& weapon, FireMode aimMode);

// What a rating word says of a weapon's property among the weapons of its class (0 very bad to 5
// very good), for the panel's hints.
enum class WeaponProperty : int {
    Resource = 0,
    DirtResource = 1,
    SingleFireTime = 2,
    BurstFireTime = 3,
    PrepareTime = 4,
    Balance = 5,
    GrenadeReach = 6,
    GrenadeRadius = 7,
};
// The property's place between the lowest and the highest of the class, in fifths; for a time
// the lower is the better. A class whose weapons all share the value rates it 5.
int RateWeaponProperty(const ItemType& weapon, WeaponProperty property,
                       const std::vector<const ItemType*>& types);

// Attachment places 1 to 7 and the ammunition place 0.
inline constexpr int InfoPlaceCount = 8;

class ItemInfoScreen : public GuiControl {
public:
    // At the layout point (x, y) of an 800 x 600 screen.
    ItemInfoScreen(float x, float y);
    ~ItemInfoScreen() override;

    void Draw(float frameTime) override;

    // Shows the item as it is now, or empties the panel (and closes it unless kept open). The
    // panel keeps a copy, so that what it shows stays whole whatever becomes of the item.
    void SetItem(const Item* item, bool keepOpen = false);
    // The item shown is that one of the owner's pockets: its parts can be taken out of their
    // places and carried parts fitted into them. A null item forgets it.
    void SetSource(MonsterId owner, const Item* original);
    // The item shown as its owner still holds it, or null when it is gone from the pockets.
    Item* SourceItem(Monster*& owner) const;
    // The part in the attachment place under a screen point goes onto the cursor; false when
    // there is none there or the item is not in anyone's pockets.
    bool TakePartAt(int x, int y);
    // The attachment carried on the cursor is fitted into the shown weapon; false (and the part
    // left on the cursor) when the weapon takes none of its kind or has one already.
    bool FitCarriedPart();
    // Sets the weapon whose figures stand beside the shown one's in the lower well, while the
    // panel shows a weapon; false (nothing changed) for another kind or a grenade. Showing
    // another item ends the comparison.
    bool SetCompareItem(const Item& item);
    const Item* ComparedItem() const { return m_Compare.get(); }
    const HitChanceCurve& ComparedFigures() const { return m_CompareFigures; }
    // Whether the item, of someone's pockets, could be compared with the one shown.
    bool OffersComparisonWith(const Item& item) const;
    static bool IsComparableWeapon(const Item& item);
    // Whether the carried item would go into a place of the shown weapon.
    bool TakesPart(const Item& part) const;
    const Item* ShownItem() const { return m_Item; }
    // The round stack the ammunition place shows (0 the top one), -1 for none.
    int ShownStack() const { return m_Stack; }
    // Steps the ammunition place through the loaded stacks.
    void StepBack();
    void StepForward();
    void Close();
    bool ShowsGraph() const {
        return m_GraphButton && !m_GraphButton->Hidden && m_GraphButton->Checked;
    }
    GuiControl* CloseButton() const { return m_Close; }
    GuiControl* BackButton() const { return m_Back; }
    GuiControl* ForwardButton() const { return m_Forward; }
    // The grid of the graph alone, without its curves.
    bool ShowsGridOnly() const {
        return m_GridButton && !m_GridButton->Hidden && m_GridButton->Checked;
    }
    GuiControl* GraphButton() const { return m_GraphButton; }
    GuiControl* GridButton() const { return m_GridButton; }
    // The rating hint holder (1 to 4) over a figure of the shown weapon.
    const GuiControl& RatingHint(int holder) const {
        return *m_StatHints[static_cast<std::size_t>(holder - 1)];
    }
    // Whether attachment place p (1 to 7) is shown for the item.
    bool PlaceShown(int place) const { return m_PlaceShown[static_cast<std::size_t>(place)]; }
    // Where attachment place p (1 to 7) stands on the screen.
    ViewRect PlaceRect(int place) const;
    // The part fitted into place p, or none.
    const Item* PlacePart(int place) const { return m_PlacePart[static_cast<std::size_t>(place)]; }
    const std::vector<HitChanceCurve>& Curves() const { return m_Curves; }
    // The description's lines as shown.
    const std::vector<std::string>& DescriptionLines() const { return m_Description; }
    // The bar beside a description taller than its area; hidden otherwise.
    ScrollBar* Scroller() const { return m_Scroller; }
    // The mouse wheel over the open panel moves the description by that many pixels (towards
    // its start for a positive amount); false when there is nothing to scroll.
    bool Scroll(float amount);
    // A click on a description taller than its area starts it rolling, up from the upper half
    // or down from the lower one, while there is more that way; a second click stops it. False
    // for a point outside the description.
    bool ToggleDescriptionScroll(int x, int y);
    // Pixels a second the description rolls by: towards its start when positive, 0 at rest.
    float DescriptionSpeed() const { return m_DescriptionSpeed; }
    const ViewRect& DescriptionRect() const { return m_DescriptionRect; }
    // Screen pixels below the last line of figures drawn, and the foot of the picture's well
    // that holds them.
    float FiguresBottom() const { return m_StatsBottom; }
    float FiguresWellFoot() const;
    // The turning model of the item, or of the one shown before when this one has none.
    ItemModelView* ModelView() const { return m_ModelView.get(); }
    // Draws the model view when the panel asked for it this frame.
    void RenderModelView();

private:
    const std::vector<RoundStack>* LoadedStacks() const;
    void SyncArrows();
    void DrawPlaces();
    void DrawHeader();
    void DrawGrid();
    void DrawGraph();
    void DrawDescription(float frameTime);
    void MakeModelView();
    void TurnModelView(float frameTime);
    // The figures of an item, from the line top held; the reach and range from the figures.
    void DrawStatistics(const Item& item, const HitChanceCurve* figures);
    void DrawComparison();
    // Where the graph or the description starts: at the layout height, but inside the lower
    // well of the picture and below the figures.
    float LowerTop(float layoutTop) const;
    static float FigureLineHeight();
    // A line of figures; a rating hint holder (1 to 4) over its value tells the rating word.
    void DrawLine(int line, std::string_view label, std::string_view value, float valueColumn,
                  int hintHolder = 0, std::string_view hint = {});
    void PlaceRatingHint(int holder, float x, float y, std::string_view value,
                         std::string_view hint);

    class PartDrop;

    std::unique_ptr<Item> m_Copy;
    std::unique_ptr<PartDrop> m_PartDrop;
    MonsterId m_Owner;
    const Item* m_Original = nullptr;  // compared only, found again in the owner's pockets
    const Item* m_Item = nullptr;
    std::unique_ptr<Item> m_Previous;  // the item shown before the latest SetItem
    std::unique_ptr<Item> m_Compare;
    HitChanceCurve m_CompareFigures;
    float m_LinesTop = 0;  // screen pixels of the first line of figures being drawn
    std::unique_ptr<ItemModelView> m_ModelView;
    int m_LastX = -1, m_LastY = -1;  // where the panel stood when its model view was placed
    int m_Stack = -1;
    std::array<bool, InfoPlaceCount> m_PlaceShown = {};
    std::array<const Item*, InfoPlaceCount> m_PlacePart = {};
    std::vector<HitChanceCurve> m_Curves;
    std::vector<std::string> m_Description;
    float m_StatsBottom = 0;  // screen pixels below the last line of figures drawn
    GuiControl* m_Close = nullptr;
    GuiControl* m_Back = nullptr;
    GuiControl* m_Forward = nullptr;
    GuiControl* m_GraphButton = nullptr;
    GuiControl* m_GridButton = nullptr;
    // Blank controls over four of the figures, whose hints rate them among the weapons of the
    // class; shown only where the shown item's page puts them.
    std::array<GuiControl*, 4> m_StatHints = {};
    bool m_PlacingHints = false;
    ViewRect m_DescriptionRect;
    float m_DescriptionSpeed = 0;
    float m_RolledTo = 0;  // the rolling description's place, to parts of a pixel
    ScrollBar* m_Scroller = nullptr;
};

// Places the information panel of the current screen next to the cursor and shows the item on
// it; false on a screen without item panels.
bool PassItemToActiveScreen(const Item& item);
// The same for an item of a character's pockets, whose parts the panel can take out and fit.
bool PassItemToActiveScreen(const Item& item, const Monster& owner);

}  // namespace w9
