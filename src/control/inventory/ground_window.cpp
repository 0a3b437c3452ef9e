// The rows of the ground-items window and what a click or a drop on them does.
#include "control/inventory/ground_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/controller/player_controller.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "gui/gui_context.h"
#include "items/container.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/objects/scene_object.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "physics/ground_object.h"
#include "render/textures/texture_cache.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"

namespace w9 {

namespace {

constexpr Argb TitleColour = 0xFFFFDB8Eu;
constexpr Argb RowColour = 0xFFEFE2C0u;
constexpr Argb BodyColour = 0xFFE0A040u;
constexpr float PanelWidth = 210;
constexpr float ListLeft = 12, ListTop = 34, RowHeight = 27, RowWidth = 186;
constexpr int VisibleRows = 9;
constexpr float IconBox = 40;  // layout units of a row's picture

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }

bool WithinReach(const Vector3& a, const Vector3& b) {
    float dx = a.X - b.X;
    float dz = a.Z - b.Z;
    return dx * dx + dz * dz <= GroundReach * GroundReach && std::fabs(a.Y - b.Y) <= GroundReach;
}

GroundObject* FindGroundObject(std::int32_t id) {
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = lists ? lists->GroundObjects.FindById(id) : nullptr;
    return body && body->IsGroundObject() && !body->RemoveMark ? static_cast<GroundObject*>(body)
                                                               : nullptr;
}

// The car of the squad when its object stands within reach of the point.
StratCar* CarWithinReach(int squadId, const Vector3& at) {
    const Level* level = CurrentLevel();
    StratSquad* squad = nullptr;
    for (const auto& candidate : StratSquads()) {
        if (candidate->Id() == squadId) squad = candidate.get();
    }
    if (!level || !squad || !squad->Car()) return nullptr;
    const SceneObject* object = level->FindSceneObject(squad->Id() + CarObjectIdBase);
    if (!object) return nullptr;
    float dx = object->Position.X - at.X;
    float dz = object->Position.Z - at.Z;
    return dx * dx + dz * dz <= CarReach * CarReach ? squad->Car() : nullptr;
}

}  // namespace

namespace {

// The rows of what the opened pouch holds follow its row.
void AddHeldRows(std::vector<GroundEntry>& entries, const Item* openedItem) {
    const GroundEntry& row = entries.back();
    if (!openedItem || row.Shown != openedItem || !row.Shown->Contents()) return;
    GroundEntry holderRow = row;
    for (const Pocket& pocket : holderRow.Shown->Contents()->Pockets())
        for (const PlacedItem& placed : pocket.Items()) {
            GroundEntry held = holderRow;
            held.Shown = placed.Held.get();
            held.Nested = true;
            held.Holder = openedItem;
            entries.push_back(held);
        }
}

}  // namespace

std::vector<GroundEntry> CollectGroundEntries(const Monster& main, MonsterId openedBody,
                                              int openedCar, const Item* openedItem) {
    std::vector<GroundEntry> entries;
    if (BodyLists* lists = FindBodyLists()) {
        for (const std::unique_ptr<PhysicsBody>& body : lists->GroundObjects.Bodies()) {
            if (!body || body->RemoveMark || !body->IsGroundObject()) continue;
            auto& object = static_cast<GroundObject&>(*body);
            if (!object.GetItem() || object.Hidden ||
                !WithinReach(object.Position, main.Position()))
                continue;
            entries.push_back({GroundEntry::Kind::Item, object.Id(), {}, object.GetItem(), false});
            AddHeldRows(entries, openedItem);
        }
    }
    if (MonsterRegistry* registry = Characters()) {
        for (MonsterId id : registry->Corpses()) {
            Monster* dead = FindMonsterById(id, true);
            if (!dead || !dead->Inventory() || !WithinReach(dead->Position(), main.Position()))
                continue;
            entries.push_back({GroundEntry::Kind::Character, -1, id, nullptr, false});
            if (id != openedBody) continue;
            for (const Pocket& pocket : dead->Inventory()->Pockets())
                for (const PlacedItem& placed : pocket.Items()) {
                    entries.push_back({GroundEntry::Kind::Item, -1, id, placed.Held.get(), true});
                    AddHeldRows(entries, openedItem);
                }
            // The knives stuck in the body can be pulled out.
            for (const StuckKnife& knife : dead->Knives())
                if (knife.Object && knife.Object->GetItem())
                    entries.push_back({GroundEntry::Kind::Item, knife.Object->Id(), id,
                                       knife.Object->GetItem(), true});
        }
    }
    for (const auto& squad : StratSquads()) {
        const StratCar* car = CarWithinReach(squad->Id(), main.Position());
        if (!car) continue;
        entries.push_back({GroundEntry::Kind::Car, -1, {}, nullptr, false, squad->Id()});
        if (squad->Id() != openedCar) continue;
        for (const TrunkItem& stored : car->Trunk()) {
            entries.push_back(
                {GroundEntry::Kind::Item, -1, {}, stored.Stored.get(), true, squad->Id()});
            AddHeldRows(entries, openedItem);
        }
    }
    return entries;
}

