// Building and drawing the item information panel.
#include "control/inventory/item_info_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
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

namespace {

// Local texts of the panel.
namespace Text {
constexpr int AmmoPlace = 328;
constexpr int FirstPlace = 328;  // place p is told by FirstPlace + p
constexpr int ArmourPlate = 337;
constexpr int ArmourHeader = 338;  // five columns
constexpr int GraphCaption = 343;
constexpr int CurveName = 343;  // curve k (1 to 4) is told by CurveName + k
constexpr int FallOffName = 348;
constexpr int GraphRange = 349;
constexpr int Capacity = 350;
constexpr int Calibre = 352;
constexpr int RoundsWeight = 353;
constexpr int Kilograms = 354;
constexpr int Grams = 887;
constexpr int Wear = 355;
constexpr int Dirt = 913;
constexpr int Blast = 356;
constexpr int MineTypeName = 357;  // Type 0 to 3
constexpr int Directed = 361;
constexpr int Trigger = 362;
constexpr int Pair = 363;
constexpr int ToMetres = 364;
constexpr int Around = 365;
constexpr int Fragments = 366;
constexpr int Seconds = 367;
constexpr int ArmsIn = 368;
constexpr int BlastRadius = 369;
constexpr int SecondTime = 370;
constexpr int FuseAndDelay = 371;
constexpr int WearAndDirt = 372;
constexpr int RatingWord = 373;  // ratings 0 to 5
constexpr int Reach = 379;
constexpr int Range = 380;
constexpr int FireTimeColumn = 381;
constexpr int FireTimeValue = 382;
constexpr int FireTime = 383;
constexpr int ReadyColumn = 384;
constexpr int ReadyLabel = 385;
constexpr int ReadyValue = 386;
constexpr int Balance = 387;
constexpr int BurstRounds = 388;
constexpr int Burst = 389;
constexpr int Energy = 390;
constexpr int MassValue = 391;
constexpr int Mass = 392;
constexpr int SpeedUnit = 393;
constexpr int Speed = 394;
constexpr int Piercing = 395;
constexpr int Metres = 396;
constexpr int DeviceReach = 397;
constexpr int ViewAngle = 398;
constexpr int Rounds = 399;
constexpr int BeamUnseen = 400;
constexpr int Silencing = 401;
constexpr int SingleUse = 402;
constexpr int Material = 405;  // ArmourMaterial values
constexpr int Side = 410;      // ArmourSide values
}  // namespace Text

// The curves of the graph in their order: the fall-off over range, then the aim modes.
constexpr FireMode CurveModes[] = {FireMode::None, FireMode::SnapFire, FireMode::RoughFire,
                                   FireMode::AimFire, FireMode::AimOptFire};
static_assert(std::size(CurveModes) == HitChanceModeCount + 1);

constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb LabelColour = 0xFFB9C295u;
constexpr Argb DescriptionColour = 0xFFD2D2D2u;
constexpr Argb Yellow = 0xFFFFFF00u;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Green = 0xFF00FF00u;
constexpr std::array<Argb, 5> CurveColours = {0xFF202020u, 0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u,
                                              0xFF4080FFu};

constexpr float PanelWidth = 300;
constexpr float StatsTop = 217;
// The wells of the panel's picture: the figures above, the description or graph below.
constexpr float FiguresWellBottom = 294, LowerWellTop = 297;
// A weapon's page is the longest: reach, range, wear, fire times, readiness, balance, burst.
constexpr int MostFigureLines = 7;
constexpr float DescriptionLeft = 16, DescriptionTop = 283, DescriptionBottom = 420;
constexpr float DescriptionWidth = 260;
// Layout pixels a second that a clicked description rolls by.
constexpr float DescriptionRollSpeed = 30;
constexpr float GraphLeft = 24, GraphTop = 284, GraphWidth = 257, GraphBottom = 410;
constexpr float ModelLeft = 24, ModelTop = 46, ModelWidth = 249, ModelHeight = 76;
// A quarter turn a second while the pointer rests on the model.
constexpr float ModelTurnSpeed = 0.7853982f;
constexpr float FullTurn = 6.2831855f;
constexpr float ScrollerLeft = 279;
constexpr float PlaceWidth = 52, PlaceHeight = 32;
constexpr float AmmoPlaceX = 11, AmmoPlaceY = 142, AmmoPlaceHeight = 32;
constexpr int StatFont = 0;
constexpr int NameFont = 2;

// The place (1 to 7) each attachment kind goes to; 0 for none (a stock has no place).
constexpr std::array<int, 8> PlaceOfKind = {3, 4, 7, 6, 1, 2, 0, 5};

// The attachment kind whose parts go into a place, if any.
std::optional<AttachmentKind> KindOfPlace(int place) {
    for (std::size_t kind = 0; kind < PlaceOfKind.size(); ++kind)
        if (PlaceOfKind[kind] == place) return static_cast<AttachmentKind>(kind);
    return std::nullopt;
}

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }
float FX(float x) { return x * ScreenScaleX(); }
float FY(float y) { return y * ScreenScaleY(); }

