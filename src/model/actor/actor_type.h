// Actors: the skinned models of characters and creatures. An actor is a model package pair
// named by its model path, holding the skeleton, the settings for items held in the hands, the
// gait speeds, the clip list, the animation sets and the parts that make up the body and its
// equipment. One ActorType is read per package and shared; each skinned model instance owns an
// ActorInstance with its own drawable parts, skin and clip variants.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/files/package_reader.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "model/animation/animation_clip.h"
#include "model/animation/animation_set.h"
#include "model/animation/skeleton.h"
#include "model/mesh_set.h"

namespace w9 {

class ModelInstance;
class IKTransformData;

namespace gfx {
class Device;
}

// Package entries of an actor.
namespace actor_entries {
inline constexpr std::string_view Skeleton = "actor.act.hi";
inline constexpr std::string_view Attach = "Attach";
inline constexpr std::string_view Speed = "Speed";
inline constexpr std::string_view Clips = "Info";
inline constexpr std::string_view AnimationSets = "AnimInfo";
inline constexpr std::string_view Parts = "actor.act.descr";
inline constexpr std::string_view SinglePart = "actor.act";
// The header entry of a clip is its file name with this appended.
inline constexpr std::string_view ClipHeaderSuffix = "lz";
inline constexpr std::string_view ClipFileSuffix = ".act.def";
}  // namespace actor_entries

inline constexpr std::string_view DefaultClipName = "DEFAULT";
inline constexpr std::string_view SnapClipName = "DEFAULT SNAP";
// The animation sets read when the package has none.
inline constexpr std::string_view SharedAnimationSetsFile = "Actors\\Monsters\\AnimInfo.";

// How items held in the hands are turned onto a bone (radians).
struct AttachSettings {
    float RotateX = 3.1415927f;
    float RotateY = 3.1415927f;
    float RotateZ = 0;
    float Scale = 1;
    bool Invert = true;

    bool operator==(const AttachSettings&) const = default;
};

// Stored values: the gaits in the order of the speed table.
enum class Gait : int {
    StandWalk,
    StandWalkWounded,
    StandWalkLadder,
    StandWalkBack,
    StandRun,
    StandFastRun,
    StandPanicRun,
    CrouchWalk,
    CrouchWalkWounded,
    CrouchWalkBack,
    CrouchRun,
    LieWalk,
    LieWalkBack,
    StandStrafeRight,
    CrouchStrafeRight,
    LieRollLeft,
    StandClimbLadder,
    StandClimbLadderFinalDistance,
    StandCreep,
    StandRunCreep,
    CrouchCreep,
    CrouchRunCreep,
    Count
};
inline constexpr int GaitCount = int(Gait::Count);
// "s_walk" to "c_run_creep".
std::string_view GaitName(Gait gait);

// Stored values: the equipment a part shows.
enum class EquipmentKind : int {
    None = 0,
    BodyArmour = 1,
    HeadArmour = 2,
    Vest = 3,
    Belt = 4,
    BackPack = 5,
    NightVision = 6,
};

class TextureResource;

// A part that is shown dresses the body: where a material draws From, To is drawn instead.
struct TextureSwap {
    std::string From;  // "MEDIA\Actors\" + name
    std::string To;
    // Per texture detail level, found on first use (the texture cache owns them).
    std::array<TextureResource*, MeshDetailLevels> FromTextures{};
    std::array<TextureResource*, MeshDetailLevels> ToTextures{};
};

// The body picture a character's state asks for: armoured, torn, badly torn.
inline constexpr int BodyVariantCount = 3;
struct BodyVariantTexture {
    std::string Name;     // the body texture with "_armour.tga", "_razgr.tga" or "_razgr2.tga"
    bool Present = true;  // cleared for good when the picture is found missing
    std::array<TextureResource*, MeshDetailLevels> Textures{};
};

// One part of the body or its equipment.
struct ActorPart {
    std::unique_ptr<MeshSet> Meshes;  // none for an empty slot ("root")
    std::vector<TextureSwap> Swaps;
};

// The posed vertices of one part: bind positions and normals in model space with up to four
// bone weights, for each vertex of the part's draw mesh at each detail level.
struct SkinVertex {
    Vector3 Position;
    Vector3 Normal;
    std::array<std::uint16_t, 4> Bones{};
    std::array<float, 4> Weights{};
    std::uint8_t Count = 0;
};
using SkinBinding = std::vector<SkinVertex>;

// Chooses the detail levels for a camera at a squared distance: textures lose detail first.
struct DetailLevels {
    int Texture = 0;
    int Mesh = 0;
};
DetailLevels ChooseDetail(float squaredDistance);

class ActorType {
public:
    // Reads the actor of that model path from its package; none when it is not a package pair.
    static std::shared_ptr<ActorType> Load(std::string_view name);
    // Reads the actor from an open package.
    ActorType(std::string name, PackageReader package);
    ~ActorType();
    ActorType(const ActorType&) = delete;
    ActorType& operator=(const ActorType&) = delete;

    const std::string& Name() const { return m_Name; }
    PackageReader& Package() { return m_Package; }

    // The clip entered under the name (upper-cased), or null.
    AnimationClip* FindTypeClip(std::string_view upperName) const;
    // The name under which the clip is entered, or null.
    const std::string* ClipName(const AnimationClip* clip) const;
    // The animation sets of another actor, with its skeleton, attach settings, speeds and clips
    // (an "AnimInfo" that copies): false when that actor is not found or the copy would cycle.
    bool CopyAnimationsFrom(std::string_view actorName, AnimationSetTable& into);

