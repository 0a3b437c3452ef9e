// Building the item information panel, the item it shows with the parts in their places and the
// loaded rounds, the turning model, and drawing its header and description.
#include "control/inventory/item_info_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_info_layout.h"
#include "control/inventory/item_model_view.h"
#include "control/inventory/item_pictures.h"
#include "control/player_input.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

using namespace item_info;

namespace {

// A button of the panel at an offset from its corner; the action runs when it is let go.
std::unique_ptr<GuiControl> Button(float x, float y, std::string_view name,
                                   std::function<void()> action, bool greys = false) {
    std::string normal = fmt::format("InfoScreen\\{}.w9b", name);
    std::string pressed = fmt::format("InfoScreen\\{}_Pressed.w9b", name);
    auto button = std::make_unique<GuiControl>(0, 0, normal, pressed, std::string_view{});
    // A greyed arrow looks pressed.
    if (greys) button->Picture.Disabled = InfoPicture(fmt::format("{}_Pressed.w9b", name));
    button->OffsetX = LayoutX(x);
    button->OffsetY = LayoutY(y);
    button->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    button->OnLeftRelease = [action = std::move(action)](GuiControl& c) {
        ReleaseButton(c);
        if (action) action();
    };
    return button;
}

void Uncheck(GuiControl& toggle) { toggle.Checked = toggle.Pressed = false; }

}  // namespace

// A part carried onto the panel is fitted into the shown weapon.
class ItemInfoScreen::PartDrop : public ItemDropTarget {
public:
    explicit PartDrop(ItemInfoScreen& panel) : m_Panel(panel) {}
    void Draw(GuiControl&, float) override {}
    bool DropCarried(PlayerController&, int, int) override { return m_Panel.FitCarriedPart(); }
    bool Accepts(const Item& item) const override { return m_Panel.TakesPart(item); }

private:
    ItemInfoScreen& m_Panel;
};

ItemInfoScreen::ItemInfoScreen(float x, float y)
    : GuiControl(LayoutX(x), LayoutY(y), "InfoScreen\\Back.w9b", "InfoScreen\\Back.w9b", {}) {
    auto add = [this](std::unique_ptr<GuiControl> control) {
        GuiControl* raw = control.get();
        AddChild(std::move(control));
        return raw;
    };
    m_Close = add(Button(PanelWidth - 33, 9, "CloseButton", [this] { Close(); }));
    m_Back = add(Button(
        11, 191, "BackButton", [this] { StepBack(); }, true));
    m_Forward = add(Button(
        36, 191, "ForwardButton", [this] { StepForward(); }, true));
    // The graph and the bare grid to read it by: one at a time.
    m_GraphButton = add(Button(68, 191, "DamageBut", [this] { Uncheck(*m_GridButton); }));
    m_GraphButton->Toggle = true;
    m_GridButton = add(Button(84, 191, "GridBut", [this] { Uncheck(*m_GraphButton); }));
    m_GridButton->Toggle = true;
    auto scroller =
        std::make_unique<ScrollBar>(0, 0, "InfoScreen\\Scroller.w9b", "InfoScreen\\Scroller.w9b");
    scroller->Thumb = scroller->ThumbPressed = InfoPicture("ScrollerPimpa.w9b");
    scroller->Vertical = true;
    scroller->Hidden = true;
    scroller->OffsetX = LayoutX(ScrollerLeft);
    scroller->OffsetY = LayoutY(DescriptionTop);
    m_Scroller = scroller.get();
    AddChild(std::move(scroller));
    for (GuiControl*& holder : m_StatHints) {
        holder = add(std::make_unique<GuiControl>());
        holder->Hidden = true;
    }
    m_PartDrop = std::make_unique<PartDrop>(*this);
    Pocket = m_PartDrop.get();
    OnLeftPress = [this](GuiControl&) {
        if (!ToggleDescriptionScroll(PointerX(), PointerY())) TakePartAt(PointerX(), PointerY());
    };
    SetItem(nullptr, true);
}

