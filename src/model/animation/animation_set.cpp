#include "model/animation/animation_set.h"

#include <cmath>

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "model/actor/actor_type.h"
#include "model/model_names.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, AnimationSlotCount> SlotNames = {
    "PREPARE_LAUNCHER_STAND",
    "PREPARE_LAUNCHER_SIT",
    "AIMING_STAND",
    "AIMING_SIT",
    "AIMING_LAY",
    "AIM_STAND",
    "AIM_SIT",
    "AIM_LAY",
    "ARMOURON_STAND",
    "ARMOUROFF_STAND",
    "BAGOFF_STAND",
    "BAGON_STAND",
    "CARTOUCHE_STAND",
    "CHANGEON_LEFT_STAND",
    "CHANGEON_RIGHT_STAND",
    "CHANGEON_NECK_STAND",
    "CHANGEOFF_LEFT_STAND",
    "CHANGEOFF_RIGHT_STAND",
    "CHANGEOFF_NECK_STAND",
    "CHANGE_POCKET_STAND",
    "CHANGEON_LEFT_SIT",
    "CHANGEON_RIGHT_SIT",
    "CHANGEON_NECK_SIT",
    "CHANGEOFF_LEFT_SIT",
    "CHANGEOFF_RIGHT_SIT",
    "CHANGEOFF_NECK_SIT",
    "CHANGE_POCKET_SIT",
    "CHANGEON_LEFT_LAY",
    "CHANGEON_RIGHT_LAY",
    "CHANGEON_NECK_LAY",
    "CHANGEOFF_LEFT_LAY",
    "CHANGEOFF_RIGHT_LAY",
    "CHANGEOFF_NECK_LAY",
    "CHANGE_POCKET_LAY",
    "CLIMB_LADDER_STAND",
    "CLIMB_UP_STAND",
    "CLIMB_DOWN_STAND",
    "CLIMB_UP_FINAL_STAND",
    "CLIMB_DOWN_FINAL_STAND",
    "DEATH_STAND_1",
    "DEATH_STAND_2",
    "DEATH_STAND_3",
    "DEATH_STAND_4",
    "DEATH_STAND_5",
    "DEATH_STAND_6",
    "DEATH_STAND_7",
    "DEATH_SIT_1",
    "DEATH_SIT_2",
    "DEATH_SIT_3",
    "DEATH_SIT_4",
    "DEATH_SIT_5",
    "DEATH_SIT_6",
    "DEATH_SIT_7",
    "DEATH_SIT_8",
    "DEATH_LAY",
    "EXPL_STAND",
    "EXPL_BACK_STAND",
    "EXPL_SIT",
    "EXPL_LAY",
    "FRUN_STAND",
    "HELMETON_STAND",
    "HELMETOFF_STAND",
    "HURT_STAND",
    "HURT_AIMED_STAND",
    "HURT_WOUNDED_STAND",
    "HURT_SIT",
    "HURT_AIMED_SIT",
    "HURT_AIMED_LAY",
    "HURT_LAY",
    "IDLE_STAND",
    "IDLE_WOUNDED_STAND",
    "IDLE_SIT",
    "IDLE_WOUNDED_SIT",
    "IDLE_LAY",
    "KICK_STAND",
    "KICK_LOW_STAND",
    "NECK_STAND",
    "NTHROW_STAND",
    "NTHROW_SIT",
    "NTHROW_LAY",
    "RAIMING_STAND",
    "RAIM_STAND",
    "RELOAD_STAND",
    "RELOAD_ILAUNCHER_STAND",
    "RELOAD_SIT",
    "RELOAD_ILAUNCHER_SIT",
    "RELOAD_LAY",
    "RELOAD_ILAUNCHER_LAY",
    "RSHOOT_STAND",
    "RSHOOT_ILAUNCHER_STAND",
    "RUN_STAND",
    "RUN_SIT",
    "SHOOT_STAND",
    "SHOOT_ILAUNCHER_STAND",
    "SHOOT_SIT",
    "SHOOT_ILAUNCHER_SIT",
    "SHOOT_LAY",
    "SHOOT_ILAUNCHER_LAY",
    "STANDFD_STAND",
    "STANDFD_SIT",
    "STANDFD_LAY",
    "STEPL_STAND",
    "STEPL_SIT",
    "STEPL_LAY",
    "STEPL_STEP_LAY",
    "STEPR_STAND",
    "STEPR_SIT",
    "STEPR_LAY",
    "STEPR_STEP_LAY",
    "TAKE_STAND",
    "TAKE_WOUNDED_STAND",
    "TAKE_TWO_HANDS_STAND",
    "TAKE_SIT",
    "TAKE_LAY",
    "THROW_STAND",
    "THROW_WOUNDED_STAND",
    "THROW_SIT",
    "THROW_LAY",
    "TURNL15_STAND",
    "TURNL15_SIT",
    "TURNL15_LAY",
    "TURNL45_STAND",
    "TURNL45_SIT",
    "TURNL45_LAY",
    "TURNR15_STAND",
    "TURNR15_SIT",
    "TURNR15_LAY",
    "TURNR45_STAND",
    "TURNR45_SIT",
    "TURNR45_LAY",
    "USE_STAND",
    "USE_SIT",
    "USE_LAY",
    "VEST_STAND",
    "WAIST_STAND",
    "WALK_STAND",
    "WALK_WOUNDED_STAND",
    "WALK_SIT",
    "WALK_WOUNDED_SIT",
    "WALK_LAY",
    "CREEP_STAND",
    "RUNCREEP_STAND",
    "CREEP_SIT",
    "RUNCREEP_SIT",
    "BACK_STEP_STAND",
    "BACK_STEP_SIT",
    "BACK_STEP_LAY",
    "WALK_LADDER_UP_STAND",
    "WALK_LADDER_DOWN_STAND",
    "DIG_SIT",
    "DO_LAY",
    "DO_SIT",
    "DO_SIT_LAY",
    "DO_STAND",
    "DO_SIT_FROM_WALK",
    "DO_SIT_WALK",
    "PANIC_STAND",
    "PANIC_SIT",
    "SURRENDER_STAND",
    "SURRENDER_SIT",
    "SURRENDER_CAPTIVE_STAND",
    "SURRENDER_CAPTIVE_SIT",
    "STAND_WIN",
    "PUNCH_STAND_STAND",
    "PUNCH_STAND_SIT",
    "PUNCH_STAND_LAY",
    "DODGING_STAND",
    "BLOCK_STAND",
    "PUNCH_SIT_SIT",
    "PUNCH_SIT_LAY",
    "DODGING_SIT_ABACK",
    "DODGING_SIT_LEFT",
    "DODGING_SIT_RIGHT",
    "BLOCK_SIT",
    "SLEEP",
    "SLEEP_TO_STAND",
    "STAND_TALK",
};