TextureResource* InfoPicture(std::string_view name) {
    return GetBmpTexture(name, "HUD\\InfoScreen\\");
}

void QueueText(float x, float y, std::string_view text, Argb colour, int slot) {
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find())
        overlay->QueueText(static_cast<int>(x), static_cast<int>(y), text, colour, slot);
}

template <class... Args>
std::string Local(int id, const Args&... args) {
    return FormatDataText(GetLocalString(id), args...).Text;
}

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

bool HasScope(const Item& weapon) { return weapon.FindAttachment(AttachmentKind::Scope); }

float WeaponValue(const ItemType& type, WeaponProperty property) {
    switch (property) {
        case WeaponProperty::Resource: return type.Resource;
        case WeaponProperty::DirtResource: return type.DirtResource;
        case WeaponProperty::SingleFireTime: return type.Firing.SingleFireTime;
        case WeaponProperty::BurstFireTime: return type.Firing.BurstFireTime;
        case WeaponProperty::PrepareTime: return type.Firing.PrepareTime;
        case WeaponProperty::Balance: return type.Firing.Balance;
        case WeaponProperty::GrenadeReach: return type.Grenade.FragmentRange;
        case WeaponProperty::GrenadeRadius: return type.Grenade.Radius;
    }
    return 0;
}

bool LowerIsBetter(WeaponProperty property) {
    return property == WeaponProperty::SingleFireTime ||
           property == WeaponProperty::BurstFireTime || property == WeaponProperty::PrepareTime;
}

std::vector<const ItemType*> AllItemTypes() {
    std::vector<const ItemType*> types;
    const ItemDatabase& database = ItemTypes();
    for (int i = 0; i < database.Count(); ++i)
        if (const ItemType* type = database.At(i)) types.push_back(type);
    return types;
}

std::string RatingWord(const ItemType& type, WeaponProperty property) {
    return std::string(
        GetLocalString(Text::RatingWord + RateWeaponProperty(type, property, AllItemTypes())));
}

}  // namespace

HitChanceCurve ComputeHitChanceCurve(const Monster* shooter, const Item& weapon, FireMode aimMode) {
    HitChanceCurve curve;
    const FiringData& firing = weapon.Type().Firing;
    curve.RangeLow = firing.EffectiveRange;
    curve.RangeHigh = firing.MaxRange;
    const ItemType* ammo = weapon.GetAmmoType();
    curve.Reach = ammo ? ammo->Firing.Range : static_cast<int>(firing.MaxRange);
    float farthest = firing.MaxRange > 0 ? firing.MaxRange : 100.0f;
    WeaponRange range{firing.EffectiveRange, firing.RangeCurvature, firing.MaxRange};
    for (int i = 0; i < HitCurveSamples; ++i) {
        float distance = farthest * static_cast<float>(i) / (HitCurveSamples - 1);
        float& value = curve.Values[static_cast<std::size_t>(i)];
        if (aimMode == FireMode::None)
            value = 100.0f * RangeFalloff(range, distance);
        else if (shooter)
            value = ComputeHitChanceWithRange(*shooter, &weapon, aimMode, nullptr, distance, 1.0f)
                        .Chance;
    }
    return curve;
}

