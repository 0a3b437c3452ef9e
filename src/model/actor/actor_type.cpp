#include "model/actor/actor_type.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "model/actor/actor_skin.h"
#include "model/mesh/mesh_hooks.h"
#include "model/mesh/mesh_node.h"
#include "model/model_cache.h"
#include "model/model_names.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::array<std::string_view, GaitCount> GaitNames = {
    "s_walk",      "s_walk_wounded", "s_walk_ladder",
    "s_walk_back", "s_run",          "s_frun",
    "s_panicrun",  "c_walk",         "c_walk_wounded",
    "c_walk_back", "c_run",          "l_walk",
    "l_walk_back", "s_strafe_r",     "c_strafe_r",
    "l_roll_l",    "s_climb_ladder", "s_climb_ladder_final_distance",
    "s_creep",     "s_run_creep",    "c_creep",
    "c_run_creep",
};

constexpr std::string_view ActorTextureFolder = "MEDIA\\Actors\\";
constexpr std::string_view BodyTextureEnd = "_BODY.TGA";
constexpr std::array<std::string_view, BodyVariantCount> BodyVariantEnds = {
    "_armour.tga", "_razgr.tga", "_razgr2.tga"};
// Far beyond any actor; a larger part count is damaged data.
constexpr int MaxParts = 256;
// The festive variants of an actor's equipment meshes, under the actor's folder.
constexpr std::string_view FestiveListName = "ChristmasInfo.";

// The equipment flags of a part list, defined as constants before reading it.
constexpr std::array<std::pair<std::string_view, EquipmentKind>, 6> EquipmentFlags = {{
    {"BackPack", EquipmentKind::BackPack},
    {"BodyArmour", EquipmentKind::BodyArmour},
    {"HeadArmour", EquipmentKind::HeadArmour},
    {"Vest", EquipmentKind::Vest},
    {"Belt", EquipmentKind::Belt},
    {"PNV", EquipmentKind::NightVision},
}};

void DefineEquipmentKinds(TextReader& reader) {
    for (const auto& [name, kind] : EquipmentFlags) reader.DefineInt(name, int(kind));
}

// The bytes of a file of the game folder, or none.
std::optional<std::vector<std::uint8_t>> GameFileBytes(const std::string& name) {
    return ReadGameFile(GamePath(name));
}

std::string EntryText(PackageReader& package, std::string_view entry) {
    std::optional<std::vector<std::uint8_t>> bytes = package.ReadEntry(entry);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool HasEntry(PackageReader& package, std::string_view entry) { return package.HasEntry(entry); }

std::string QualifiedName(const std::string& actor, std::string_view entry) {
    return actor + "\\" + std::string(entry);
}

}  // namespace

std::string_view GaitName(Gait gait) {
    int i = int(gait);
    return i >= 0 && i < GaitCount ? GaitNames[std::size_t(i)] : std::string_view();
}

DetailLevels ChooseDetail(float d) {
    if (d > 1600) return {2, 2};
    if (d > 900) return {2, 1};
    if (d > 100) return {1, 1};
    if (d > 25) return {1, 0};
    return {0, 0};
}

// Reads the entries of an actor package into its type, in the order the data depends on.
class ActorTypeReader {
public:
    explicit ActorTypeReader(ActorType& type) : m_Type(type) {}

    void Read() {
        ReadSkeleton();
        ReadAttach();
        ReadSpeeds();
        ReadClips();
        ReadAnimationSets();
        ReadParts();
        if (!CurrentMeshHooks().DeferredTextureLoading()) LoadTextures();
    }

private:
    void ReadSkeleton() {
        std::optional<FileError> error;
        std::string name = QualifiedName(m_Type.m_Name, actor_entries::Skeleton);
        m_Type.Bones =
            Skeleton::Parse(EntryText(m_Type.m_Package, actor_entries::Skeleton), name, error);
        if (error) LogMessage(LogLevel::Serious, "{}", error->Text());
    }

