// Item types and item instances: weapons with their clip and attachments, clips with their round
// stacks, ammunition boxes, and the moves between them. Every move hands ownership over, so no
// item or round is made or lost by loading, unloading, attaching or detaching.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w9 {

// Stored values of the item records' kind word.
enum class ItemKind : int {
    Weapon = 0,
    BodyArmour = 1,
    HeadArmour = 2,
    FaceArmour = 3,
    SlotArmour = 4,
    Field = 5,  // reserved
    Ammunition = 6,
    Clip = 7,
    Attachment = 8,
    Mine = 9,
    Other = 10,
    Key = 12,
};

enum class AttachmentKind : int {
    Scope = 0,
    Laser = 1,
    Light = 2,
    Bipod = 3,
    Silencer = 4,
    ILauncher = 5,
    Stock = 6,
    Bayonet = 7,
};

// A stack holds at most this many rounds.
inline constexpr int MaxStackRounds = 255;

struct ItemType {
    std::string Name = {};
    ItemKind Kind = ItemKind::Other;
    int Index = 0;
    int Weight = 0;  // grams
    int CellsWide = 1;
    int CellsHigh = 1;
    int Price = 0;
    // Ammunition, clips and weapons fit when their calibres match.
    std::string Calibre = {};
    // Rounds of a clip, of a full ammunition box.
    int Capacity = 0;
    // A weapon: the clip types it takes (none means any of its calibre), the attachment kinds.
    std::vector<std::string> Clips = {};
    std::vector<AttachmentKind> Attachments = {};
    AttachmentKind AttachmentKindOf = AttachmentKind::Scope;
    float Resource = 0;
    float DirtResource = 0;
};

struct RoundStack {
    const ItemType* Ammo = nullptr;
    int Count = 0;
};

class Item {
public:
    explicit Item(const ItemType& type);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const ItemType& Type() const { return *m_Type; }
    ItemKind Kind() const { return m_Type->Kind; }

    // A deep copy, with contents when asked.
    std::unique_ptr<Item> Clone(bool withContents = true) const;
    // Grams, with everything inside.
    int GetWeight() const;
    // Remaining over full resource, 1 for items that do not wear.
    float GetCondition() const;
    void Wear(float amount, bool cleanliness);

    // Rounds of a weapon's clip, a clip or an ammunition box.
    int GetRounds() const;
    int GetRoundCapacity() const;
    // Takes one round; false when empty.
    bool UseRound();

    // Clip stacks, top first.
    const std::vector<RoundStack>& Stacks() const { return m_Stacks; }
    const Item* Clip() const { return m_Clip.get(); }
    const std::vector<std::unique_ptr<Item>>& Attachments() const { return m_Attachments; }
    const Item* FindAttachment(AttachmentKind kind) const;

    // Sets the count of an ammunition box or fills a clip with one kind of round.
    void SetRounds(int count, const ItemType* ammo = nullptr);

    float Durability = 0;
    float Cleanliness = 0;
    int Id = 0;

private:
    friend bool LoadClipIntoWeapon(Item& weapon, std::unique_ptr<Item>& clip);
    friend std::unique_ptr<Item> UnloadWeapon(Item& weapon);
    friend int RefillFromAmmoBox(Item& clip, Item& box);
    friend int UnloadClip(Item& clip, Item& box);
    friend bool AttachItem(Item& weapon, std::unique_ptr<Item>& attachment);
    friend std::unique_ptr<Item> DetachItem(Item& weapon, AttachmentKind kind);

    const ItemType* m_Type;
    int m_BoxRounds = 0;
    std::vector<RoundStack> m_Stacks;
    std::unique_ptr<Item> m_Clip;
    std::vector<std::unique_ptr<Item>> m_Attachments;
};

bool ClipFitsWeapon(const ItemType& weapon, const ItemType& clip);
bool AmmoFitsClip(const ItemType& clip, const ItemType& ammo);
// Swaps the clip into the weapon: on success clip holds the weapon's old clip (or none).
bool LoadClipIntoWeapon(Item& weapon, std::unique_ptr<Item>& clip);
std::unique_ptr<Item> UnloadWeapon(Item& weapon);
// Moves rounds from a box into a clip; returns how many moved.
int RefillFromAmmoBox(Item& clip, Item& box);
// Moves the clip's top rounds of the box's type back into the box; returns how many moved.
int UnloadClip(Item& clip, Item& box);
// On success the attachment is taken; false when the weapon has no free slot of its kind.
bool AttachItem(Item& weapon, std::unique_ptr<Item>& attachment);
std::unique_ptr<Item> DetachItem(Item& weapon, AttachmentKind kind);

// Whether two items combine: a clip into a weapon, a box into a clip, an attachment onto a weapon.
bool CanCombineItems(const Item& target, const Item& source);
// Combines what CanCombineItems allows; source keeps what is left over (an old clip, an emptied
// box) or becomes none.
bool CombineItems(Item& target, std::unique_ptr<Item>& source);

}  // namespace w9
