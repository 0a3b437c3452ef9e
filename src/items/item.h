// Item types and item instances: weapons with their clip and attachments, clips with their round
// stacks, ammunition boxes, and the moves between them. Every move hands ownership over, so no
// item or round is made or lost by loading, unloading, attaching or detaching.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/math/vector.h"
#include "model/animation/animation_set.h"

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

// What a round does in flight and on impact.
struct AmmoData {
    float MuzzleSpeed = 0;  // metres a second
    float SpeedLoss = 0;    // metres a second lost per metre flown
    float Mass = 0;         // grams
    // The flying shell's model, "None" for none.
    std::string Model = "None";
    // How much a round deforms as it passes armour or a wall.
    float Deformation = 0;
    float RicochetChance = 0;  // 0..1
    // 2 or more: a body hit at close range throws the victim back.
    int KnockBack = 0;
    int Pellets = 1;
    // The round's own values, changed by what it passes through.
    float DamageFactor = 0;
    float ShockFactor = 0;
    float PiercingFactor = 0;
    std::string SilencedReport = {};
};

// The side of the body an armour zone covers (stored values).
enum class ArmourSide : int { Full = 0, Front = 1, Back = 2, Left = 3, Right = 4 };
enum class ArmourMaterial : int { Steel = 0, Titanium = 1, Kevlar = 2, Ceramics = 3, Glass = 4 };
inline constexpr int MaxArmourZones = 5;

struct ArmourZone {
    ArmourSide Side = ArmourSide::Full;
    ArmourMaterial Material = ArmourMaterial::Kevlar;
    float Wear = 0;
    float Penetration = 0;  // a round of more piercing goes through
    float Stopping = 0;     // a round of less piercing stops without wearing the zone
    float BluntHealth = 0;
    float BluntStamina = 0;
};

// What a material loses of a zone's condition per unit of wear.
float ArmourWearMultiplier(ArmourMaterial material);

// The three values a round carries in flight.
struct RoundState {
    float Damage = 0;
    float Shock = 0;
    float Piercing = 0;
};

// Stored values: the class of a weapon's record, which sets its aiming time, the hit-chance
// rules and the roles that suit its bearer. None marks an item that is no weapon.
enum class WeaponClass : int {
    None = 0,
    Pistol = 1,
    Smg = 2,
    Sniper = 3,
    Shotgun = 4,
    Rifle = 5,
    MachineGun = 6,
    Grenade = 7,
    Launcher = 8,
    Other = 9,
};
// Pistols to machine guns: the classes that fire rounds from the hands.
inline bool IsFirearmClass(WeaponClass weaponClass) {
    return weaponClass >= WeaponClass::Pistol && weaponClass <= WeaponClass::MachineGun;
}

// The firing values of the info files: for weapons, their class, trigger, wear and sounds; for
// ammunition, its flight and the heat of a shot; for attachments, what they change in aiming.
struct FiringData {
    // Weapons.
    WeaponClass Class = WeaponClass::None;
    bool Single = true;
    bool Burst = false;
    int CutOff = 0;               // rounds of the weapon's own burst
    float FireTime = 0.1f;        // seconds from one round of a burst to the next
    float SingleFireTime = 1.0f;  // seconds a single shot takes
    float BurstFireTime = 0.5f;   // seconds a round of a burst takes in the queue
    float PrepareTime = 0.5f;     // seconds to bring the weapon up from carrying it
    float Balance = 0.5f;         // 0..1: how steadily it lies in the hands
    int BurstHitStart = 2;        // the first round of a burst that drifts
    float HeatCapacity = 0;       // heat a weapon takes before it slows its rounds
    float MisfireProb = 0;
    float SpeedModifier = 1;
    float EffectiveRange = 0;
    float RangeCurvature = 0;
    float MaxRange = 0;
    std::string ReloadSound = {};
    std::string ReLockSound = {};
    std::string MuzzleFlash = {};  // the flash shape; none: the weapon shows no flash
    // Ammunition (its speed and pellets are in its AmmoData).
    float ShotHeat = 0;      // heat and wear of one round
    int Range = 300;         // metres
    float SpreadAcross = 0;  // radians of a pellet's spread, across and up
    float SpreadUp = 0;
    std::string Casing = {};  // the model of the spent case, "None" for none
    // Attachments.
    int ScopeType = 0;        // 0 day scope, 1 collimator, 2 night scope
    float FieldOfView = 6;    // degrees seen through a scope
    float SightRange = 0;     // metres a scope lets one notice at once, in good light
    float SightLight = 0.9f;  // the daylight below which a scope shows less
    bool BlocksAiming = false;
    bool IsLauncher = false;
};

