// Animation sets: for each animation slot a character plays ("RELOAD_STAND", "DEATH_SIT_3"),
// which clip or clips to play and how: a random choice, a choice by the hands class of the item in
// hands, hand layers over a body motion, playback flags and speed. Read from an actor's
// "AnimInfo" entry; the character's animation player turns a set into motion stages.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace w9 {

class ActorType;
class TextReader;
class Random;

// Stored values: the keywords of a set.
enum class AnimModifierKind : int {
    Random = 0,
    SelectHands = 1,
    AddHands = 2,
    AddRightHand = 3,
    AddLeftHand = 4,
    Cont = 5,
    Whole = 6,
    Simple = 7,
    Set = 8,
    Invert = 9,
    Speed = 10,
    Clean = 11,
    Once = 12,
    SingleFirst = 13,
    SingleLast = 14,
    TimeFromAction = 15,
};

// Stored values: the hands classes a choice list selects by: how an item is held, which picks
// the variant of an animation. The item records name theirs as a hand type.
enum class HandsClass : int {
    Free = 0,
    Knife = 1,
    Grenade = 2,
    Pistol = 3,
    Rifle = 4,
    Shotgun = 5,
    BullPup = 6,
    MachineGun = 7,
    ILauncher = 8,
    GrenadeLauncher = 9,
    GrenadeLauncherUsed = 10,
    Item = 11,
    Medikit = 12,
    RG = 13,
    BoltRifle = 14,
    AutoShotgun = 15,
    Trophy = 16,
    Stock = 17,
    Bayonet = 18,
    Default = 19,
    AllRifles = 20,
};

inline constexpr int AnimationSlotCount = 177;
// The slot's name, or empty outside 0..176.
std::string_view AnimationSlotName(int slot);
// The slot of the name, or -1.
int FindAnimationSlot(std::string_view name);

struct ChoiceList;

// A clip name, or a nested list chosen from by weight. Value is a weight or a hands class.
struct ChoiceItem {
    std::variant<std::string, std::unique_ptr<ChoiceList>> Choice;
    int Value = 0;
    bool Nested() const { return Choice.index() == 1; }
};

struct ChoiceList {
    std::vector<ChoiceItem> Items;  // at least one once read
};

struct AnimModifier {
    AnimModifierKind Kind = AnimModifierKind::Cont;
    // Choice kinds carry a list, Simple a clip name, Set a slot (-1 absent), Speed a factor.
    std::variant<std::monostate, ChoiceList, std::string, int, float> Argument;
};

struct AnimationSet {
    int Slot = -1;
    std::vector<AnimModifier> Modifiers;
};

// Picks by weight: a draw below the sum of weights, the first item whose running sum passes it.
const ChoiceItem& ChooseByWeight(const ChoiceList& list, Random& random);
// The item for the hands class: an equal class at once, else the last item that matches by the
// "Default", "AllRifles" and "Shotgun" rules, else the first item.
const ChoiceItem& ChooseByHandsClass(const ChoiceList& list, HandsClass handsClass);

class AnimationSetTable {
public:
    // Builds the table from the reader. A "COPY" of another actor shares that actor's sets and
    // takes over its skeleton, attach settings, speeds and clips (through the type's own
    // operation); cycles of copies are cut. Entries for slots not in the table are discarded,
    // "set" of an unknown slot and empty choice lists are dropped.
    void Read(TextReader& reader, ActorType& type);

    // The slot's set, or null.
    const AnimationSet* Get(int slot) const {
        return slot >= 0 && slot < AnimationSlotCount ? m_Slots[std::size_t(slot)].get() : nullptr;
    }
    void Put(int slot, std::shared_ptr<const AnimationSet> set);
    std::shared_ptr<const AnimationSet> Shared(int slot) const {
        return slot >= 0 && slot < AnimationSlotCount ? m_Slots[std::size_t(slot)] : nullptr;
    }

private:
    // Entries whose "set" items lead back to themselves would never finish building.
    void DropSetCycles(std::string_view source);

    std::array<std::shared_ptr<const AnimationSet>, AnimationSlotCount> m_Slots;
};

}  // namespace w9