int DropEverything(Monster& body) {
    ItemContainer* inventory = body.Inventory();
    if (!inventory) return 0;
    std::vector<const Item*> carried;
    for (const Pocket& pocket : inventory->Pockets())
        for (const PlacedItem& placed : pocket.Items()) carried.push_back(placed.Held.get());
    int dropped = 0;
    for (const Item* item : carried) {
        std::unique_ptr<Item> taken = inventory->Remove(item);
        if (!taken) continue;
        body.DropItemAtFeet(std::move(taken));
        ++dropped;
    }
    return dropped;
}

// The list takes an item dropped on it: into the open car's trunk when one is open and has room,
// else the main mercenary puts it down at its feet.
class GroundWindow::ListTarget : public ItemDropTarget {
public:
    explicit ListTarget(const GroundWindow& window) : m_Window(window) {}
    void Draw(GuiControl&, float) override {}
    bool DropCarried(PlayerController& controller, int, int) override {
        Monster* main = MainSelectedCharacter();
        if (!main || !ItemOnCursor()) return false;
        if (StratCar* car = CarWithinReach(m_Window.OpenedCar(), main->Position())) {
            std::unique_ptr<Item> item = TakeCarriedItem();
            if (!car->AddToTrunk(item, 0)) {
                // A full trunk leaves the item on the cursor.
                ReturnToCursor(std::move(item));
                return false;
            }
        } else {
            main->DropItemAtFeet(TakeCarriedItem());
        }
        EndCarrying(controller);
        return true;
    }

private:
    const GroundWindow& m_Window;
};

GroundWindow::GroundWindow(ItemPanelHost& host, float x, float y)
    : GuiControl(LayoutX(x), LayoutY(y), "Inventory\\GroundPanel.w9b", "Inventory\\GroundPanel.w9b",
                 {}),
      m_Target(std::make_unique<ListTarget>(*this)) {
    auto list = std::make_unique<GuiControl>();
    list->OffsetX = LayoutX(ListLeft);
    list->OffsetY = LayoutY(ListTop);
    list->Width = LayoutX(RowWidth);
    list->Height = LayoutY(RowHeight * VisibleRows);
    list->X = X + list->OffsetX;
    list->Y = Y + list->OffsetY;
    list->Pocket = m_Target.get();
    list->OnLeftPress = [this](GuiControl&) {
        PlayerController* controller = FindPlayerController();
        if (controller && !ItemOnCursor())
            Take(EntryAt(controller->CursorX(), controller->CursorY()));
    };
    m_List = list.get();
    AddChild(std::move(list));
    auto close = MakePanelCloseButton(PanelWidth, [&host] { host.SetGroundOpen(false); });
    m_Close = close.get();
    AddChild(std::move(close));
}

GroundWindow::~GroundWindow() { Children.Clear(); }

