#include "quest/key_places.h"

#include <algorithm>
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "quest/quest_events.h"

namespace w9 {

bool KeyPlace::Contains(const Vector3& p) const {
    return std::fabs(p.X - Centre.X) <= Size.X && std::fabs(p.Y - Centre.Y) <= Size.Y + 0.5f &&
           std::fabs(p.Z - Centre.Z) <= Size.Z;
}

void KeyPlaceList::Load(TextReader& in, int sector) {
    in.DefineInt("Shop", 1);
    in.DefineInt("Quest", 2);
    in.DefineInt("Other", 3);
    while (in.TestKeyword("Place")) {
        KeyPlace place;
        place.Id = m_NextId++;
        place.Sector = sector;
        place.Name = in.ReadDelimited();
        if (place.Name.size() > KeyPlace::MaxNameLength) place.Name.resize(KeyPlace::MaxNameLength);
        in.SkipKeyword("Type");
        place.Type = static_cast<KeyPlaceType>(in.GetInt());
        if (in.TestKeyword("Center")) {
            place.Centre = in.GetVector3();
            in.SkipKeyword("Size");
            place.Size = in.GetVector3();
        } else {
            float xs[4], zs[4];
            for (int i = 0; i < 4; ++i) {
                in.SkipKeyword("Point");
                xs[i] = in.GetFloat();
                zs[i] = in.GetFloat();
            }
            place.Centre = {(xs[0] + xs[1] + xs[2] + xs[3]) / 4, 0,
                            (zs[0] + zs[1] + zs[2] + zs[3]) / 4};
            float sx = 0, sz = 0;
            for (int i = 0; i < 4; ++i) {
                sx = std::max(sx, std::fabs(xs[i] - place.Centre.X));
                sz = std::max(sz, std::fabs(zs[i] - place.Centre.Z));
            }
            place.Size = {2 * sx, 0.5f, 2 * sz};
        }
        m_Places.push_back(std::move(place));
    }
}

const KeyPlace* KeyPlaceList::Find(std::string_view name) const {
    auto found = std::find_if(m_Places.begin(), m_Places.end(),
                              [&](const KeyPlace& place) { return place.Name == name; });
    return found == m_Places.end() ? nullptr : &*found;
}

KeyPlace* KeyPlaceList::Find(std::string_view name) {
    return const_cast<KeyPlace*>(std::as_const(*this).Find(name));
}

KeyPlace* KeyPlaceList::FindById(int id) {
    auto found = std::find_if(m_Places.begin(), m_Places.end(),
                              [&](const KeyPlace& place) { return place.Id == id; });
    return found == m_Places.end() ? nullptr : &*found;
}

void KeyPlaceList::Free() {
    m_Places.clear();
    m_NextId = 0;
}

void KeyPlaceList::Update(int loadedSector, std::span<KeyPlaceVisitor> visitors,
                          const KeyPlaceHooks& hooks) {
    bool shopOpened = false;
    auto post = [&](const std::string& text, const KeyPlaceVisitor& m) {
        if (!hooks.PostEvent) return;
        hooks.PostEvent(m.OnLocalSide ? text : text + " by " + m.Name);
    };
    for (const KeyPlace& place : m_Places) {
        if (place.Sector != loadedSector) continue;
        for (KeyPlaceVisitor& m : visitors) {
            if (!m.CurrentPlace || (!m.OnLocalSide && !m.HasDialogueRoom)) continue;
            bool inside = place.Contains(m.Position);
            bool entered = false;
            if (inside && *m.CurrentPlace != place.Id) {
                // A character inside two overlapping places keeps the one it is in until it
                // leaves it, so that the current place does not flip every frame.
                const KeyPlace* current = FindById(*m.CurrentPlace);
                bool keep =
                    current && current->Sector == loadedSector && current->Contains(m.Position);
                if (!keep) {
                    *m.CurrentPlace = place.Id;
                    entered = true;
                    if (place.Type == KeyPlaceType::Quest) {
                        post("Key place reached " + place.Name, m);
                    }
                }
            } else if (!inside && *m.CurrentPlace == place.Id) {
                *m.CurrentPlace = -1;
                if (place.Type == KeyPlaceType::Quest) post("Key place abandoned " + place.Name, m);
            }
            // A shop opens when its visitor walks in, not in every frame it stays.
            if (!shopOpened && entered && place.Type == KeyPlaceType::Shop) {
                if (hooks.OpenShop) hooks.OpenShop(place, m);
                shopOpened = true;
            }
        }
    }
}

void KeyPlaceList::SaveStates(TextStream& out) const {
    out.WriteKeyword("KeyPlacesStates");
    for (const KeyPlace& place : m_Places) {
        out.WriteQuoted(place.Name);
        out.WriteByte(place.State ? 1 : 0);
        out.WriteQuoted(place.Text.value_or(""));
        out.WriteNewLine();
    }
    out.WriteKeyword("END_KeyPlacesStates");
}

void KeyPlaceList::LoadStates(TextReader& in) {
    if (!in.TestKeyword("KeyPlacesStates")) return;
    // The block ends at its closing word or, in a damaged file, at the end of the data.
    while (in.HasMoreData() && !in.TestKeyword("END_KeyPlacesStates")) {
        std::string name = in.ReadDelimited();
        int state = in.GetInt();
        std::string text = in.ReadDelimited();
        if (in.IsAtEnd()) break;
        if (KeyPlace* place = Find(name)) {
            place->State = state != 0;
            place->Text = std::move(text);
        }
    }
}

void LoadKeyPlaces(TextReader& in, int sector) { KeyPlaces().Load(in, sector); }
const KeyPlace* FindKeyPlace(std::string_view name) {
    return std::as_const(KeyPlaces()).Find(name);
}
void FreeKeyPlaces() { KeyPlaces().Free(); }

void UpdateKeyPlaces() {
    HoldQuestEvents();
    const Level* level = CurrentLevel();
    if (level) {
        std::vector<KeyPlaceVisitor> visitors;
        for (Monster* character : CharactersInSideOrder()) {
            if (!character->HasSide() || character->IsDead()) continue;
            visitors.push_back({character->Position(), character->Name(), character->IsLocalSide(),
                                !character->RoomName().empty(), &character->CurrentKeyPlace,
                                character->Id()});
        }
        KeyPlaceHooks hooks{[](const std::string& text) { PostQuestEvent(text); }, OpenShopOfPlace};
        KeyPlaces().Update(level->SectorIndex(), visitors, hooks);
    }
    FlushQuestEvents();
}
void SaveKeyPlacesStates(TextStream& out) { KeyPlaces().SaveStates(out); }
void LoadKeyPlacesStates(TextReader& in) { KeyPlaces().LoadStates(in); }

}  // namespace w9
