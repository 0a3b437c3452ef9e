// A player squad's car: a type from "INI\\Cars.ini" that sets how fast, hidden, alert and
// tireless the squad travels and where it can drive, a trunk of items that the shop and the
// ground-items window fill and empty, and the scene object that stands for it in the loaded level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/matrix.h"

namespace w9 {

class Item;
class TextReader;
class TextStream;

inline constexpr std::string_view CarTypesFile = "INI\\Cars.ini";
// The scene object of a squad's car has the squad's id plus this.
inline constexpr int CarObjectIdBase = 10000;

// The values of a car type.
struct CarType {
    std::string ObjectFile;
    float MaxSpeed = 0;
    float Camouflage = 0;
    float Alertness = 0;
    float Stamina = 0;
    float PassabilityLimit = 0;  // terrain below it cannot be driven
    float MaxWeight = 0;         // of the trunk, in kilograms
};

// The type named exactly so in the car types' file; all zero for a name the file lacks.
CarType ReadCarType(TextReader& reader, std::string_view name);

// An item in the trunk with the flag that the shop and the ground-items window give it.
struct TrunkItem {
    std::unique_ptr<Item> Stored;
    std::uint8_t Flag = 0;
};

class StratCar {
public:
    // The car of the type, its values read from the car types' file.
    explicit StratCar(std::string name);
    StratCar(std::string name, const CarType& type);
    ~StratCar();
    StratCar(const StratCar&) = delete;
    StratCar& operator=(const StratCar&) = delete;

    const std::string& Name() const { return m_Name; }
    const CarType& Type() const { return m_Type; }
    // The car's pictures are named after its type, blanks and all: its picture on the squads
    // panel (under the interface's folder) and the one beside its row of the ground-items window.
    std::string MapPictureName() const { return "CarPics\\" + m_Name + ".w9b"; }
    std::string GroundPictureName() const { return "BMP\\HUD\\CarPics\\" + m_Name + "_Ground.w9b"; }

    // The trunk, newest first.
    const std::vector<TrunkItem>& Trunk() const { return m_Trunk; }
    // The trunk's weight in grams, summed as whole numbers.
    int TrunkWeight() const;
    // The item goes to the head of the trunk with the flag; false (and the item stays with the
    // caller) when the trunk is full already, whatever the item weighs.
    bool AddToTrunk(std::unique_ptr<Item>& item, std::uint8_t flag);
    // The trunk's items with the flag, in trunk order.
    std::vector<Item*> CollectTrunkItems(std::uint8_t flag) const;
    // The item out of the trunk, its flag cleared; null when the trunk does not hold it.
    std::unique_ptr<Item> RemoveFromTrunk(const Item& item);

    // The two cars exchange what their trunks hold.
    void SwapTrunk(StratCar& other) { m_Trunk.swap(other.m_Trunk); }

    // A trade works on copies of the unflagged items, the flagged ones held out of it; cancelling
    // puts the trunk back as it was, committing keeps what the trade left in the trunk and brings
    // back the held-out items.
    void BeginTrade();
    void CancelTrade();
    void CommitTrade();
    bool Trading() const { return m_Trading; }

    // The record written after "CAR" in the squad's save record.
    void WriteSave(TextStream& out) const;
    void ReadSave(TextReader& reader);

    Matrix4 Transform;
    float Health = 0;
    float ArmourCoefficient = 0;
    int Driver = -1;  // the member who drives, -1 none
    // Chosen with its squad on the map; the map screen leaves it unchosen as it opens.
    bool Selected = false;

private:
    std::string m_Name;
    CarType m_Type;
    std::vector<TrunkItem> m_Trunk;
    std::vector<TrunkItem> m_Backup;
    bool m_Trading = false;
};

}  // namespace w9