    void ReadAttach() {
        if (!HasEntry(m_Type.m_Package, actor_entries::Attach)) return;  // the defaults
        TextReader reader =
            TextReader::OverMemory(EntryText(m_Type.m_Package, actor_entries::Attach),
                                   QualifiedName(m_Type.m_Name, "Attach"));
        AttachSettings& a = m_Type.Attach;
        a = {0, 0, 0, 1, false};
        if (reader.TestKeyword("RotateX")) a.RotateX = reader.GetFloat();
        if (reader.TestKeyword("RotateY")) a.RotateY = reader.GetFloat();
        if (reader.TestKeyword("RotateZ")) a.RotateZ = reader.GetFloat();
        if (reader.TestKeyword("Scale")) a.Scale = reader.GetFloat();
        if (reader.TestKeyword("Invert")) a.Invert = reader.ReadWord() == "true";
    }

    void ReadSpeeds() {
        if (!HasEntry(m_Type.m_Package, actor_entries::Speed)) {
            m_Type.Speeds.fill(1.0f);
            return;
        }
        m_Type.Speeds.fill(0.0f);
        TextReader reader =
            TextReader::OverMemory(EntryText(m_Type.m_Package, actor_entries::Speed),
                                   QualifiedName(m_Type.m_Name, "Speed"));
        while (reader.HasMoreData()) {
            std::string name = reader.ReadWord();
            if (name.empty()) break;
            float speed = reader.GetFloat();
            auto at = std::find(GaitNames.begin(), GaitNames.end(), name);
            if (at != GaitNames.end()) m_Type.Speeds[std::size_t(at - GaitNames.begin())] = speed;
        }
    }

    void ReadClips() {
        auto& clips = *m_Type.m_Clips;
        TextReader reader =
            TextReader::OverMemory(EntryText(m_Type.m_Package, actor_entries::Clips),
                                   QualifiedName(m_Type.m_Name, "Info"));
        int bones = m_Type.Bones.BoneCount();
        while (reader.HasMoreData() && !reader.TestKeyword("END")) {
            std::string clipName = reader.ReadDelimited();
            if (clipName.empty() && !reader.HasMoreData()) break;
            std::string file = reader.TestKeyword("file")
                                   ? reader.ReadDelimited()
                                   : clipName + std::string(actor_entries::ClipFileSuffix);
            std::optional<ClipRange> range;
            if (reader.TestKeyword("time")) {
                ClipRange r;
                r.First = reader.GetInt();
                reader.SkipKeyword("to");
                r.Last = reader.GetInt();
                range = r;
            }
            int classId = reader.TestKeyword("class") ? reader.GetInt() : 0;
            std::string upper = UpperCased(clipName);
            bool snap = upper == SnapClipName;

            std::string headerEntry = file + std::string(actor_entries::ClipHeaderSuffix);
            std::optional<ClipData> header;
            if (std::optional<std::vector<std::uint8_t>> bytes =
                    m_Type.m_Package.ReadEntry(headerEntry)) {
                std::optional<FileError> error;
                header = DecodeClip(*bytes, QualifiedName(m_Type.m_Name, headerEntry),
                                    {true, range, snap, bones}, error);
                if (error) LogMessage(LogLevel::Serious, "{}", error->Text());
            } else {
                LogMessage(LogLevel::Serious, "{}: the clip {} has no header entry {}",
                           m_Type.m_Name, clipName, headerEntry);
            }
            auto clip = std::make_unique<AnimationClip>(&m_Type.m_Package, file, range, classId,
                                                        snap, bones, header);
            AnimationClip* raw = clip.get();
            clips[upper] = std::move(clip);
            if (upper == DefaultClipName) m_Type.DefaultClip = raw;
            if (snap) m_Type.SnapClip = raw;
        }
    }

    void ReadAnimationSets() {
        if (HasEntry(m_Type.m_Package, actor_entries::AnimationSets)) {
            TextReader reader =
                TextReader::OverMemory(EntryText(m_Type.m_Package, actor_entries::AnimationSets),
                                       QualifiedName(m_Type.m_Name, "AnimInfo"));
            m_Type.AnimationSets.Read(reader, m_Type);
        } else {
            TextReader reader{GamePath(SharedAnimationSetsFile)};
            m_Type.AnimationSets.Read(reader, m_Type);
        }
    }

    // Meshes an actor's equipment shows while the festive mode is on: per equipment kind, the
    // mesh names one of which is taken at random; read from where the list was found.
    struct FestiveRecord {
        int Kind = 0;
        std::vector<std::string> Meshes;  // the model name, a backslash and the file's word
    };
    struct FestiveList {
        std::vector<FestiveRecord> Records;
        MeshEntryReader Read;
    };