int RateWeaponProperty(const ItemType& weapon, WeaponProperty property,
                       const std::vector<const ItemType*>& types) {
    float value = WeaponValue(weapon, property);
    float lowest = value, highest = value;
    for (const ItemType* other : types) {
        if (!other || other->Kind != ItemKind::Weapon || other->Firing.Class != weapon.Firing.Class)
            continue;
        lowest = std::min(lowest, WeaponValue(*other, property));
        highest = std::max(highest, WeaponValue(*other, property));
    }
    if (!(highest > lowest)) return 5;
    int rating = std::clamp(static_cast<int>((value - lowest) / ((highest - lowest) * 0.2f)), 0, 5);
    return LowerIsBetter(property) ? 5 - rating : rating;
}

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

float ItemInfoScreen::FigureLineHeight() {
    // Lines a text height apart, closer on a small screen, where the longest page would run
    // out of its well.
    float fitting = FY(FiguresWellBottom - StatsTop) / MostFigureLines;
    return std::min(static_cast<float>(GetTextHeight("T", StatFont)), std::floor(fitting));
}

void ItemInfoScreen::DrawLine(int line, std::string_view label, std::string_view value,
                              float valueColumn, int hintHolder, std::string_view hint) {
    float lineHeight = FigureLineHeight();
    float x = static_cast<float>(X) + FX(16);
    float y = m_LinesTop + static_cast<float>(line) * lineHeight;
    QueueText(x, y, label, LabelColour, StatFont);
    QueueText(x + valueColumn, y, value, White, StatFont);
    m_StatsBottom = std::max(m_StatsBottom, y + lineHeight);
    if (hintHolder > 0 && m_PlacingHints)
        PlaceRatingHint(hintHolder, x + valueColumn, y, value, hint);
}

void ItemInfoScreen::PlaceRatingHint(int holder, float x, float y, std::string_view value,
                                     std::string_view hint) {
    GuiControl& control = *m_StatHints[static_cast<std::size_t>(holder - 1)];
    control.X = static_cast<int>(x);
    control.Y = static_cast<int>(y);
    control.OffsetX = control.X - X;
    control.OffsetY = control.Y - Y;
    control.Width = std::max(1, GetTextWidth(value, StatFont));
    control.Height = std::max(1, static_cast<int>(FigureLineHeight()));
    control.Hidden = false;
    if (GuiWindow* window = CurrentWindow())
        window->SetControlHint(control, hint);
    else
        control.SetHint(hint);
}

float ItemInfoScreen::FiguresWellFoot() const {
    return static_cast<float>(Y) + FY(FiguresWellBottom);
}

float ItemInfoScreen::LowerTop(float layoutTop) const {
    auto top = static_cast<float>(Y);
    return std::max({top + FY(layoutTop), top + FY(LowerWellTop + 3), m_StatsBottom + FY(4)});
}

