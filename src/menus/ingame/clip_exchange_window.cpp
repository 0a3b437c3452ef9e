#include "menus/ingame/clip_exchange_window.h"

#include <algorithm>
#include <cmath>

#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_pictures.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/item.h"
#include "menus/ingame/clip_exchange.h"
#include "menus/ingame/clip_exchange_panel.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

// Local texts: no rounds for the clip; the clip is full.
constexpr int NoSourcesText = 912;
constexpr int FullText = 211;
// The window opens at this pixel position.
constexpr int WindowLeft = 100, WindowTop = 100;
// The most items of the mercenary among which the clip is looked for.
constexpr std::size_t ClipSearchLimit = 256;
constexpr int TitleFont = 2;
constexpr Argb TitleColour = 0xFFFFFFFFu;
constexpr int TextLeft = 20, TitleTop = 14, SourceNameTop = 129, TextRoom = 36;

int ScaledX(float units) { return static_cast<int>(std::lround(units * ScreenScaleX())); }
int ScaledY(float units) { return static_cast<int>(std::lround(units * ScreenScaleY())); }

// A child placed relative to the window.
template <class T>
T* Place(GuiControl& window, std::unique_ptr<T> child, float x, float y) {
    child->OffsetX = ScaledX(x);
    child->OffsetY = ScaledY(y);
    child->X = window.X + child->OffsetX;
    child->Y = window.Y + child->OffsetY;
    T* raw = child.get();
    window.AddChild(std::move(child));
    return raw;
}

std::unique_ptr<GuiControl> Button(std::string_view normal, std::string_view pressed) {
    return std::make_unique<GuiControl>(0, 0, normal, pressed, std::string_view{});
}

std::unique_ptr<ScrollBar> RowBar() {
    auto bar = std::make_unique<ScrollBar>(0, 0, "ClipBoxExchange\\tbback.w9b",
                                           "ClipBoxExchange\\tbback.w9b");
    if (TextureCache* cache = Installed<TextureCache>::Find())
        bar->Thumb = bar->ThumbPressed =
            cache->GetBmpTexture("pimpa.w9b", "hud\\ClipBoxExchange\\");
    bar->Minimum = 0;
    bar->Maximum = 100;
    bar->Position = 50;
    return bar;
}

std::string Clipped(std::string_view text, int width) {
    FontTable* fonts = Installed<FontTable>::Find();
    return fonts ? fonts->TruncateString(text, TitleFont, width) : std::string(text);
}

bool Holds(ItemContainer& inventory, const Item* item, std::size_t limit) {
    std::vector<Item*> items = InventoryItems(inventory, limit);
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Ammunition boxes that were emptied leave the mercenary's pockets.
void DropEmptyBoxes(ItemContainer& inventory) {
    for (Item* item : InventoryItems(inventory))
        if (item->Kind() == ItemKind::Ammunition && item->GetRounds() <= 0) inventory.Remove(item);
}

}  // namespace

// The clip row takes an ammunition box dropped on it.
class ClipExchangeWindow::ClipRowTarget : public ItemDropTarget {
public:
    explicit ClipRowTarget(ClipExchangeWindow& window) : m_Window(window) {}
    void Draw(GuiControl&, float) override {}
    bool DropCarried(PlayerController& controller, int, int) override {
        return m_Window.PourCarriedBox(controller);
    }
    bool Accepts(const Item& item) const override {
        const Item* clip = m_Window.Clip();
        return clip && item.Kind() == ItemKind::Ammunition &&
               AmmoFitsClip(clip->Type(), item.Type());
    }

private:
    ClipExchangeWindow& m_Window;
};