// What an explosive item does when it goes off (stored values, as the explosive tables name
// them).
enum class ExplosiveType : std::int32_t {
    StdDefense = 0,     // "HStdDefense"
    StdOffensive = 1,   // "HStdOffensive"
    Smoke = 2,          // "HSmoke"
    Flash = 3,          // "HFlash"
    HighExplosive = 4,  // "LVHighExplosive"
    AirBurst = 5,       // "LVAirBurst"
    Flare = 6,          // "LVFlare"
    LaunchedSmoke = 7,  // "LVSmoke"
    Rpg = 8,            // "RPG"
};

// The explosive record of a hand grenade or a launcher round ("Explosive" and the keys after
// it in the info files). Times in seconds, lengths in metres.
struct GrenadeData {
    bool Present = false;
    ExplosiveType Type = ExplosiveType::StdDefense;
    float FuseMin = 0, FuseMax = 0;
    float DelayMin = -1, DelayMax = -1;  // a negative minimum: no second delay
    float Radius = 0;                    // of the blast wave, and the stun of a flash grenade
    float WaveForce = 0;
    int Fragments = 0;
    float FragmentForce = 1;
    float FragmentRange = 30;
    float Smoke = 0;  // seconds a smoke grenade smokes
    std::string Sound = {};
};

// How a mine goes off (stored values of its "Type").
enum class MineType : std::int32_t { Land = 0, RemoteActing = 1, String = 2, Controlled = 3 };

// The mine record of a mine item (the mine info file): how it arms and goes off, and its blast.
struct MineData {
    MineType Type = MineType::Land;
    bool Hidden = true;  // shown only to sides that have found it
    float ActivationTime = 0;
    float ArmRadius = 1;
    float ExplWaveDist = 0;  // the blast wave's radius (m)
    float ExplForce = 0;
    int ShiversCount = 0;  // fragments
    float ShiversDist = 30;
    float BurstAngle = 0;
    float MaxStringLength = 0;
    std::string ActionSound = {};
    std::string LayingSound = {};
    std::string ClearingSound = {};
};

// What a medikit or a stimulant does ("Medikit" and the keys after it in the item info file).
struct MedicineData {
    bool Medikit = false;
    float Heal = 0;            // health a full step of care restores, by the carer's skill
    float EnergyFraction = 0;  // of the maximum energy given back at once
    float EffectTime = 0;      // seconds of the adrenaline it brings on
    bool StopsBleeding = false;
};

// Stored values of the other items' subtype word.
namespace OtherSubtype {
inline constexpr int MineController = 1;
inline constexpr int StringTemplate = 2;
inline constexpr int Toolkit = 3;
inline constexpr int Medikit = 5;
inline constexpr int CamouflageKit = 7;
inline constexpr int CreditCard = 10;
}  // namespace OtherSubtype