void ItemInfoScreen::DrawStatistics(const Item& item, const HitChanceCurve* figureSource) {
    const ItemType& type = item.Type();
    const FiringData& firing = type.Firing;
    int line = 0;
    auto column = [](int text) {
        return static_cast<float>(GetTextWidth(GetLocalString(text), StatFont)) + FX(8);
    };
    switch (type.Kind) {
        case ItemKind::Weapon:
            if (firing.Class == WeaponClass::Grenade) {
                const GrenadeData& grenade = type.Grenade;
                float width = column(Text::FuseAndDelay);
                int holder = 1;
                if (grenade.Fragments > 0)
                    DrawLine(line++, GetLocalString(Text::Fragments),
                             fmt::format("{}", grenade.Fragments) +
                                 Local(Text::ToMetres, static_cast<int>(grenade.FragmentRange)) +
                                 std::string(GetLocalString(Text::Around)),
                             width, holder++, RatingWord(type, WeaponProperty::GrenadeReach));
                DrawLine(line++, GetLocalString(Text::BlastRadius),
                         Local(Text::ToMetres, static_cast<int>(grenade.Radius)), width, holder,
                         RatingWord(type, WeaponProperty::GrenadeRadius));
                float delay = (grenade.DelayMin + grenade.DelayMax) / 2;
                DrawLine(line++, GetLocalString(Text::FuseAndDelay),
                         Local(Text::Seconds, (grenade.FuseMin + grenade.FuseMax) / 2.0) +
                             (delay > 0 ? Local(Text::SecondTime, static_cast<double>(delay))
                                        : std::string(" / - ")),
                         width);
                break;
            }
            {
                float width = column(Text::WearAndDirt);
                if (figureSource) {
                    const HitChanceCurve& figures = *figureSource;
                    DrawLine(line++, GetLocalString(Text::Reach), fmt::format("{}", figures.Reach),
                             width);
                    if (firing.Class != WeaponClass::Launcher && type.Calibre != "None")
                        DrawLine(line++, GetLocalString(Text::Range),
                                 fmt::format("{} - {}", static_cast<int>(figures.RangeLow),
                                             static_cast<int>(figures.RangeHigh)),
                                 width);
                }
                DrawLine(line++, GetLocalString(Text::WearAndDirt),
                         Local(Text::Pair, static_cast<int>(type.Resource * 0.01f),
                               static_cast<int>(type.DirtResource * 0.001f)),
                         width, 3,
                         RatingWord(type, WeaponProperty::Resource) + " / " +
                             RatingWord(type, WeaponProperty::DirtResource));
                std::string times =
                    (firing.Single
                         ? Local(Text::FireTimeValue, static_cast<double>(firing.SingleFireTime)) +
                               " /"
                         : std::string(" - /")) +
                    (firing.Burst ? " " + Local(Text::FireTimeValue,
                                                static_cast<double>(firing.BurstFireTime))
                                  : std::string(" - "));
                // The missing mode adds nothing to the hint.
                std::string timesHint =
                    (firing.Single ? RatingWord(type, WeaponProperty::SingleFireTime) + " "
                                   : std::string()) +
                    "/ " +
                    (firing.Burst ? RatingWord(type, WeaponProperty::BurstFireTime) + " "
                                  : std::string());
                DrawLine(line++, GetLocalString(Text::FireTime), times,
                         column(Text::FireTimeColumn), 4, timesHint);
                DrawLine(line++, GetLocalString(Text::ReadyLabel),
                         Local(Text::ReadyValue, static_cast<double>(firing.PrepareTime)), width, 2,
                         RatingWord(type, WeaponProperty::PrepareTime));
                DrawLine(line++, GetLocalString(Text::Balance),
                         fmt::format("{}", static_cast<int>(firing.Balance * 100)), width, 1,
                         RatingWord(type, WeaponProperty::Balance));
                if (firing.CutOff >= 1)
                    DrawLine(line++, GetLocalString(Text::Burst),
                             Local(Text::BurstRounds, firing.CutOff), width);
            }
            break;
        case ItemKind::Ammunition: {
            const AmmoData& ammo = type.Ammo;
            float width = column(Text::Energy);
            double energy = 0.0005 * ammo.Mass * ammo.MuzzleSpeed * ammo.MuzzleSpeed;
            DrawLine(line++, GetLocalString(Text::Mass),
                     Local(Text::MassValue, static_cast<double>(ammo.Mass)), width);
            DrawLine(line++, GetLocalString(Text::Speed),
                     fmt::format("{:3.1f} {}", ammo.MuzzleSpeed, GetLocalString(Text::SpeedUnit)),
                     width);
            DrawLine(line++, GetLocalString(Text::Energy),
                     fmt::format("{:4.1f} / {:4.1f}", energy * ammo.DamageFactor,
                                 energy * ammo.ShockFactor),
                     width);
            DrawLine(line++, GetLocalString(Text::Piercing),
                     fmt::format("{:4.1f}", energy * ammo.PiercingFactor), width);
            break;
        }
        case ItemKind::Clip: {
            float width = column(Text::Capacity);
            DrawLine(line++, GetLocalString(Text::Calibre), type.Calibre, width);
            DrawLine(line++, GetLocalString(Text::Capacity), fmt::format("{}", type.Capacity),
                     width);
            break;
        }
        case ItemKind::Attachment: {
            float width = column(Text::DeviceReach);
            switch (type.AttachmentKindOf) {
                case AttachmentKind::Scope:
                    // A scope reaches as far as it lets one notice; one without that figure
                    // keeps the reach of a plain sight.
                    DrawLine(line++, GetLocalString(Text::DeviceReach),
                             Local(Text::Metres,
                                   static_cast<int>(firing.SightRange > 0 ? firing.SightRange
                                                                          : type.Reach)),
                             width);
                    if (firing.FieldOfView > 0)
                        DrawLine(line++, GetLocalString(Text::ViewAngle),
                                 fmt::format("{:3.2f} ", firing.FieldOfView), width);
                    break;
                case AttachmentKind::Laser:
                case AttachmentKind::Light:
                    DrawLine(line++, GetLocalString(Text::DeviceReach),
                             Local(Text::Metres, static_cast<int>(type.Reach)), width);
                    if (!type.BeamVisible)
                        DrawLine(line++, GetLocalString(Text::BeamUnseen), "", 0);
                    break;
                case AttachmentKind::Silencer:
                    DrawLine(line++, GetLocalString(Text::Silencing),
                             fmt::format("{} %", static_cast<int>(type.Silencing * 100)), width);
                    break;
                case AttachmentKind::ILauncher:
                    DrawLine(line++, GetLocalString(Text::Rounds),
                             fmt::format("{}", item.GetRoundCapacity()), width);
                    break;
                default: break;
            }
            break;
        }
        case ItemKind::Mine: {
            const MineData& mine = type.Mine;
            float width = column(Text::Fragments);
            int kind = static_cast<int>(mine.Type);
            std::string name = kind >= 0 && kind <= 3
                                   ? std::string(GetLocalString(Text::MineTypeName + kind))
                                   : std::string();
            if (mine.Type != MineType::String && mine.BurstAngle > 0 && mine.BurstAngle < 5.969026f)
                name += GetLocalString(Text::Directed);
            DrawLine(line++, GetLocalString(Text::Trigger), name, width);
            if (mine.Type == MineType::String) break;
            DrawLine(line++, GetLocalString(Text::Blast),
                     Local(Text::Pair, static_cast<int>(mine.ExplForce),
                           static_cast<int>(mine.ExplWaveDist)),
                     width);
            DrawLine(line++, GetLocalString(Text::Fragments),
                     fmt::format("{}", mine.ShiversCount) +
                         Local(Text::ToMetres, static_cast<int>(mine.ShiversDist)) +
                         std::string(GetLocalString(Text::Around)),
                     width);
            DrawLine(line++, GetLocalString(Text::ArmsIn),
                     Local(Text::Seconds, static_cast<double>(mine.ActivationTime)), width);
            break;
        }
        case ItemKind::BodyArmour:
        case ItemKind::HeadArmour:
        case ItemKind::FaceArmour:
        case ItemKind::SlotArmour: {
            // A table of at most three zones under five headers.
            constexpr std::array<float, 5> Columns = {0, 25, 90, 175, 215};
            auto cell = [&](int row, int col, const std::string& text, Argb colour) {
                float lineHeight = FY(12);
                QueueText(static_cast<float>(X) + FX(16 + Columns[static_cast<std::size_t>(col)]),
                          m_LinesTop + static_cast<float>(row) * lineHeight, text, colour,
                          StatFont);
                m_StatsBottom =
                    std::max(m_StatsBottom, m_LinesTop + static_cast<float>(row + 1) * lineHeight);
            };
            for (int col = 0; col < 5; ++col)
                cell(0, col, std::string(GetLocalString(Text::ArmourHeader + col)), LabelColour);
            for (std::size_t zone = 0; zone < type.Zones.size() && zone < 3; ++zone) {
                const ArmourZone& z = type.Zones[zone];
                int row = static_cast<int>(zone) + 1;
                cell(row, 0, fmt::format("{}", zone + 1), White);
                cell(row, 1,
                     std::string(GetLocalString(Text::Material + static_cast<int>(z.Material))),
                     White);
                cell(
                    row, 2,
                    fmt::format("{} ({}%)", GetLocalString(Text::Side + static_cast<int>(z.Side)),
                                static_cast<int>(item.ZoneCondition(static_cast<int>(zone)) * 100)),
                    White);
                cell(row, 3, fmt::format("{:.0f}/{:.0f}", z.Penetration, z.Stopping), White);
                cell(row, 4,
                     fmt::format("{}% / {}%", static_cast<int>(z.BluntHealth * 100),
                                 static_cast<int>(z.BluntStamina * 100)),
                     White);
            }
            return;
        }
        default: break;
    }
}