ClipExchangeWindow::ClipExchangeWindow(Monster& character, Item& clip)
    : GuiControl(WindowLeft, WindowTop, "ClipBoxExchange\\back.w9b", "ClipBoxExchange\\back.w9b",
                 {}),
      m_Character(character.Id()),
      m_Clip(&clip),
      m_Target(std::make_unique<ClipRowTarget>(*this)) {
    OnLeftPress = [this](GuiControl&) { StartDrag(); };
    OnLeftRelease = [this](GuiControl&) { m_Dragging = false; };
    OnRightPress = OnRightRelease = [this](GuiControl&) { m_Dragging = false; };

    GuiControl* ok =
        Place(*this, Button("ClipBoxExchange\\ok.w9b", "ClipBoxExchange\\okup.w9b"), 133, 232);
    ok->OnLeftPress = PressButton;
    ok->OnLeftRelease = [this](GuiControl& button) {
        ReleaseButton(button);
        RequestClose();
    };
    GuiControl* repeat =
        Place(*this, Button("ClipBoxExchange\\repeat.w9b", "ClipBoxExchange\\repeatup.w9b"), 53.5f,
              232.5f);
    repeat->OnLeftPress = PressButton;
    repeat->OnLeftRelease = [this](GuiControl& button) {
        ReleaseButton(button);
        Repeat();
    };
    m_ClipBar = Place(*this, RowBar(), 16, 95);
    m_SourceBar = Place(*this, RowBar(), 16, 209);

    m_ClipRow = Place(
        *this,
        std::make_unique<ClipExchangePanel>(0, 0, "ClipBoxExchange\\listback.w9b", *m_ClipBar), 15,
        39);
    m_ClipRow->HoverHighlight = true;
    m_ClipRow->Pocket = m_Target.get();
    m_ClipRow->OnLeftPress = [this](GuiControl& row) {
        PlayerController* controller = FindPlayerController();
        if (controller && !ItemOnCursor())
            TakeOutTop(*controller,
                       m_ClipRow->TileAtCursor(controller->CursorX(), controller->CursorY()));
        PressButton(row);
    };
    m_ClipRow->OnLeftRelease = ReleaseButton;

    m_Sources = Place(
        *this,
        std::make_unique<ClipExchangePanel>(0, 0, "ClipBoxExchange\\listback.w9b", *m_SourceBar),
        15, 156);
    m_Sources->DropHighlight = true;
    m_Sources->OnLeftPress = PressButton;
    m_Sources->OnLeftRelease = [this](GuiControl& row) {
        ReleaseButton(row);
        if (PlayerController* controller = FindPlayerController())
            MoveFromSource(m_Sources->TileAtCursor(controller->CursorX(), controller->CursorY()));
    };
    RebuildRows();
}

ClipExchangeWindow::~ClipExchangeWindow() {
    Monster* character = FindMonsterById(m_Character);
    if (m_Moved > 0 && character) {
        const Item* clip = Clip();
        character->QueueItemHandling(m_Moved, clip, clip, false);
    }
    Children.Clear();
}

Monster* ClipExchangeWindow::LiveCharacter() const { return FindMonsterById(m_Character); }

Item* ClipExchangeWindow::Clip() const {
    Monster* character = LiveCharacter();
    ItemContainer* inventory = character ? character->Inventory() : nullptr;
    return inventory && Holds(*inventory, m_Clip, ClipSearchLimit) ? m_Clip : nullptr;
}

void ClipExchangeWindow::RebuildRows() {
    std::vector<ExchangeTile> content, sources;
    Monster* character = LiveCharacter();
    Item* clip = Clip();
    if (clip && character) {
        for (const RoundStack& stack : clip->Stacks())
            content.push_back({stack.Ammo, stack.Count, nullptr});
        for (Item* source : CollectExchangeSources(*character->Inventory(), *clip))
            sources.push_back({&source->Type(), source->GetRounds(), source});
    }
    m_ClipRow->SetTiles(std::move(content));
    m_Sources->SetTiles(std::move(sources));
}

bool ClipExchangeWindow::Refresh() {
    Monster* character = LiveCharacter();
    if (m_CloseRequested || !character || !character->Inventory()) return false;
    DropEmptyBoxes(*character->Inventory());
    if (MainSelectedCharacter() != character || !Clip()) return false;
    RebuildRows();
    return true;
}

bool ClipExchangeWindow::MoveFromSource(int tile) {
    Item* clip = Clip();
    const std::vector<ExchangeTile>& tiles = m_Sources->Tiles();
    if (!clip || tile < 0 || static_cast<std::size_t>(tile) >= tiles.size()) return false;
    Item* source = tiles[static_cast<std::size_t>(tile)].Source;
    Monster* character = LiveCharacter();
    // The row may be a frame old: the source must still be one.
    if (!source || !character || !Holds(*character->Inventory(), source, MaxExchangeItems) ||
        !IsExchangeSource(*source, *clip))
        return false;
    int before = clip->GetRounds();
    m_Moved += MoveOneRound(*clip, *source);
    RebuildRows();
    return clip->GetRounds() != before;
}

