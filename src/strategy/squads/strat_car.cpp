#include "strategy/squads/strat_car.h"

#include <algorithm>
#include <utility>

#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "items/item_record.h"

namespace w9 {

namespace {

constexpr float GramsPerKilogram = 1000;

// The items held out of a trade carry this flag once it is done.
constexpr std::uint8_t TradedFlag = 1;

}  // namespace

CarType ReadCarType(TextReader& reader, std::string_view name) {
    CarType type;
    // Other records are passed word by word.
    while (reader.HasMoreData()) {
        if (reader.TestKeyword("END")) break;
        if (!reader.TestKeyword("CAR")) {
            reader.SkipWord();
            continue;
        }
        if (reader.ReadDelimited() != name) continue;
        reader.SkipKeyword("ObjFile");
        type.ObjectFile = reader.ReadDelimited();
        reader.SkipKeyword("MaxSpeed");
        type.MaxSpeed = reader.GetFloat();
        reader.SkipKeyword("Camouflage");
        type.Camouflage = reader.GetFloat();
        reader.SkipKeyword("Allertness");
        type.Alertness = reader.GetFloat();
        reader.SkipKeyword("Stamina");
        type.Stamina = reader.GetFloat();
        reader.SkipKeyword("PassabilityLimit");
        type.PassabilityLimit = reader.GetFloat();
        reader.SkipKeyword("MaxWeight");
        type.MaxWeight = reader.GetFloat();
        break;
    }
    return type;
}

StratCar::StratCar(std::string name, const CarType& type) : m_Name(std::move(name)), m_Type(type) {}

StratCar::StratCar(std::string name) : m_Name(std::move(name)) {
    TextReader reader(GamePath(CarTypesFile), true);
    if (!reader.HasSource()) {
        LogMessage(LogLevel::Serious, "{} cannot be read: the car {} does not move", CarTypesFile,
                   m_Name);
        return;
    }
    m_Type = ReadCarType(reader, m_Name);
}

StratCar::~StratCar() = default;

int StratCar::TrunkWeight() const {
    int weight = 0;
    for (const TrunkItem& entry : m_Trunk) weight += entry.Stored->GetWeight();
    return weight;
}

bool StratCar::AddToTrunk(std::unique_ptr<Item>& item, std::uint8_t flag) {
    if (!item) return false;
    // A full trunk takes nothing more, even what weighs nothing.
    if (static_cast<float>(TrunkWeight()) / GramsPerKilogram >= m_Type.MaxWeight) return false;
    m_Trunk.insert(m_Trunk.begin(), TrunkItem{std::move(item), flag});
    return true;
}

std::vector<Item*> StratCar::CollectTrunkItems(std::uint8_t flag) const {
    std::vector<Item*> found;
    for (const TrunkItem& entry : m_Trunk) {
        if (entry.Flag == flag) found.push_back(entry.Stored.get());
    }
    return found;
}

std::unique_ptr<Item> StratCar::RemoveFromTrunk(const Item& item) {
    auto found = std::find_if(m_Trunk.begin(), m_Trunk.end(),
                              [&](const TrunkItem& entry) { return entry.Stored.get() == &item; });
    if (found == m_Trunk.end()) return nullptr;
    std::unique_ptr<Item> taken = std::move(found->Stored);
    m_Trunk.erase(found);
    return taken;
}

void StratCar::BeginTrade() {
    if (m_Trading) return;
    m_Backup = std::exchange(m_Trunk, {});
    for (const TrunkItem& entry : m_Backup) {
        if (entry.Flag == 0) m_Trunk.insert(m_Trunk.begin(), TrunkItem{entry.Stored->Clone(), 0});
    }
    m_Trading = true;
}

void StratCar::CancelTrade() {
    if (!m_Trading) return;
    m_Trunk = std::exchange(m_Backup, {});
    m_Trading = false;
}

void StratCar::CommitTrade() {
    if (!m_Trading) return;
    // The trunk keeps what the trade left in it; the items held out of the trade join it again.
    for (TrunkItem& entry : m_Backup) {
        if (entry.Flag != 0) {
            m_Trunk.insert(m_Trunk.begin(), TrunkItem{std::move(entry.Stored), TradedFlag});
        }
    }
    m_Backup.clear();
    m_Trading = false;
}

void StratCar::WriteSave(TextStream& out) const {
    out.WriteKeyword("Name");
    out.WriteQuoted(m_Name);
    out.WriteKeyword("Pos");
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) out.WriteFloat(Transform.M[row][column]);
    }
    out.WriteKeyword("Health");
    out.WriteFloat(Health);
    out.WriteKeyword("ArmourCoeff");
    out.WriteFloat(ArmourCoefficient);
    out.WriteKeyword("CarItems");
    for (const TrunkItem& entry : m_Trunk) WriteItemRecord(*entry.Stored, out);
}

// The name comes first and was read by whoever made the car.
void StratCar::ReadSave(TextReader& reader) {
    if (reader.TestKeyword("Pos")) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) Transform.M[row][column] = reader.GetFloat();
        }
    }
    reader.SkipKeyword("Health");
    Health = reader.GetFloat();
    reader.SkipKeyword("ArmourCoeff");
    ArmourCoefficient = reader.GetFloat();
    m_Trunk.clear();
    reader.SkipKeyword("CarItems");
    while (reader.TestKeyword("Item", false)) {
        std::unique_ptr<Item> item = ReadItemRecord(reader);
        if (!item) {
            LogMessage(LogLevel::Serious, "{}: a damaged item of the car {} is left out",
                       reader.Name(), m_Name);
            break;
        }
        m_Trunk.insert(m_Trunk.begin(), TrunkItem{std::move(item), 0});
    }
}

}  // namespace w9