ItemInfoScreen::~ItemInfoScreen() {
    Pocket = nullptr;
    m_ModelView.reset();
    Children.Clear();
}

void ItemInfoScreen::SetSource(MonsterId owner, const Item* original) {
    m_Owner = original ? owner : MonsterId{};
    m_Original = original;
}

Item* ItemInfoScreen::SourceItem(Monster*& owner) const {
    owner = m_Original ? FindMonsterById(m_Owner) : nullptr;
    ItemContainer* inventory = owner ? owner->Inventory() : nullptr;
    if (!inventory) return nullptr;
    for (w9::Pocket& pocket : inventory->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held.get() == m_Original) return placed.Held.get();
    return nullptr;
}

bool ItemInfoScreen::TakePartAt(int x, int y) {
    PlayerController* controller = FindPlayerController();
    if (!controller || ItemOnCursor() || !m_Item || m_Item->Kind() != ItemKind::Weapon)
        return false;
    for (int place = 1; place < InfoPlaceCount; ++place) {
        if (!m_PlaceShown[static_cast<std::size_t>(place)] ||
            !m_PlacePart[static_cast<std::size_t>(place)])
            continue;
        if (!PlaceRect(place).Contains(x, y)) continue;
        Monster* owner = nullptr;
        Item* weapon = SourceItem(owner);
        std::optional<AttachmentKind> kind = KindOfPlace(place);
        if (!weapon || !kind) return false;
        std::unique_ptr<Item> part = DetachItem(*weapon, *kind);
        if (!part) return false;
        if (owner->ItemInHand() == weapon) owner->AttachHandModel(weapon);
        CarriedItemSource source;
        source.Owner = owner->Id();
        source.Control = this;
        int grabX = -static_cast<int>(FX(PlaceWidth) / 2);
        int grabY = -static_cast<int>(FY(PlaceHeight) / 2);
        PickUpItem(*controller, std::move(part), source, grabX, grabY);
        SetItem(weapon, true);
        return true;
    }
    return false;
}

ViewRect ItemInfoScreen::PlaceRect(int place) const {
    ViewRect rect;
    rect.Left = X + static_cast<int>(FX(static_cast<float>((place - 1) % 4) * 56 + 68));
    rect.Top = Y + static_cast<int>(FY(static_cast<float>((place - 1) / 4) * 36 + AmmoPlaceY));
    rect.Right = rect.Left + static_cast<int>(FX(PlaceWidth));
    rect.Bottom = rect.Top + static_cast<int>(FY(PlaceHeight));
    return rect;
}

bool ItemInfoScreen::TakesPart(const Item& part) const {
    if (!m_Item || m_Item->Kind() != ItemKind::Weapon || part.Kind() != ItemKind::Attachment)
        return false;
    const auto& slots = m_Item->Type().Attachments;
    AttachmentKind kind = part.Type().AttachmentKindOf;
    return std::find(slots.begin(), slots.end(), kind) != slots.end() &&
           !m_Item->FindAttachment(kind);
}

bool ItemInfoScreen::FitCarriedPart() {
    PlayerController* controller = FindPlayerController();
    const Item* carried = ItemOnCursor();
    Monster* owner = nullptr;
    Item* weapon = SourceItem(owner);
    if (!controller || !carried || !weapon || !TakesPart(*carried)) return false;
    std::unique_ptr<Item> part = TakeCarriedItem();
    if (!AttachItem(*weapon, part)) {
        ReturnToCursor(std::move(part));
        return false;
    }
    if (owner->ItemInHand() == weapon) owner->AttachHandModel(weapon);
    EndCarrying(*controller);
    SetItem(weapon, true);
    return true;
}