constexpr std::array<std::string_view, 16> ModifierNames = {
    "random", "select_hands", "add_hands",   "add_rhand",        "add_lhand", "cont",
    "whole",  "simple",       "set",         "invert",           "speed",     "clean",
    "once",   "single_first", "single_last", "time_from_action",
};

constexpr std::array<std::string_view, 21> HandsClassNames = {
    "Free",
    "Knife",
    "Grenade",
    "Pistol",
    "Rifle",
    "Shotgun",
    "BullPup",
    "MachineGun",
    "ILauncher",
    "GrenadeLauncher",
    "GrenadeLauncher_Used",
    "Item",
    "Medikit",
    "RG",
    "BoltRifle",
    "AutoShotgun",
    "Trophy",
    "Stock",
    "Bayonet",
    "Default",
    "AllRifles",
};

// Nested lists deeper than this are damaged data.
constexpr int MaxChoiceDepth = 16;
constexpr int MaxChoiceItems = 4096;

// A choice list; none when it is empty or damaged.
std::optional<ChoiceList> ReadChoiceList(TextReader& reader, int depth) {
    int count = reader.GetInt();
    if (count <= 0 || count > MaxChoiceItems || depth > MaxChoiceDepth) return std::nullopt;
    ChoiceList list;
    for (int i = 0; i < count; ++i) {
        if (!reader.HasMoreData()) return std::nullopt;
        ChoiceItem item;
        if (reader.TestKeyword("random")) {
            std::optional<ChoiceList> nested = ReadChoiceList(reader, depth + 1);
            if (!nested) return std::nullopt;
            item.Choice = std::make_unique<ChoiceList>(std::move(*nested));
        } else {
            item.Choice = reader.ReadDelimited();
        }
        // A nested list keeps the low 16 bits of its weight (the high ones mark it nested).
        item.Value = item.Nested() ? reader.GetInt() & 0xFFFF : reader.GetInt();
        list.Items.push_back(std::move(item));
    }
    return list;
}

