// Key places: named boxes of a sector's level that quests watch. Each frame tells the quest
// program which characters reached or left a quest place and opens a shop for a character that
// walks into a shop place; scripts keep a state and a text on every place.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class TextReader;
class TextStream;

// Stored values, as sector descriptions write them.
enum class KeyPlaceType : int { Shop = 1, Quest = 2, Other = 3 };

struct KeyPlace {
    static constexpr std::size_t MaxNameLength = 79;

    int Id = 0;
    bool State = false;
    KeyPlaceType Type = KeyPlaceType::Other;
    std::string Name;
    std::optional<std::string> Text;
    int Sector = 0;
    Vector3 Centre;
    Vector3 Size;  // half extents on x and z; the height test allows Size.Y + 0.5

    bool Contains(const Vector3& position) const;
};

// A character as the frame's check sees it; CurrentPlace is the character's own field (a place
// id, -1 for none).
struct KeyPlaceVisitor {
    Vector3 Position;
    std::string Name;
    bool OnLocalSide = false;
    bool HasDialogueRoom = false;
    int* CurrentPlace = nullptr;
    MonsterId Id;
};

// What the check does to the game.
struct KeyPlaceHooks {
    std::function<void(const std::string&)> PostEvent;
    std::function<void(const KeyPlace&, const KeyPlaceVisitor& visitor)> OpenShop;
};

class KeyPlaceList {
public:
    // Reads the "Place" entries of one sector's description.
    void Load(TextReader& in, int sector);
    const KeyPlace* Find(std::string_view name) const;
    KeyPlace* Find(std::string_view name);
    KeyPlace* FindById(int id);
    const std::vector<KeyPlace>& Places() const { return m_Places; }
    void Free();

    // The frame's check over the characters of the loaded sector (visitors in side order, then
    // member order). Characters on neither the local side nor with a dialogue room are skipped.
    void Update(int loadedSector, std::span<KeyPlaceVisitor> visitors, const KeyPlaceHooks& hooks);

    void SaveStates(TextStream& out) const;
    void LoadStates(TextReader& in);

private:
    std::vector<KeyPlace> m_Places;
    int m_NextId = 0;
};

// The world's key places.
KeyPlaceList& KeyPlaces();

// The sector reader's, the save game's and the game functions' calls on the game's places.
void LoadKeyPlaces(TextReader& in, int sector);
const KeyPlace* FindKeyPlace(std::string_view name);
void FreeKeyPlaces();
// The frame's check over the loaded level's characters, with the quest events it raises run
// after the whole check.
void UpdateKeyPlaces();
// The shop named like the place opens for a visitor who walked into it, who trades there.
void OpenShopOfPlace(const KeyPlace& place, const KeyPlaceVisitor& visitor);
void SaveKeyPlacesStates(TextStream& out);
void LoadKeyPlacesStates(TextReader& in);

}  // namespace w9