    std::optional<FestiveList> ReadFestiveList() {
        ModelCache* cache = Installed<ModelCache>::Find();
        if (!cache || !cache->Festive()) return std::nullopt;
        std::string name = m_Type.m_Name + "\\" + std::string(FestiveListName);
        FestiveList list;
        std::optional<std::vector<std::uint8_t>> bytes;
        if (PackageReader* package = cache->PackageWithEntry(name)) {
            bytes = package->ReadEntry(name);
            list.Read = [package](const std::string& entry) {
                return package->HasEntry(entry) ? package->ReadEntry(entry) : std::nullopt;
            };
        } else {
            bytes = GameFileBytes(name);
            list.Read = GameFileBytes;  // a list on disk names meshes on disk
        }
        if (!bytes) return std::nullopt;
        TextReader reader = TextReader::OverMemory(std::string(bytes->begin(), bytes->end()), name);
        DefineEquipmentKinds(reader);
        while (reader.HasMoreData() && !reader.TestKeyword("END")) {
            FestiveRecord record;
            record.Kind = reader.GetInt();
            int count = reader.GetInt();
            for (int i = 0; i < count && reader.HasMoreData(); ++i) {
                std::string word = reader.ReadWord();
                if (word.empty()) break;
                record.Meshes.push_back(m_Type.m_Name + "\\" + word);
            }
            list.Records.push_back(std::move(record));
        }
        return list;
    }

    // The festive mesh of a part of the kind: each record of the kind draws one of its meshes,
    // and the last record's draw is used. None when no record has the kind.
    static const std::string* FestiveMesh(const FestiveList& list, int kind) {
        const std::string* chosen = nullptr;
        for (const FestiveRecord& record : list.Records) {
            if (record.Kind != kind || record.Meshes.empty()) continue;
            chosen = &record.Meshes[std::size_t(GameRandom().Int(int(record.Meshes.size())))];
        }
        return chosen;
    }

    void ReadParts() {
        MaterialCollector materials;
        m_Festive = ReadFestiveList();
        if (!HasEntry(m_Type.m_Package, actor_entries::Parts)) {
            AddPart(std::string(actor_entries::SinglePart), {}, {}, materials);
        } else {
            ReadPartList(materials);
        }
        m_Type.Materials = materials.Take();
        for (const CollectedMaterial& m : m_Type.Materials) {
            gfx::Material highlight = m.Material;
            highlight.Diffuse = {0, 1, 0, highlight.Diffuse.A};
            highlight.Emissive = {0, 0.9f, 0, highlight.Emissive.A};
            m_Type.HighlightMaterials.push_back(highlight);
        }
        for (std::size_t i = 0; i < m_Type.Materials.size(); ++i) {
            std::string upper = UpperCased(m_Type.Materials[i].TextureName);
            if (upper.size() >= BodyTextureEnd.size() && upper.ends_with(BodyTextureEnd)) {
                m_Type.BodyTextureIndex = int(i);
                break;
            }
        }
        if (m_Type.BodyTextureIndex >= 0) {
            const std::string& body =
                m_Type.Materials[std::size_t(m_Type.BodyTextureIndex)].TextureName;
            for (int v = 0; v < BodyVariantCount; ++v)
                m_Type.BodyVariants[std::size_t(v)].Name =
                    body.substr(0, body.size() - 4) + std::string(BodyVariantEnds[std::size_t(v)]);
        }
    }