bool IsRifleClass(HandsClass c) {
    switch (c) {
        case HandsClass::Rifle:
        case HandsClass::Shotgun:
        case HandsClass::BullPup:
        case HandsClass::MachineGun:
        case HandsClass::BoltRifle:
        case HandsClass::Stock:
        case HandsClass::Bayonet: return true;
        default: return false;
    }
}

// Whether the entry can be played: every modifier follows a clip item and no speed is 0.
bool PlayableEntry(const AnimationSet& set) {
    bool clip = false;
    for (const AnimModifier& modifier : set.Modifiers) {
        switch (modifier.Kind) {
            case AnimModifierKind::Random:
            case AnimModifierKind::SelectHands:
            case AnimModifierKind::Simple:
            case AnimModifierKind::Set: clip = true; break;
            case AnimModifierKind::Clean: break;
            case AnimModifierKind::Speed: {
                const float* speed = std::get_if<float>(&modifier.Argument);
                if (!clip || !speed || *speed == 0 || !std::isfinite(*speed)) return false;
                break;
            }
            default:
                if (!clip) return false;
        }
    }
    return true;
}

}  // namespace

std::string_view AnimationSlotName(int slot) {
    return slot >= 0 && slot < AnimationSlotCount ? SlotNames[std::size_t(slot)]
                                                  : std::string_view();
}

int FindAnimationSlot(std::string_view name) {
    for (int i = 0; i < AnimationSlotCount; ++i)
        if (SlotNames[std::size_t(i)] == name) return i;
    return -1;
}

const ChoiceItem& ChooseByWeight(const ChoiceList& list, Random& random) {
    int total = 0;
    for (const ChoiceItem& item : list.Items) total += item.Value;
    int draw = random.Int(total);
    int running = 0;
    for (const ChoiceItem& item : list.Items) {
        running += item.Value;
        if (running > draw) return item;
    }
    return list.Items.back();
}

const ChoiceItem& ChooseByHandsClass(const ChoiceList& list, HandsClass handsClass) {
    const ChoiceItem* match = nullptr;
    for (const ChoiceItem& item : list.Items) {
        auto itemClass = HandsClass(item.Value);
        if (itemClass == handsClass) return item;
        bool matches = (itemClass == HandsClass::Default && !match) ||
                       (itemClass == HandsClass::AllRifles && IsRifleClass(handsClass)) ||
                       (itemClass == HandsClass::Shotgun && handsClass == HandsClass::AutoShotgun);
        if (matches) match = &item;
    }
    return match ? *match : list.Items.front();
}

void AnimationSetTable::Put(int slot, std::shared_ptr<const AnimationSet> set) {
    if (slot >= 0 && slot < AnimationSlotCount) m_Slots[std::size_t(slot)] = std::move(set);
}