ItemDropTarget& GroundWindow::DropTarget() const { return *m_Target; }

void GroundWindow::Refresh() {
    Monster* main = MainSelectedCharacter();
    if (main && !CarWithinReach(m_OpenedCar, main->Position())) m_OpenedCar = -1;
    m_Entries = main ? CollectGroundEntries(*main, m_OpenedBody, m_OpenedCar, m_OpenedItem)
                     : std::vector<GroundEntry>{};
    // A pouch no longer listed (taken, or its body closed) is closed.
    if (m_OpenedItem &&
        std::none_of(m_Entries.begin(), m_Entries.end(),
                     [&](const GroundEntry& row) { return row.Shown == m_OpenedItem; }))
        m_OpenedItem = nullptr;
    // Rows that went away pull the list back so that no empty rows are left at its foot.
    m_FirstRow = std::clamp(m_FirstRow, 0, LastFirstRow());
}

int GroundWindow::LastFirstRow() const {
    return std::max(0, static_cast<int>(m_Entries.size()) - VisibleRows);
}

bool GroundWindow::Scroll(int rows) {
    int first = std::clamp(m_FirstRow + rows, 0, LastFirstRow());
    if (first == m_FirstRow) return false;
    m_FirstRow = first;
    return true;
}

bool GroundWindow::Covers(int x, int y) const {
    return !Hidden && x >= X && x < X + Width && y >= Y && y < Y + Height;
}

int GroundWindow::EntryAt(int x, int y) const {
    if (!m_List || x < m_List->X || x >= m_List->X + m_List->Width || y < m_List->Y ||
        y >= m_List->Y + m_List->Height)
        return -1;
    int row = static_cast<int>(static_cast<float>(y - m_List->Y) / (RowHeight * ScreenScaleY()));
    if (row < 0 || row >= VisibleRows) return -1;
    int entry = m_FirstRow + row;
    return entry < static_cast<int>(m_Entries.size()) ? entry : -1;
}

void GroundWindow::OpenBody(MonsterId body) {
    m_OpenedBody = body;
    Refresh();
}

void GroundWindow::OpenCar(int squad) {
    m_OpenedCar = squad;
    Refresh();
}

void GroundWindow::OpenItem(const Item* holder) {
    m_OpenedItem = holder;
    Refresh();
}

int GroundWindow::HolderRow(int entry) const {
    const GroundEntry& row = m_Entries[static_cast<std::size_t>(entry)];
    for (int i = entry; i-- > 0;) {
        const GroundEntry& before = m_Entries[static_cast<std::size_t>(i)];
        if (before.Holder != row.Holder && before.Shown == row.Holder) return i;
    }
    return -1;
}

Item* GroundWindow::RowItem(int entry) const {
    if (entry < 0 || entry >= static_cast<int>(m_Entries.size())) return nullptr;
    const GroundEntry& row = m_Entries[static_cast<std::size_t>(entry)];
    if (row.What != GroundEntry::Kind::Item || !row.Shown) return nullptr;
    if (row.Holder) {
        Item* holder = RowItem(HolderRow(entry));
        ItemContainer* held = holder ? holder->Contents() : nullptr;
        if (!held) return nullptr;
        for (const w9::Pocket& pocket : held->Pockets())
            for (const PlacedItem& placed : pocket.Items())
                if (placed.Held.get() == row.Shown) return placed.Held.get();
        return nullptr;
    }
    if (row.CarSquad >= 0) {
        Monster* main = MainSelectedCharacter();
        const StratCar* car = main ? CarWithinReach(row.CarSquad, main->Position()) : nullptr;
        if (!car) return nullptr;
        for (const TrunkItem& stored : car->Trunk())
            if (stored.Stored.get() == row.Shown) return stored.Stored.get();
        return nullptr;
    }
    Monster* body = row.Body ? FindMonsterById(row.Body, true) : nullptr;
    if (row.GroundObject >= 0 && body) {
        for (const StuckKnife& knife : body->Knives())
            if (knife.Object && knife.Object->Id() == row.GroundObject &&
                knife.Object->GetItem() == row.Shown)
                return knife.Object->GetItem();
        return nullptr;
    }
    if (row.GroundObject >= 0) {
        GroundObject* object = FindGroundObject(row.GroundObject);
        return object && object->GetItem() == row.Shown ? object->GetItem() : nullptr;
    }
    if (!body || !body->Inventory()) return nullptr;
    for (const auto& pocket : body->Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held.get() == row.Shown) return placed.Held.get();
    return nullptr;
}