    void ReadPartList(MaterialCollector& materials) {
        TextReader reader =
            TextReader::OverMemory(EntryText(m_Type.m_Package, actor_entries::Parts),
                                   QualifiedName(m_Type.m_Name, "actor.act.descr"));
        DefineEquipmentKinds(reader);
        reader.SkipKeyword("MeshNum");
        int count = reader.GetInt();
        if (count < 0 || count > MaxParts) {
            LogMessage(LogLevel::Serious, "{}: {} parts", reader.ErrorHere("").File, count);
            return;
        }
        for (int i = 0; i < count && reader.HasMoreData(); ++i) {
            if (reader.TestKeyword("root")) {
                m_Type.Parts.emplace_back();
                m_Type.Skins.emplace_back();
                continue;
            }
            reader.SkipKeyword("Mesh");
            std::string mesh = reader.ReadDelimited();
            PartBones bones;
            if (reader.TestKeyword("link")) bones.Link = m_Type.Bones.Find(reader.ReadDelimited());
            if (reader.TestKeyword("lookat")) {
                bones.LookAt = m_Type.Bones.Find(reader.ReadDelimited());
                reader.SkipKeyword("axis");
                bones.Axis = reader.GetVector3();
                reader.SkipKeyword("src");
                bones.Src = reader.GetVector3();
                reader.SkipKeyword("dst");
                bones.Dst = reader.GetVector3();
            }
            // Later flags in this order win: Belt, Vest, BodyArmour, HeadArmour, BackPack, PNV.
            std::array<bool, 7> present{};
            for (const auto& [name, kind] : EquipmentFlags)
                if (reader.TestKeyword(name)) present[std::size_t(kind)] = true;
            int kind = 0;
            for (EquipmentKind k :
                 {EquipmentKind::Belt, EquipmentKind::Vest, EquipmentKind::BodyArmour,
                  EquipmentKind::HeadArmour, EquipmentKind::BackPack, EquipmentKind::NightVision})
                if (present[std::size_t(k)]) kind = int(k);
            bones.Kind = kind;
            std::vector<TextureSwap> swaps;
            if (kind != 0) {
                bones.SubKind = reader.GetInt();
                while (reader.TestKeyword("tex")) {
                    TextureSwap swap;
                    swap.From = std::string(ActorTextureFolder) + reader.ReadDelimited();
                    reader.SkipKeyword("to");
                    swap.To = std::string(ActorTextureFolder) + reader.ReadDelimited();
                    swaps.push_back(std::move(swap));
                }
            }
            AddPart(mesh, bones, std::move(swaps), materials);
        }
    }

    struct PartBones {
        int Link = -1;
        int LookAt = -1;
        Vector3 Axis, Src, Dst;
        int Kind = 0;
        int SubKind = 0;
    };

    void AddPart(const std::string& mesh, const PartBones& bones, std::vector<TextureSwap> swaps,
                 MaterialCollector& materials) {
        bool skinned = bones.Link < 0;
        const std::string* festive = m_Festive ? FestiveMesh(*m_Festive, bones.Kind) : nullptr;
        auto set = festive
                       ? std::make_unique<MeshSet>(m_Festive->Read, *festive, skinned, materials)
                       : std::make_unique<MeshSet>(m_Type.m_Package, mesh, skinned, materials);
        set->LinkBone = bones.Link;
        set->LookAtBone = bones.LookAt;
        set->Axis = bones.Axis;
        set->Src = bones.Src;
        set->Dst = bones.Dst;
        set->EquipmentKind = bones.Kind;
        set->EquipmentSubKind = bones.SubKind;
        std::array<SkinBinding, MeshDetailLevels> skins;
        if (skinned)
            for (int level = 0; level < MeshDetailLevels; ++level)
                skins[std::size_t(level)] =
                    BindSkin(*set, level, m_Type.Bones, festive ? *festive : mesh);
        m_Type.Parts.push_back({std::move(set), std::move(swaps)});
        m_Type.Skins.push_back(std::move(skins));
    }

    // Every picture the actor may draw, at the three detail levels, made now rather than on the
    // first draw.
    void LoadTextures() {
        TextureCache* textures = Installed<TextureCache>::Find();
        if (!textures) return;
        for (int level = 0; level < MeshDetailLevels; ++level) {
            auto load = [&](const std::string& name) {
                TextureResource* texture = textures->FindOrLoadTexture(
                    name, {}, 1, TextureLayerMaxSize[std::size_t(level)]);
                textures->TextureOf(texture);
                return texture;
            };
            for (CollectedMaterial& material : m_Type.Materials)
                if (!material.TextureName.empty())
                    material.Textures[std::size_t(level)] = load(material.TextureName);
            for (ActorPart& part : m_Type.Parts) {
                for (TextureSwap& swap : part.Swaps) {
                    swap.FromTextures[std::size_t(level)] = load(swap.From);
                    swap.ToTextures[std::size_t(level)] = load(swap.To);
                }
            }
        }
    }

    ActorType& m_Type;
    std::optional<FestiveList> m_Festive;
};

ActorType::ActorType(std::string name, PackageReader package)
    : m_Name(std::move(name)),
      m_Package(std::move(package)),
      m_Clips(std::make_shared<std::map<std::string, std::unique_ptr<AnimationClip>>>()) {
    ActorTypeReader(*this).Read();
}