bool ClipExchangeWindow::TakeOutTop(PlayerController& controller, int tile) {
    Item* clip = Clip();
    if (!clip || tile != 0) return false;
    std::unique_ptr<Item> box = TakeOutTopStack(*clip);
    if (!box) return false;
    RebuildRows();
    CarriedItemSource source;
    source.Owner = m_Character;
    source.Control = m_ClipRow;
    int grabX = -static_cast<int>(ItemCellSize * box->Type().CellsWide * ScreenScaleX() / 2);
    int grabY = -static_cast<int>(ItemCellSize * box->Type().CellsHigh * ScreenScaleY() / 2);
    PickUpItem(controller, std::move(box), source, grabX, grabY);
    return true;
}

bool ClipExchangeWindow::PourCarriedBox(PlayerController& controller) {
    Item* clip = Clip();
    Item* box = ItemOnCursor();
    if (!clip || !box || box->Kind() != ItemKind::Ammunition ||
        !AmmoFitsClip(clip->Type(), box->Type()))
        return false;
    int before = clip->GetRounds();
    m_Moved += MoveRoundsIntoClip(*clip, *box, box->GetRounds());
    if (clip->GetRounds() == before) return false;
    if (box->GetRounds() <= 0) {
        TakeCarriedItem();
        EndCarrying(controller);
    }
    RebuildRows();
    return true;
}

void ClipExchangeWindow::Repeat() {
    Item* clip = Clip();
    Monster* character = LiveCharacter();
    if (!clip || !character) return;
    std::vector<Item*> sources = CollectExchangeSources(*character->Inventory(), *clip);
    m_Moved += RepeatClipPattern(*clip, sources);
    RebuildRows();
}

void ClipExchangeWindow::StartDrag() {
    if (GuiWindow* screen = CurrentScreen(); screen && screen->Children.Contains(this))
        screen->Children.AppendNode(screen->Children.Detach(this));
    m_Dragging = true;
    m_GrabX = PointerX() - X;
    m_GrabY = PointerY() - Y;
}

void ClipExchangeWindow::Draw(float frameTime) {
    if (m_Dragging) {
        if (!IsLeftButtonDown()) {
            m_Dragging = false;
        } else {
            X = PointerX() - m_GrabX;
            Y = PointerY() - m_GrabY;
        }
    }
    GuiControl::Draw(frameTime);
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    Item* clip = Clip();
    if (!overlay || !clip) return;
    std::string title = clip->Type().Name;
    if (clip->GetRounds() >= clip->Type().Capacity) title += GetLocalString(FullText);
    int room = Width - ScaledX(TextRoom);
    overlay->QueueText(X + ScaledX(TextLeft), Y + ScaledY(TitleTop), Clipped(title, room),
                       TitleColour, TitleFont);
    PlayerController* controller = FindPlayerController();
    if (!controller) return;
    int hovered = m_Sources->TileAtCursor(controller->CursorX(), controller->CursorY());
    if (hovered < 0) return;
    const ExchangeTile& tile = m_Sources->Tiles()[static_cast<std::size_t>(hovered)];
    if (tile.Type)
        overlay->QueueText(X + ScaledX(TextLeft), Y + ScaledY(SourceNameTop),
                           Clipped(tile.Type->Name, room), TitleColour, TitleFont);
}

ClipExchangeWindow* FindClipExchange(GuiWindow* screen) {
    if (!screen) return nullptr;
    for (std::size_t i = 0; i < screen->Children.Size(); ++i)
        if (auto* window = dynamic_cast<ClipExchangeWindow*>(screen->Children.At(i))) return window;
    return nullptr;
}

void OpenClipExchange(Item& clip) {
    GuiWindow* screen = CurrentScreen();
    Monster* character = MainSelectedCharacter();
    if (!screen || !character || !character->Inventory() || FindClipExchange(screen)) return;
    if (!Holds(*character->Inventory(), &clip, ClipSearchLimit)) return;
    if (CollectExchangeSources(*character->Inventory(), clip).empty()) {
        ShowMessageBox(GetLocalString(NoSourcesText), BoxAnswer::Ok);
        return;
    }
    screen->AddControl(std::make_unique<ClipExchangeWindow>(*character, clip));
}

void CloseClipExchange() {
    GuiWindow* screen = CurrentScreen();
    if (ClipExchangeWindow* window = FindClipExchange(screen)) screen->RemoveChild(window);
}

void RefreshClipExchange(GuiWindow& screen) {
    ClipExchangeWindow* window = FindClipExchange(&screen);
    if (window && !window->Refresh()) screen.RemoveChild(window);
}

}  // namespace w9