// The hand type of an item that is not held in any particular way (the records' 17).
inline constexpr HandsClass NoHandType = HandsClass::Stock;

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
    // A clip: 1 for one filled round by round, which takes longer to handle.
    int ClipKind = 0;
    // A belt: the model of the link that falls out with each round fired, empty for none.
    std::string ChainModel = {};
    // A weapon: the clip types it takes (none means any of its calibre), the attachment kinds.
    std::vector<std::string> Clips = {};
    std::vector<AttachmentKind> Attachments = {};
    AttachmentKind AttachmentKindOf = AttachmentKind::Scope;
    float Resource = 0;
    float DirtResource = 0;
    // Ammunition.
    AmmoData Ammo = {};
    // Armour: its zones, and what each of its five carrier slots takes (0: no slot there).
    std::vector<ArmourZone> Zones = {};
    std::array<int, MaxArmourZones> SlotCapacity = {};
    // Other items: their subtype (OtherSubtype values) and, for cards, the card's class.
    int Subtype = 0;
    int CardClass = 0;
    // The picture of the item in a pocket, under "bmp\" ("Items\AR7").
    std::string Icon = {};
    // What the information panel tells of the type, line by line.
    std::vector<std::string> Description = {};
    MedicineData Medicine = {};
    // A weapon: the category code its hits carry, its report.
    int Category = 0;
    std::string Report = {};
    // A silencer: above 0 it silences the report.
    float Silencing = 0;
    FiringData Firing = {};
    // The model shown in the hands and on the back, under "Actors\" ("ITEMS\AR7.ACT").
    std::string ModelName = {};
    // How the item is held: a HandsClass value (the variant of the animations it plays), or
    // NoHandType; the alternate is used for the item's other way of holding.
    HandsClass HandType = NoHandType;
    HandsClass AltHandType = NoHandType;
    HandsClass GetHandType(bool alternate = false) const {
        return alternate && AltHandType != NoHandType ? AltHandType : HandType;
    }
    // Turns of the model on the back, radians about x, y and z.
    Vector3 BackRotation = {};
    GrenadeData Grenade = {};
    MineData Mine = {};
    // How advanced the item is; repairs and orders of items above the difficulty cost more.
    int TechLevel = 0;
    // A weapon's two forms (a stock folded or not): the names of the types it switches between,
    // empty for none.
    std::string FirstForm = {};
    std::string SecondForm = {};
    // A clip's other form: the type it can be changed into, empty for none.
    std::string OtherForm = {};
    // A double clip (two clips joined, turned over when the first is spent): named by the type
    // of its partner clip, or marked as one.
    std::string PartnerClip = {};
    bool ForceDouble = false;
    // A laser or a light: how far it reaches (metres) and whether its beam shows to the eye.
    float Reach = 30;
    bool BeamVisible = true;
    // A toolkit: the conversions it makes, from the first type into the second.
    std::vector<std::pair<std::string, std::string>> Conversions = {};
    // A pouch or a pack: the pocket layout (its body slot number) of what it holds, 0 none.
    int ContainerLayout = 0;
};

// The state of an explosive item (a grenade, a launcher round, a launcher weapon): where it was
// thrown to, the ground object that carries it while it flies or lies armed, and the mark of a
// spent launcher shell.
struct ItemExplosiveState {
    bool SpentShell = false;
    bool Armed = false;     // its fuse runs on the ground object
    bool Prepared = false;  // a launcher made ready to fire: its tube is out
    Vector3 LandingPoint;
    std::int32_t GroundObjectId = -1;
    std::int32_t LastWord = 0;
};

struct RoundStack {
    const ItemType* Ammo = nullptr;
    int Count = 0;
};

class ItemContainer;

class Item {
public:
    explicit Item(const ItemType& type);
    ~Item();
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
    Item* Clip() { return m_Clip.get(); }
    const std::vector<std::unique_ptr<Item>>& Attachments() const { return m_Attachments; }
    const Item* FindAttachment(AttachmentKind kind) const;
    Item* FindAttachment(AttachmentKind kind);

    // The light and the laser fitted to a weapon, switched on or off. Without the attachment a
    // device stays off.
    bool IsLightOn() const { return m_LightOn && FindAttachment(AttachmentKind::Light); }
    bool IsLaserOn() const { return m_LaserOn && FindAttachment(AttachmentKind::Laser); }
    void SwitchLight(bool on) { m_LightOn = on; }
    void SwitchLaser(bool on) { m_LaserOn = on; }

    // Back to full resource and cleanliness, armour zones whole, no jam.
    void Restore();
    // Whether a shop takes the item in for repair: weapons above condition 0.25, armour and
    // attachments above 0.8 (any condition with simple repairs), other items that hold items,
    // nothing else.
    bool IsShopRepairable(bool simpleRepair) const;
    // The item becomes the other type, with its wear rescaled to the new type's resources; what
    // the new type cannot hold comes back out.
    std::vector<std::unique_ptr<Item>> BecomeType(const ItemType& type);