void ItemInfoScreen::DrawGrid() {
    // The graph keeps its foot, with its caption under it inside the well, and is as tall as
    // the figures above leave it.
    float top = LowerTop(GraphTop);
    float bottom = static_cast<float>(Y) + FY(GraphBottom);
    DrawStretched(InfoPicture("Setka.w9b"), static_cast<float>(X) + FX(GraphLeft), top,
                  FX(GraphWidth), bottom - top);
}

void ItemInfoScreen::DrawGraph() {
    auto left = static_cast<float>(X) + FX(GraphLeft);
    float top = LowerTop(GraphTop);
    float bottom = static_cast<float>(Y) + FY(GraphBottom);
    float height = bottom - top;
    DrawGrid();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    float labelY = top + FY(4);
    // The fall-off is drawn last, over the chances of the aim kinds.
    for (std::size_t order = 1; order <= m_Curves.size(); ++order) {
        std::size_t kind = order % m_Curves.size();
        const HitChanceCurve& curve = m_Curves[kind];
        float scale = kind == 0 ? 0.01f : 1.0f;
        Argb colour = CurveColours[kind];
        if (overlay) {
            for (int i = 0; i + 1 < HitCurveSamples - 1; ++i) {
                float x0 = left + static_cast<float>(i) * FX(GraphWidth) * 0.005f;
                float x1 = left + static_cast<float>(i + 1) * FX(GraphWidth) * 0.005f;
                float y0 = bottom - curve.Values[static_cast<std::size_t>(i)] * scale * height;
                float y1 = bottom - curve.Values[static_cast<std::size_t>(i + 1)] * scale * height;
                overlay->QueueScreenLine(x0, y0, x1, y1, colour, colour);
            }
            overlay->FlushScreenLines();
        }
        std::string name(GetLocalString(kind == 0 ? Text::FallOffName
                                                  : Text::CurveName + static_cast<int>(kind)));
        QueueText(left + FX(GraphWidth - 4) - static_cast<float>(GetTextWidth(name, 6)), labelY,
                  name, colour, 6);
        labelY += static_cast<float>(GetTextHeight("T", 6)) + FY(3);
    }
    std::string caption = std::string(GetLocalString(Text::GraphCaption)) + " " +
                          Local(Text::GraphRange, static_cast<int>(m_Curves.front().RangeHigh));
    DrawSmallText(left, bottom + FY(3), caption, White);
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

bool ItemInfoScreen::SetCompareItem(const Item& item) {
    if (Hidden || !m_Item || !IsComparableWeapon(item)) return false;
    m_Compare = item.Clone(true);
    m_CompareFigures = ComputeHitChanceCurve(nullptr, *m_Compare, FireMode::None);
    return true;
}

bool ItemInfoScreen::IsComparableWeapon(const Item& item) {
    return item.Kind() == ItemKind::Weapon && item.Type().Firing.Class != WeaponClass::Grenade;
}

bool ItemInfoScreen::OffersComparisonWith(const Item& item) const {
    return !Hidden && m_Item && &item != m_Original && IsComparableWeapon(*m_Item) &&
           IsComparableWeapon(item);
}

void ItemInfoScreen::DrawComparison() {
    // The compared weapon's name in green over its figures, in the lower well.
    float top = LowerTop(DescriptionTop);
    QueueText(static_cast<float>(X) + FX(DescriptionLeft), top, m_Compare->Type().Name, Green, 6);
    m_LinesTop = top + static_cast<float>(GetTextHeight("T", 6)) + FY(3);
    DrawStatistics(*m_Compare, &m_CompareFigures);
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