bool GroundWindow::Take(int entry) {
    PlayerController* controller = FindPlayerController();
    Monster* main = MainSelectedCharacter();
    if (entry < 0 || entry >= static_cast<int>(m_Entries.size()) || !controller || !main)
        return false;
    const GroundEntry row = m_Entries[static_cast<std::size_t>(entry)];
    if (row.What == GroundEntry::Kind::Character) {
        m_OpenedBody = m_OpenedBody == row.Body ? MonsterId{} : row.Body;
        Refresh();
        return true;
    }
    if (row.What == GroundEntry::Kind::Car) {
        m_OpenedCar = m_OpenedCar == row.CarSquad ? -1 : row.CarSquad;
        Refresh();
        return true;
    }
    std::unique_ptr<Item> item;
    Monster* body = row.Body ? FindMonsterById(row.Body, true) : nullptr;
    if (row.Holder) {
        Item* held = RowItem(entry);
        Item* holder = held ? RowItem(HolderRow(entry)) : nullptr;
        if (!holder || !holder->Contents()) return false;
        item = holder->Contents()->Remove(held);
    } else if (row.CarSquad >= 0) {
        StratCar* car = CarWithinReach(row.CarSquad, main->Position());
        if (car && row.Shown) item = car->RemoveFromTrunk(*row.Shown);
    } else if (row.GroundObject >= 0 && body) {
        for (const StuckKnife& knife : body->Knives())
            if (knife.Object && knife.Object->Id() == row.GroundObject &&
                knife.Object->GetItem() == row.Shown) {
                item = body->RemoveStuckKnife(*knife.Object);
                break;
            }
    } else if (row.GroundObject >= 0) {
        GroundObject* object = FindGroundObject(row.GroundObject);
        if (!object || object->GetItem() != row.Shown) return false;
        if (IsItemFlagged(*row.Shown, 1)) {
            // A live explosive keeps its object, which carries the running fuse, hidden with
            // the mercenary; the cursor carries its likeness.
            object->Master = main->Id();
            object->Hide();
            item = row.Shown->Clone();
        } else {
            item = object->ReleaseItem();
        }
    } else if (Monster* dead = FindMonsterById(row.Body, true); dead && dead->Inventory()) {
        item = dead->Inventory()->Remove(row.Shown);
    }
    if (!item) return false;
    // Nothing to go back to: an item that finds no place returns to the mercenary.
    CarriedItemSource source{CarriedItemSource::Place::Ground, main->Id(), -1, 0, 0, m_List};
    int grabX = -LayoutX(ItemCellSize * static_cast<float>(item->Type().CellsWide) / 2);
    int grabY = -LayoutY(ItemCellSize * static_cast<float>(item->Type().CellsHigh) / 2);
    PickUpItem(*controller, std::move(item), source, grabX, grabY);
    Refresh();
    return true;
}