    Skeleton Bones;
    AttachSettings Attach;
    std::array<float, GaitCount> Speeds{};
    AnimationSetTable AnimationSets;
    AnimationClip* DefaultClip = nullptr;
    AnimationClip* SnapClip = nullptr;
    bool Woman = false;
    bool BorrowedClips = false;

    std::vector<ActorPart> Parts;
    // Per part and detail level, the weights of a skinned part's draw vertices.
    std::vector<std::array<SkinBinding, MeshDetailLevels>> Skins;
    std::vector<CollectedMaterial> Materials;
    std::vector<gfx::Material> HighlightMaterials;  // green for night vision
    int BodyTextureIndex = -1;  // the material whose texture ends in "_BODY.TGA"
    std::array<BodyVariantTexture, BodyVariantCount> BodyVariants;

    // The snap pose of a bone (frame 0 of "DEFAULT SNAP"); the identity without one.
    Matrix4 SnapPose(int bone) const;
    // The snap pose turned and scaled by the attach settings, as the points of a model are read
    // through it. Read for every point of every body several times a frame, so each bone's is
    // worked out once and kept while the snap clip and the settings stay what they were.
    const Matrix4& AdjustedSnapPose(int bone) const;

private:
    friend class ActorTypeReader;
    std::string m_Name;
    PackageReader m_Package;
    // Upper-cased name -> clip; shared with actors that copy this one's animations.
    std::shared_ptr<std::map<std::string, std::unique_ptr<AnimationClip>>> m_Clips;
    std::shared_ptr<ActorType> m_Borrowed;  // the actor whose clips these are
    struct AdjustedSnapPoses {
        const AnimationClip* Clip = nullptr;
        AttachSettings Attach;
        std::vector<Matrix4> Poses;
        std::vector<std::uint8_t> Known;
    };
    mutable AdjustedSnapPoses m_AdjustedSnap;
};

// What a character gives its actor for clip variants: the adjustment of a clip for the weapon
// in its hands and its aim, or none.
class ClipVariantSource {
public:
    virtual ~ClipVariantSource() = default;
    virtual std::unique_ptr<IKTransformData> CreateIkData(int clipNumber) = 0;
    // Whether the motion code plays this clip now (a variant in use is not refitted in place).
    virtual bool UsesClip(const AnimationClip& /*clip*/) const { return false; }
};

class ActorInstance {
public:
    explicit ActorInstance(std::shared_ptr<ActorType> type);
    ~ActorInstance();

    ActorType& Type() const { return *m_Type; }
    const std::shared_ptr<ActorType>& SharedType() const { return m_Type; }
    int BoneCount() const { return m_Type->Bones.BoneCount(); }

    // Back to the cached state: no motion marker, no clip variants.
    void Reset();
    // The skin is posed again before its next use.
    void Refresh() { m_SkinFresh.fill(false); }

    // A clip by its upper-cased name. Without allowIk: the instance's variant, else the type's.
    // With allowIk and a variant (the animation number): an adjusted copy when the character
    // makes adjustment data for it, refitted when it no longer fits; else the type's clip.
    AnimationClip* FindClip(std::string_view upperName, int variant, bool allowIk);
    const std::string* ClipName(const AnimationClip* clip) const;

    // Poses the skin of the level from the final bone matrices (bone x world), once per pose.
    void UpdateSkin(const ModelInstance& model, int meshLevel);
    void Draw(gfx::Device& device, const ModelInstance& model, const Vector3& camera);
    void DrawGeometry(gfx::Device& device, const ModelInstance& model);
    // Ray against the posed parts in world space: the first part hit, or the nearest.
    std::optional<RayHit> IntersectRay(const ModelInstance& model, const Vector3& origin,
                                       const Vector3& direction, bool nearest);
    // The union of the parts' bind boxes (detail 0).
    BoundingBox BindBox() const;
    Mesh* PartMesh(std::size_t part, int level);
    std::size_t PartCount() const { return m_Parts.size(); }

    int CurrentMotion = 0;                  // the motion code's marker, cleared on reset
    ClipVariantSource* Variants = nullptr;  // the owner character's, while it has one
    int MeshLevel = 0;                      // chosen by the last draw

private:
    // A material's texture at the level, and what the owner's equipment and body make of it.
    TextureResource* MaterialTexture(std::size_t material, int level);
    TextureResource* DressedTexture(const ModelInstance& model, std::size_t material, int level,
                                    TextureResource* texture);

    std::shared_ptr<ActorType> m_Type;
    std::vector<std::unique_ptr<MeshSet>> m_Parts;  // drawable copies, null for empty slots
    std::array<bool, MeshDetailLevels> m_SkinFresh{};
    std::map<std::string, std::unique_ptr<AnimationClip>> m_Variants;
    std::vector<std::unique_ptr<AnimationClip>> m_RetiredVariants;  // still played, then freed
};

// The types read so far, by the name they were asked by. Installed by the application; without
// one every instance reads its own type.
class ActorTypeCache {
public:
    std::shared_ptr<ActorType> Get(std::string_view name);
    void Clear() { m_Types.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<ActorType>> m_Types;
    std::vector<std::string> m_Reading;  // the actors being read, innermost last
};

// The type of the model path (through the installed cache), or null when it is not an actor.
std::shared_ptr<ActorType> GetActorType(std::string_view name);
// A new instance of the actor, or null; bones gets one identity matrix per skeleton bone.
std::unique_ptr<ActorInstance> CreateActorInstance(std::string_view name,
                                                   std::vector<Matrix4>& bones);

}  // namespace w9