const std::vector<RoundStack>* ItemInfoScreen::LoadedStacks() const {
    if (!m_Item) return nullptr;
    const Item* loaded = nullptr;
    switch (m_Item->Kind()) {
        case ItemKind::Weapon: loaded = m_Item->Clip(); break;
        case ItemKind::Clip: loaded = m_Item; break;
        case ItemKind::Attachment:
            if (m_Item->Type().AttachmentKindOf == AttachmentKind::ILauncher) loaded = m_Item;
            break;
        default: break;
    }
    if (!loaded || loaded->Stacks().empty()) return nullptr;
    return &loaded->Stacks();
}

void ItemInfoScreen::SetItem(const Item* item, bool keepOpen) {
    m_PlaceShown.fill(false);
    m_PlacePart.fill(nullptr);
    m_Stack = -1;
    m_Curves.clear();
    m_Compare.reset();
    if (m_Copy) m_Previous = std::move(m_Copy);
    m_Copy = item ? item->Clone(true) : nullptr;
    m_Item = m_Copy.get();
    item = m_Item;
    m_Description = item ? item->Type().Description : std::vector<std::string>{};
    // A new description is read from its start.
    m_Scroller->Minimum = m_Scroller->Maximum = m_Scroller->Position = 0;
    m_DescriptionSpeed = 0;
    m_DescriptionRect = {};
    m_GraphButton->Hidden = m_GridButton->Hidden = true;
    m_Back->Hidden = m_Forward->Hidden = true;
    if (!item) {
        SetSource({}, nullptr);
        m_ModelView.reset();
        if (!keepOpen) Hidden = true;
        return;
    }
    const ItemType& type = item->Type();
    bool grenade = type.Firing.Class == WeaponClass::Grenade;
    switch (item->Kind()) {
        case ItemKind::Weapon:
            if (grenade) break;
            m_Curves.resize(HitChanceModeCount + 1);
            for (int kind = 0; kind <= HitChanceModeCount; ++kind) {
                if (kind == HitChanceModeCount && !HasScope(*item)) continue;
                m_Curves[static_cast<std::size_t>(kind)] =
                    ComputeHitChanceCurve(MainSelectedCharacter(), *item, CurveModes[kind]);
            }
            if (!HasScope(*item)) m_Curves.pop_back();
            m_GraphButton->Hidden = m_GridButton->Hidden = false;
            m_PlaceShown[0] = true;
            for (AttachmentKind kind : type.Attachments)
                if (int place = PlaceOfKind[static_cast<std::size_t>(kind)])
                    m_PlaceShown[place] = true;
            for (const auto& part : item->Attachments())
                if (int place =
                        PlaceOfKind[static_cast<std::size_t>(part->Type().AttachmentKindOf)])
                    m_PlacePart[static_cast<std::size_t>(place)] = part.get();
            break;
        case ItemKind::BodyArmour:
            m_PlaceShown[0] = true;
            for (int zone = 0; zone < MaxArmourZones && !m_PlacePart[0]; ++zone)
                m_PlacePart[0] = item->Plate(zone);
            break;
        case ItemKind::Attachment:
            if (type.AttachmentKindOf == AttachmentKind::ILauncher) m_PlaceShown[0] = true;
            break;
        default: break;
    }
    bool arrows = (item->Kind() == ItemKind::Weapon && !grenade) ||
                  item->Kind() == ItemKind::BodyArmour || item->Kind() == ItemKind::Clip ||
                  (item->Kind() == ItemKind::Attachment &&
                   type.AttachmentKindOf == AttachmentKind::ILauncher);
    m_Back->Hidden = m_Forward->Hidden = !arrows;
    if (LoadedStacks()) m_Stack = 0;
    if (item->Kind() == ItemKind::Clip) m_PlaceShown[0] = m_Stack >= 0;
    SyncArrows();
    MakeModelView();
}