void GroundWindow::Draw(float frameTime) {
    if (Hidden) return;
    Refresh();
    GuiControl::Draw(frameTime);
    auto left = static_cast<float>(X);
    auto top = static_cast<float>(Y);
    DrawSmallText(left + static_cast<float>(LayoutX(16)), top + static_cast<float>(LayoutY(9)),
                  "ON THE GROUND", TitleColour);
    TextureResource* rowPicture = GetBmpTexture("Row.w9b", "HUD\\Inventory\\");
    TextureResource* litPicture = GetBmpTexture("RowLit.w9b", "HUD\\Inventory\\");
    PlayerController* controller = FindPlayerController();
    int hovered = controller ? EntryAt(controller->CursorX(), controller->CursorY()) : -1;
    float rowHeight = RowHeight * ScreenScaleY();
    const int shownEnd = std::min(static_cast<int>(m_Entries.size()), m_FirstRow + VisibleRows);
    for (int i = m_FirstRow; i < shownEnd; ++i) {
        const GroundEntry& row = m_Entries[static_cast<std::size_t>(i)];
        // What a pouch holds stands in from the pouch's row.
        int indent = (row.Nested ? LayoutX(10) : 0) + (row.Holder ? LayoutX(10) : 0);
        float x = static_cast<float>(m_List->X) + static_cast<float>(indent);
        float y = static_cast<float>(m_List->Y) + static_cast<float>(i - m_FirstRow) * rowHeight;
        float width = static_cast<float>(m_List->Width - indent);
        DrawStretched(i == hovered && !ItemOnCursor() ? litPicture : rowPicture, x, y, width,
                      rowHeight - ScreenScaleY());
        float textY = y + (rowHeight - static_cast<float>(LayoutY(10))) / 2 - 1;
        if (row.What == GroundEntry::Kind::Car) {
            const StratCar* car = nullptr;
            for (const auto& squad : StratSquads())
                if (squad->Id() == row.CarSquad) car = squad->Car();
            std::string name = car ? car->Name() : std::string("Car");
            float box = IconBox * ScreenScaleX();
            TextureResource* picture = car ? GetTexture(car->GroundPictureName()) : nullptr;
            if (picture && picture->Width > 0 && picture->Height > 0) {
                // The picture keeps its shape across the row's icon box.
                float height = std::min(rowHeight - 3, box * picture->Height / picture->Width);
                DrawStretched(picture, x + 2, y + (rowHeight - height) / 2,
                              height * picture->Width / picture->Height, height);
            }
            DrawSmallText(x + box + static_cast<float>(LayoutX(8)), textY,
                          (row.CarSquad == m_OpenedCar ? "- " : "+ ") + name, BodyColour);
            continue;
        }
        if (row.What == GroundEntry::Kind::Character) {
            Monster* dead = FindMonsterById(row.Body, true);
            std::string name = dead ? dead->Name() : std::string("Body");
            DrawSmallText(x + static_cast<float>(LayoutX(8)), textY,
                          (row.Body == m_OpenedBody ? "- " : "+ ") + name, BodyColour);
            continue;
        }
        if (!row.Shown) continue;
        float box = IconBox * ScreenScaleX();
        DrawItemPicture(*row.Shown, x + 2, y + 1, box, rowHeight - 3);
        std::string label = row.Shown->Type().Name;
        if (row.Shown->Kind() != ItemKind::Weapon && row.Shown->GetRoundCapacity() > 0)
            label += "  " + std::to_string(row.Shown->GetRounds());
        if (row.Shown->Contents()) label = (row.Shown == m_OpenedItem ? "- " : "+ ") + label;
        DrawSmallText(x + box + static_cast<float>(LayoutX(8)), textY, label, RowColour);
    }
    // Marks beside the title when rows lie beyond the top or the foot of the list.
    float markX = left + static_cast<float>(LayoutX(PanelWidth - 52));
    if (m_FirstRow > 0)
        DrawSmallText(markX, top + static_cast<float>(LayoutY(9)), "^", TitleColour);
    if (shownEnd < static_cast<int>(m_Entries.size()))
        DrawSmallText(markX + static_cast<float>(LayoutX(10)), top + static_cast<float>(LayoutY(9)),
                      "v", TitleColour);
    if (m_Entries.empty())
        DrawSmallText(static_cast<float>(m_List->X) + static_cast<float>(LayoutX(8)),
                      static_cast<float>(m_List->Y) + static_cast<float>(LayoutY(8)),
                      "Nothing within reach", 0xFF8A8466u);
}

}  // namespace w9