void AnimationSetTable::Read(TextReader& reader, ActorType& type) {
    for (auto& slot : m_Slots) slot.reset();
    for (std::size_t i = 0; i < ModifierNames.size(); ++i)
        reader.DefineInt(ModifierNames[i], int(i));
    for (std::size_t i = 0; i < HandsClassNames.size(); ++i)
        reader.DefineInt(HandsClassNames[i], int(i));

    if (reader.TestKeyword("COPY")) {
        std::string name = UpperCased(reader.ReadDelimited());
        if (name.find("ACTORS\\") == std::string::npos) name = "ACTORS\\MONSTERS\\" + name;
        if (!type.CopyAnimationsFrom(name, *this))
            LogMessage(LogLevel::Note, "{}: the actor {} to copy is not found", reader.Name(),
                       name);
    }

    bool inEntry = reader.TestKeyword("anim");
    while (inEntry && reader.HasMoreData()) {
        auto set = std::make_shared<AnimationSet>();
        set->Slot = FindAnimationSlot(reader.ReadWord());
        inEntry = false;
        while (reader.HasMoreData()) {
            if (reader.TestKeyword("anim")) {
                inEntry = true;
                break;
            }
            if (reader.TestKeyword("END")) break;
            AnimModifier modifier;
            int kind = reader.GetInt();
            modifier.Kind = AnimModifierKind(kind);
            bool keep = true;
            if (kind >= 0 && kind <= 4) {
                std::optional<ChoiceList> list = ReadChoiceList(reader, 0);
                keep = list.has_value();
                if (list) modifier.Argument = std::move(*list);
            } else if (kind == int(AnimModifierKind::Simple)) {
                modifier.Argument = reader.ReadDelimited();
            } else if (kind == int(AnimModifierKind::Set)) {
                int slot = FindAnimationSlot(reader.ReadWord());
                keep = slot >= 0;
                modifier.Argument = slot;
            } else if (kind == int(AnimModifierKind::Speed)) {
                modifier.Argument = reader.GetFloat();
            }
            if (keep) set->Modifiers.push_back(std::move(modifier));
        }
        if (set->Slot >= 0 && !PlayableEntry(*set)) {
            LogMessage(LogLevel::Note,
                       "{}: the entry {} is dropped: a modifier without a clip "
                       "or a speed of 0",
                       reader.Name(), AnimationSlotName(set->Slot));
        } else if (set->Slot >= 0) {
            m_Slots[std::size_t(set->Slot)] = std::move(set);
        }
    }
    DropSetCycles(reader.Name());
}

void AnimationSetTable::DropSetCycles(std::string_view source) {
    // 0 unvisited, 1 on the walk, 2 done; a "set" reaching a slot on the walk closes a cycle.
    std::array<int, AnimationSlotCount> state{};
    std::array<bool, AnimationSlotCount> cyclic{};
    auto visit = [&](auto& self, int slot) -> bool {
        if (state[std::size_t(slot)] == 1) return true;
        if (state[std::size_t(slot)] == 2) return cyclic[std::size_t(slot)];
        state[std::size_t(slot)] = 1;
        bool cycle = false;
        if (const AnimationSet* set = Get(slot))
            for (const AnimModifier& modifier : set->Modifiers)
                if (const int* next = std::get_if<int>(&modifier.Argument);
                    next && modifier.Kind == AnimModifierKind::Set && Get(*next))
                    cycle = self(self, *next) || cycle;
        state[std::size_t(slot)] = 2;
        cyclic[std::size_t(slot)] = cycle;
        return cycle;
    };
    for (int slot = 0; slot < AnimationSlotCount; ++slot) visit(visit, slot);
    for (int slot = 0; slot < AnimationSlotCount; ++slot) {
        if (!cyclic[std::size_t(slot)]) continue;
        LogMessage(LogLevel::Note, "{}: the entry {} is dropped: its \"set\" items lead back to it",
                   source, AnimationSlotName(slot));
        m_Slots[std::size_t(slot)].reset();
    }
}

}  // namespace w9