void ItemInfoScreen::MakeModelView() {
    float turn = m_ModelView ? m_ModelView->TurnSpeed : 0;
    float yaw = m_ModelView ? m_ModelView->Yaw : 0;
    m_ModelView.reset();
    m_LastX = X;
    m_LastY = Y;
    ViewRect rect;
    rect.Left = X + static_cast<int>(FX(ModelLeft));
    rect.Top = Y + static_cast<int>(FY(ModelTop));
    rect.Right = rect.Left + static_cast<int>(FX(ModelWidth));
    rect.Bottom = rect.Top + static_cast<int>(FY(ModelHeight));
    // An item without a model leaves the one before it turning.
    for (const Item* shown : {m_Item, static_cast<const Item*>(m_Previous.get())}) {
        if (!shown) continue;
        auto view = std::make_unique<ItemModelView>(rect, *shown);
        if (!view->Ok()) continue;
        m_ModelView = std::move(view);
        m_ModelView->TurnSpeed = turn;
        m_ModelView->Yaw = yaw;
        return;
    }
}

void ItemInfoScreen::TurnModelView(float frameTime) {
    if (X != m_LastX || Y != m_LastY) MakeModelView();
    if (!m_ModelView) return;
    ItemModelView& view = *m_ModelView;
    if (view.Rect().Contains(PointerX(), PointerY())) {
        view.TurnSpeed = ModelTurnSpeed;
    } else if (view.Yaw > FullTurn - frameTime * view.TurnSpeed) {
        // The turn under way comes round to the front and stops there.
        view.Yaw = 0;
        view.TurnSpeed = 0;
    }
    view.RenderRequested = true;
    view.Yaw += frameTime * view.TurnSpeed;
    if (view.Yaw > FullTurn) view.Yaw -= FullTurn;
    if (view.Yaw < 0) view.Yaw += FullTurn;
    // Drawn in its turn among the 2D pictures, so that the pointer and what lies over the panel
    // stay in front of it; the frame routines' own call then finds nothing left to draw.
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find())
        overlay->QueueDrawCallback([](gfx::Device&) { DrawItemModelView(); });
}

void ItemInfoScreen::RenderModelView() {
    if (Hidden || !m_Item || !m_ModelView) return;
    if (TextureCache* cache = Installed<TextureCache>::Find()) m_ModelView->Render(cache->Device());
}

bool ItemInfoScreen::Scroll(float amount) {
    if (Hidden || m_Scroller->Hidden || amount == 0) return false;
    if (amount > 0)
        m_Scroller->StepForward(amount);
    else
        m_Scroller->StepBack(-amount);
    return true;
}

void ItemInfoScreen::SyncArrows() {
    const std::vector<RoundStack>* stacks = LoadedStacks();
    int count = stacks ? static_cast<int>(stacks->size()) : 0;
    m_Back->Disabled = m_Stack <= 0;
    m_Forward->Disabled = m_Stack < 0 || m_Stack + 1 >= count;
}

void ItemInfoScreen::StepBack() {
    if (!LoadedStacks()) return;
    if (m_Stack > 0) --m_Stack;
    SyncArrows();
}

void ItemInfoScreen::StepForward() {
    const std::vector<RoundStack>* stacks = LoadedStacks();
    if (!stacks) return;
    if (m_Stack >= 0 && m_Stack + 1 < static_cast<int>(stacks->size())) ++m_Stack;
    SyncArrows();
}

void ItemInfoScreen::Close() {
    Hidden = true;
    SetItem(nullptr, true);
}

