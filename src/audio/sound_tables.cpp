#include "audio/sound_tables.h"

#include "audio/game_sounds.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, SoundEventCount> EventNames = {"",
                                                                      "TORCH_CRACKED",
                                                                      "BULLET_NEAR_FAR",
                                                                      "BULLET_NEAR_NEAR",
                                                                      "SHOT_NEAR_NEAR",
                                                                      "SHOT_NEAR_FAR",
                                                                      "LIGHT_ON",
                                                                      "LIGHT_OFF",
                                                                      "DOOR_OPEN",
                                                                      "DOOR_CLOSE",
                                                                      "RPG",
                                                                      "STROKE",
                                                                      "MAN_DEATH",
                                                                      "WOMAN_DEATH"};

// The material a word names, or -1.
int MaterialOf(std::string_view word) {
    std::optional<SurfaceMaterial> material = SurfaceMaterialByName(word);
    return material ? static_cast<int>(*material) : -1;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// Entries of a material name, a quoted file name and a weight, until the closing word (consumed)
// or the end of the data; other words are skipped.
void ReadMaterialEntries(TextReader& reader, std::string_view closing,
                         std::array<WeightedNameList, SurfaceMaterialCount>& lists) {
    while (reader.HasMoreData()) {
        std::string word = reader.ReadWord();
        if (word == closing) return;
        int material = MaterialOf(word);
        if (material < 0) continue;
        std::string name = reader.ReadDelimited('"');
        float weight = reader.GetFloat();
        InsertWeightedName(lists[material], std::move(name), weight);
    }
}

void ReadEvents(TextReader& reader, SoundTables& tables) {
    while (reader.HasMoreData() && !reader.TestKeyword("END_SOUND_EVENTS", false)) {
        std::string word = reader.ReadWord();
        for (int event = 1; event < SoundEventCount; ++event) {
            if (word != EventNames[event]) continue;
            std::string name = reader.ReadDelimited('"');
            float weight = reader.GetFloat();
            InsertWeightedName(tables.Events[event], std::move(name), weight);
            break;
        }
    }
}

void ReadSteps(TextReader& reader, SoundTables& tables) {
    static constexpr std::string_view Poses[] = {"Run", "Walk", "Sit", "Lay"};
    for (int pose = 0; pose < StepPoseCount; ++pose) {
        if (!reader.TestKeyword(Poses[pose])) continue;
        StepSoundRow& row = tables.Steps[pose];
        int item = -1;  // materials before the first item are skipped
        while (reader.HasMoreData()) {
            std::string word = reader.ReadWord();
            if (word == "end_type") break;
            if (word == "item") {
                StepSoundItem read;
                read.Folder = reader.ReadDelimited('"');
                read.FileCount = reader.GetInt();
                // A row holds 15 items; the materials of any further one are skipped.
                if (row.Items.size() < MaxStepItems) {
                    item = static_cast<int>(row.Items.size());
                    row.Items.push_back(std::move(read));
                } else {
                    item = -1;
                }
                continue;
            }
            int material = MaterialOf(word);
            if (material >= 0 && item >= 0) row.ItemOfMaterial[material] = item;
        }
    }
}

}  // namespace

void InsertWeightedName(WeightedNameList& list, std::string name, float weight) {
    WeightedName entry{std::move(name), weight};
    if (list.empty()) {
        list.push_back(std::move(entry));
        return;
    }
    auto at = list.begin() + 1;
    while (at != list.end() && at->Weight < weight) ++at;
    list.insert(at, std::move(entry));
}

const std::string& PickWeightedName(const WeightedNameList& list, Random& random) {
    if (list.empty()) return Empty();
    float r = random.Unit();
    float remaining = 1.0f;
    for (std::size_t i = 0;; ++i) {
        const WeightedName& node = list[i];
        if (node.Weight > r || i + 1 == list.size()) return node.Name;
        r = random.Unit();
        remaining -= node.Weight;
        r *= remaining;
    }
}

const std::string& SoundTables::PickEvent(SoundEvent event) const {
    int i = static_cast<int>(event);
    return i > 0 && i < SoundEventCount ? PickWeightedName(Events[i], SoundRandom()) : Empty();
}

const std::string& SoundTables::PickCollideSound(int collideClass, int material) const {
    if (collideClass < 1 || collideClass >= CollideSoundClassCount || material < 0 ||
        material >= SurfaceMaterialCount) {
        return Empty();
    }
    return PickWeightedName(Collide[collideClass][material], SoundRandom());
}

const std::string& SoundTables::PickBulletSound(int material, bool ricochet) const {
    if (material < 0 || material >= SurfaceMaterialCount) return Empty();
    return PickWeightedName(ricochet ? BulletRicochet[material] : BulletImpact[material],
                            SoundRandom());
}

SoundTables ReadSoundTables(TextReader& reader) {
    reader.AddLineCommentMarker("//");
    reader.AddBlockCommentMarker("/**/");
    SoundTables tables;
    if (reader.FindKeyword("SOUND_EVENTS")) ReadEvents(reader, tables);
    if (reader.FindKeyword("COLLIDE_SOUNDS")) {
        static constexpr std::pair<int, std::string_view> Blocks[] = {
            {2, "SHIVER"},     {1, "GRENADE"}, {3, "LIGHT_WEIGHT"},
            {4, "MID_WEIGHT"}, {5, "HEAVY"},   {6, "END_COLLIDE_SOUNDS"}};
        for (auto [collideClass, closing] : Blocks) {
            ReadMaterialEntries(reader, closing, tables.Collide[collideClass]);
        }
    }
    if (reader.FindKeyword("FALL_BODY"))
        ReadMaterialEntries(reader, "END_FALL_BODY", tables.FallBody);
    if (reader.FindKeyword("STEP_SOUNDS")) ReadSteps(reader, tables);
    if (reader.FindKeyword("BULLET_RICOCHET"))
        ReadMaterialEntries(reader, "END_BULLET_RICOCHET", tables.BulletRicochet);
    if (reader.FindKeyword("BULLET_IMPACT"))
        ReadMaterialEntries(reader, "END_BULLET_IMPACT", tables.BulletImpact);
    return tables;
}

SoundTables ReadGameSoundTables() {
    TextReader reader(GamePath("INI\\Sounds"), true);
    return ReadSoundTables(reader);
}

}  // namespace w9