ActorType::~ActorType() = default;

std::shared_ptr<ActorType> ActorType::Load(std::string_view name) {
    PackageReader package = PackageReader::OpenGame(name);
    if (!package.IsOpen()) return nullptr;
    return std::make_shared<ActorType>(UpperCased(name), std::move(package));
}

AnimationClip* ActorType::FindTypeClip(std::string_view upperName) const {
    auto at = m_Clips->find(std::string(upperName));
    return at == m_Clips->end() ? nullptr : at->second.get();
}

const std::string* ActorType::ClipName(const AnimationClip* clip) const {
    for (const auto& [name, entry] : *m_Clips)
        if (entry.get() == clip) return &name;
    return nullptr;
}

Matrix4 ActorType::SnapPose(int bone) const {
    if (!SnapClip || SnapClip->Empty() || bone < 0 || bone >= SnapClip->BoneCount())
        return Matrix4();
    return SnapClip->Pose(0, bone);
}

const Matrix4& ActorType::AdjustedSnapPose(int bone) const {
    AdjustedSnapPoses& kept = m_AdjustedSnap;
    if (kept.Clip != SnapClip || !(kept.Attach == Attach)) {
        kept.Clip = SnapClip;
        kept.Attach = Attach;
        kept.Poses.clear();
        kept.Known.clear();
    }
    std::size_t at = bone < 0 ? 0 : std::size_t(bone) + 1;  // slot 0: every bone out of range
    if (at >= kept.Poses.size()) {
        kept.Poses.resize(at + 1);
        kept.Known.resize(at + 1, 0);
    }
    if (!kept.Known[at]) {
        Matrix4 m = SnapPose(bone);
        if (Attach.RotateX != 0) RotateMatrixX(m, Attach.RotateX);
        if (Attach.RotateY != 0) RotateMatrixY(m, Attach.RotateY);
        if (Attach.RotateZ != 0) RotateMatrixZ(m, Attach.RotateZ);
        if (Attach.Scale != 1) ScaleMatrixAxes(m, Attach.Scale);
        kept.Poses[at] = m;
        kept.Known[at] = 1;
    }
    return kept.Poses[at];
}

bool ActorType::CopyAnimationsFrom(std::string_view actorName, AnimationSetTable& into) {
    std::string name = UpperCased(actorName);
    if (name == m_Name) return false;  // a copy of itself
    std::shared_ptr<ActorType> other = GetActorType(name);
    if (!other) return false;
    if (other->BorrowedClips && other->m_Clips == m_Clips) return false;
    if (name.find("_W") != std::string::npos) Woman = true;
    BorrowedClips = true;
    Bones = other->Bones;
    Attach = other->Attach;
    Speeds = other->Speeds;
    m_Clips = other->m_Clips;
    DefaultClip = other->DefaultClip;
    SnapClip = other->SnapClip;
    m_Borrowed = other;
    for (int slot = 0; slot < AnimationSlotCount; ++slot)
        into.Put(slot, other->AnimationSets.Shared(slot));
    return true;
}

std::shared_ptr<ActorType> ActorTypeCache::Get(std::string_view name) {
    std::string key(name);
    if (auto at = m_Types.find(key); at != m_Types.end()) return at->second;
    if (std::find(m_Reading.begin(), m_Reading.end(), key) != m_Reading.end())
        return nullptr;  // a copy that leads back to an actor being read
    m_Reading.push_back(key);
    std::shared_ptr<ActorType> type = ActorType::Load(name);
    m_Reading.pop_back();
    if (type) m_Types[key] = type;
    return type;
}

std::shared_ptr<ActorType> GetActorType(std::string_view name) {
    if (ActorTypeCache* cache = Installed<ActorTypeCache>::Find()) return cache->Get(name);
    Installed<ActorTypeCache> scratch;  // cuts cycles of copies read on the way
    return scratch->Get(name);
}

std::unique_ptr<ActorInstance> CreateActorInstance(std::string_view name,
                                                   std::vector<Matrix4>& bones) {
    std::shared_ptr<ActorType> type = GetActorType(name);
    if (!type) return nullptr;
    auto instance = std::make_unique<ActorInstance>(std::move(type));
    bones.assign(std::size_t(instance->BoneCount()), Matrix4());
    return instance;
}

}  // namespace w9