void ItemInfoScreen::DrawPlaces() {
    auto left = static_cast<float>(X), top = static_cast<float>(Y);
    // The ammunition place: the plate of an armour, else the round stack stepped to.
    if (m_PlaceShown[0]) {
        float x = left + FX(AmmoPlaceX), y = top + FY(AmmoPlaceY);
        DrawStretched(InfoPicture("AmmoBack.w9b"), x, y, FX(PlaceWidth), FY(AmmoPlaceHeight));
        const std::vector<RoundStack>* stacks = LoadedStacks();
        if (m_PlacePart[0]) {
            DrawItemPicture(*m_PlacePart[0], x + 2, y + 2, FX(PlaceWidth) - 4,
                            FY(AmmoPlaceHeight) - 4);
        } else if (stacks && m_Stack >= 0) {
            const RoundStack& stack = (*stacks)[static_cast<std::size_t>(m_Stack)];
            if (stack.Ammo) {
                Item rounds(*stack.Ammo);
                rounds.SetRounds(stack.Count);
                DrawItemPicture(rounds, x + 2, y + 2, FX(PlaceWidth) - 4, FY(AmmoPlaceHeight) - 4);
                DrawItemCell(rounds, x, y, FX(PlaceWidth), FY(AmmoPlaceHeight));
            }
        }
        DrawSmallText(x, y - FY(11), GetLocalString(Text::AmmoPlace), LabelColour);
    }
    for (int place = 1; place < InfoPlaceCount; ++place) {
        if (!m_PlaceShown[static_cast<std::size_t>(place)]) continue;
        ViewRect rect = PlaceRect(place);
        auto x = static_cast<float>(rect.Left), y = static_cast<float>(rect.Top);
        const Item* part = m_PlacePart[static_cast<std::size_t>(place)];
        DrawStretched(
            InfoPicture(part ? "BuiltInBack.w9b" : fmt::format("PlugPlaceBack{}.w9b", place)), x, y,
            FX(PlaceWidth), FY(PlaceHeight));
        if (part) {
            DrawItemPicture(*part, x + 2, y + 2, FX(PlaceWidth) - 4, FY(PlaceHeight) - 4);
        } else {
            DrawSmallText(x + 3, y + FY(PlaceHeight) - FY(11),
                          GetLocalString(Text::FirstPlace + place), LabelColour);
        }
    }
}

void ItemInfoScreen::DrawHeader() {
    auto left = static_cast<float>(X), top = static_cast<float>(Y);
    int nameFont = ScreenWidth() > 800 ? NameFont : 0;
    QueueText(left + FX(18), top + FY(14), m_Item->Type().Name, White, nameFont);
    // Without a model to turn, the item's picture stands in its place.
    if (!m_ModelView)
        DrawItemPicture(*m_Item, left + FX(ModelLeft), top + FY(ModelTop), FX(ModelWidth),
                        FY(ModelHeight));

    int weight = m_Item->GetWeight();
    int rounds = m_Item->Kind() == ItemKind::Ammunition ? m_Item->GetRounds() : 0;
    std::string weightText =
        rounds > 1 ? Local(Text::RoundsWeight, rounds, static_cast<double>(weight) / rounds)
        : weight / 1000 >= 1 ? Local(Text::Kilograms, weight / 1000.0)
                             : Local(Text::Grams, weight);
    float lineY = top + FY(122) - FX(3) - static_cast<float>(GetTextHeight("T", NameFont));
    QueueText(left + FX(24), lineY, weightText, White, NameFont);

    float right = left + FX(273);
    auto rightAligned = [&](const std::string& text, float y, Argb colour) {
        QueueText(right - static_cast<float>(GetTextWidth(text, NameFont)), y, text, colour,
                  NameFont);
    };
    const ItemType& type = m_Item->Type();
    if (m_Item->Kind() == ItemKind::Weapon) {
        float r = type.Resource > 0 ? m_Item->Durability / type.Resource : 1;
        float d = type.DirtResource > 0 ? m_Item->Cleanliness / type.DirtResource : 1;
        Argb colour = d >= 0.8f ? White : d >= 0.5f ? Yellow : Red;
        rightAligned(Local(Text::Dirt, static_cast<int>((1 - d) * 100)), lineY, colour);
        rightAligned(Local(Text::Wear, static_cast<int>((1 - r) * 100)), lineY - FX(17), colour);
    } else {
        rightAligned(Local(Text::Wear, static_cast<int>((1 - m_Item->GetCondition()) * 100)), lineY,
                     White);
    }
}