    // Sets the count of an ammunition box or fills a clip with one kind of round.
    void SetRounds(int count, const ItemType* ammo = nullptr);
    // Replaces a clip's stacks, top first; rounds beyond the capacity and empty stacks are left
    // out.
    void SetStacks(std::vector<RoundStack> stacks);

    float Durability = 0;
    float Cleanliness = 0;
    int Id = 0;
    // Made with the item for grenades, launcher rounds and launcher weapons.
    std::optional<ItemExplosiveState> Explosive;
    // A round in flight: its values, the type's at first.
    RoundState Round;

    // How often a medikit or stimulant has been used.
    int UseCount = 0;
    // A mine set off from afar: the id of the controller it answers, -1 none. A planted mine
    // keeps it, and gives it back to the item when it is cleared.
    std::int32_t MineControllerId = -1;
    // Armour: the condition of a zone (0..1) and the plate fitted into it, if any.
    float ZoneCondition(int zone) const;
    void SetZoneCondition(int zone, float condition);
    Item* Plate(int zone) const;
    // On success the plate is taken; false when the zone is out of range or taken.
    bool FitPlate(int zone, std::unique_ptr<Item>& plate);
    // Puts the plate into the slot and hands back what was there.
    std::unique_ptr<Item> SwapPlate(int zone, std::unique_ptr<Item> plate);
    // A card stack: its three counts once combined; a single card counts by its type's class.
    std::array<std::uint8_t, 3> CardCounts = {};
    bool CardsCombined = false;
    // A weapon's heat from its last rounds, and whether it jammed.
    float Heat = 0;
    bool Jammed = false;
    // The ammunition of the next round, or none when nothing is loaded.
    const ItemType* GetAmmoType() const;

    // What the item holds in pockets of its own (a pouch, a pack): made with the item from the
    // pocket layout its type names; none for an item that holds nothing.
    ItemContainer* Contents() const { return m_Contents.get(); }
    // The layout the contents were made from (a body slot number), 0 without contents.
    int ContentsLayout() const { return m_ContentsLayout; }
    void SetContents(std::unique_ptr<ItemContainer> contents, int layout);

private:
    friend bool LoadClipIntoWeapon(Item& weapon, std::unique_ptr<Item>& clip);
    friend std::unique_ptr<Item> UnloadWeapon(Item& weapon);
    friend int RefillFromAmmoBox(Item& clip, Item& box);
    friend int UnloadClip(Item& clip, Item& box);
    friend bool AttachItem(Item& weapon, std::unique_ptr<Item>& attachment);
    friend std::unique_ptr<Item> DetachItem(Item& weapon, AttachmentKind kind);
    friend std::unique_ptr<Item> ChangeClipForm(Item& clip, const ItemType& form);

    const ItemType* m_Type;
    bool m_LightOn = false;
    bool m_LaserOn = false;
    int m_BoxRounds = 0;
    std::vector<RoundStack> m_Stacks;
    std::unique_ptr<Item> m_Clip;
    std::vector<std::unique_ptr<Item>> m_Attachments;
    std::vector<float> m_ZoneConditions;
    std::vector<std::unique_ptr<Item>> m_Plates;
    std::unique_ptr<ItemContainer> m_Contents;
    int m_ContentsLayout = 0;
};

// Whether the item carries its explosive state with the flag of the kind set; kind 1: an armed
// grenade whose ground object already exists and ticks.
bool IsItemFlagged(const Item& item, int kind);
// A launcher round that flies as a rocket (an "RPG" round).
bool IsRocket(const ItemType& ammo);

bool ClipFitsWeapon(const ItemType& weapon, const ItemType& clip);
// A clip that is two joined: a burst stops where its first half is spent, to turn it over.
bool IsDoubleClip(const ItemType& clip);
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
// Changes a clip into its other form: it keeps the rounds that form holds, top first, and the
// rest go into a new clip of that form (an empty one when none are left over), which is
// returned. None when the clip has no other form.
std::unique_ptr<Item> ChangeClipForm(Item& clip, const ItemType& form);

// Combines what CanCombineItems allows; source keeps what is left over (an old clip, an emptied
// box) or becomes none.
bool CombineItems(Item& target, std::unique_ptr<Item>& source);

}  // namespace w9