void ItemInfoScreen::DrawDescription(float frameTime) {
    float lineHeight = static_cast<float>(GetTextHeight("T", NameFont)) + FY(1);
    float x = static_cast<float>(X) + FX(DescriptionLeft);
    float top = LowerTop(DescriptionTop);
    float bottom = static_cast<float>(Y) + FY(DescriptionBottom);
    // A description taller than its area scrolls by the bar beside it, whose top is its start.
    float hidden = static_cast<float>(m_Description.size()) * lineHeight - (bottom - top);
    ScrollBar& bar = *m_Scroller;
    if (hidden > 0) {
        bool fresh = bar.Maximum <= 0;
        float fromEnd = bar.Maximum - bar.Position;
        bar.Minimum = 0;
        bar.Maximum = std::floor(hidden + 1);
        bar.Position = fresh ? bar.Maximum : bar.Maximum - fromEnd;
        bar.ClampPosition();
        bar.OffsetY = static_cast<int>(top) - Y;
        bar.X = X + bar.OffsetX;
        bar.Y = static_cast<int>(top);
        bar.UpdateThumb(bottom - top + hidden, bottom - top);
        bar.Hidden = false;
        bar.Draw(frameTime);
    }
    m_DescriptionRect = {static_cast<int>(x), static_cast<int>(x + FX(DescriptionWidth)),
                         static_cast<int>(top), static_cast<int>(bottom)};
    if (hidden <= 0) m_DescriptionSpeed = 0;
    if (m_DescriptionSpeed != 0) {
        // Rolls on by itself until it reaches the end it rolls to.
        // Kept apart from the bar, whose snapping near its ends would eat parts of a pixel.
        m_RolledTo = std::clamp(m_RolledTo + m_DescriptionSpeed * frameTime, 0.0f, bar.Maximum);
        bar.Position = m_RolledTo;
        if (bar.Position <= 0 || bar.Position >= bar.Maximum) m_DescriptionSpeed = 0;
    }
    float y = top - (hidden > 0 ? bar.Maximum - bar.Position : 0);
    for (const std::string& line : m_Description) {
        if (y + lineHeight > bottom) break;
        if (y >= top) QueueText(x, y, line, DescriptionColour, NameFont);
        y += lineHeight;
    }
}

bool ItemInfoScreen::ToggleDescriptionScroll(int x, int y) {
    if (Hidden || !m_DescriptionRect.Contains(x, y) || m_Scroller->Hidden) return false;
    if (m_DescriptionSpeed != 0) {
        m_DescriptionSpeed = 0;
        return true;
    }
    // The upper half rolls back towards the start, the lower half on towards the end, each only
    // while there is more text that way.
    const ScrollBar& bar = *m_Scroller;
    bool upper = y < (m_DescriptionRect.Top + m_DescriptionRect.Bottom) / 2;
    float step = FY(DescriptionRollSpeed);
    if (upper && bar.Position < bar.Maximum) m_DescriptionSpeed = step;
    if (!upper && bar.Position > 0) m_DescriptionSpeed = -step;
    m_RolledTo = bar.Position;
    return true;
}

void ItemInfoScreen::Draw(float frameTime) {
    if (Hidden || !m_Item) return;
    // The bar is laid out with the description, below whatever the figures take.
    m_Scroller->Hidden = true;
    GuiControl::Draw(frameTime);
    DrawPlaces();
    DrawHeader();
    m_StatsBottom = 0;
    m_LinesTop = static_cast<float>(Y) + FY(StatsTop);
    // The hints lie over the shown item's own figures, never over a compared one's.
    for (GuiControl* holder : m_StatHints) holder->Hidden = true;
    m_PlacingHints = true;
    DrawStatistics(*m_Item, m_Curves.empty() ? nullptr : &m_Curves.back());
    m_PlacingHints = false;
    m_DescriptionRect = {};  // only a description drawn this frame takes clicks
    if (ShowsGraph() && !m_Curves.empty())
        DrawGraph();
    else if (ShowsGridOnly())
        DrawGrid();
    else if (m_Compare)
        DrawComparison();
    else
        DrawDescription(frameTime);
    TurnModelView(frameTime);
}

}  // namespace w9
