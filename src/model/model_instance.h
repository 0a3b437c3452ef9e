// One placed copy of a model: a mesh node with a world matrix and bounds, named points (bones or
// attachment points) whose world matrices others ask for (a muzzle, a hand, the back), a parent
// it can hang from at such a point, and the owners it belongs to. Static instances show one ".x"
// model file with an optional hold offset (".att") and point table (".inf"); skinned ones are
// characters, whose skeleton and parts the actor code adds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/box.h"
#include "core/math/matrix.h"
#include "model/mesh/mesh_node.h"
#include "model/point_table.h"
#include "render/world/device_matrix.h"

namespace w9 {

class ActorInstance;
class AnimationClip;
class ModelInstance;
class PackageReader;

// The standard points, looked up by name at construction (-1 when absent).
enum class StandardPoint : int {
    Centre,
    RightClavicle,
    LeftClavicle,
    Head,
    RightHand,
    LeftHand,
    Flash,
    Laser,
    Magazine,
    HeadEnd,
    Spine,
    UpperSpine,
    BackHigh,
    LeftSide,
    Back,
    LeftHandHold,
    IronSight,
    Count
};
inline constexpr int StandardPointCount = int(StandardPoint::Count);

// Stored values: the kinds of weapon parts and their points.
enum class WeaponPartKind : int {
    Scope = 0,
    Laser = 1,
    Light = 2,
    Bipod = 3,
    Silencer = 4,
    Launcher = 5,
    Stock = 6,
    Bayonet = 7,
};

// Object flag bit of a body model: the level keeps it on its body list and traces report its
// owner body.
inline constexpr int BodyModelFlag = 1 << 1;
// Draw flag bit that registers the model in the level's cell grid.
inline constexpr int CellGridDrawFlag = 1 << 3;
// The mesh kind of "TROPHY" models, drawn with the lightning material.
inline constexpr int TrophyMeshKind = 3;

// The level as its instances see it: its scene list and its cell grid.
class ModelScene {
public:
    virtual ~ModelScene() = default;
    virtual void AddSceneNode(ModelInstance& instance) = 0;
    virtual void RemoveSceneNode(ModelInstance& instance) = 0;
    // Reorders the scene list so that the child comes after its parent.
    virtual void OrderAfterParent(ModelInstance& child) = 0;
    // Registers the instance in the cells its world box covers, or removes it when it is not
    // in the grid (InCellGrid clear).
    virtual void UpdateCells(ModelInstance& instance) = 0;
};

// What drawing an instance needs of the game: whether its owners let it show, a highlight
// colour, the material override and the shadow caster's constants. The application installs
// the game's set (Installed<ModelHooks, ...>); an instance may carry a set of its own.
class ModelHooks {
public:
    virtual ~ModelHooks() = default;
    // False hides it: an owner character's body is hidden, or a ground object is not pickable.
    virtual bool IsShown(const ModelInstance& /*instance*/) { return true; }
    // A flat highlight (an equipped item of a character, a ground object while looking for
    // items); none for the ordinary draw.
    virtual gfx::TextureId Highlight(const ModelInstance& /*instance*/) { return {}; }
    virtual void SetMaterialOverride(int /*meshKind*/) {}
    // While a shadow caster is drawn: the transform of what is drawn next.
    virtual void SetShadowCasterConstants(gfx::Device& /*device*/, const Matrix4& /*world*/) {}
    // The shadow detail setting; above 1 the casters keep their drawn detail.
    virtual int ShadowDetail() { return 0; }
    // Whether an actor part of the equipment kind (0: the body itself) shows for the model's
    // owner character.
    virtual bool ShowsEquipment(const ModelInstance& /*model*/, int /*kind*/, int /*subKind*/) {
        return true;
    }
    // The body picture the model's owner character asks for: 0 armoured, 1 torn, 2 badly torn;
    // -1 the plain one.
    virtual int BodyVariant(const ModelInstance& /*model*/) { return -1; }
    // Whether the level is shown on the main view (a camera inside a character hides it there).
    virtual bool MainViewShown() { return false; }
    // The loading screen shows a frame as each model is made.
    virtual void ModelLoading() {}
};

// The installed set, or a neutral one while none is.
ModelHooks& CurrentModelHooks();

// A part fitted to a weapon, for the weapon's bounds: its model and the point it sits at.
struct FittedPart {
    ModelInstance* Model = nullptr;
    std::optional<WeaponPartKind> Kind;  // none: the magazine
};

class ModelInstance : public MeshNode {
public:
    // A static instance of the model file from the package (or the disk), or without a
    // package a skinned one when the name is an actor's package pair. The name is upper-cased.
    // A model that cannot be loaded still gives an instance: empty, with the default box.
    ModelInstance(PackageReader* package, std::string& fileName, ModelScene* level);
    ~ModelInstance() override;

    bool IsSkinned() const { return Actor != nullptr; }
    // Skinned: the actor's draw caches are refreshed now (on), or before the next draw.
    void SetAnimated(bool on);
    // A clip of the actor by name (upper-cased here); null for a static model.
    AnimationClip* FindAnimation(std::string_view name, int variant, bool allowIk);
    const std::string* GetAnimationName(const AnimationClip* clip) const;
    // The lowest detail mesh of an actor part, or the static mesh.
    Mesh* GetCoarsestMesh(std::size_t part);

    // Points.
    int FindPoint(std::string_view name) const;
    int Point(StandardPoint point) const { return Points[int(point)]; }
    // The point's world matrix; false for -1, an unknown index, or a model without points.
    bool GetPointMatrix(int index, Matrix4& out) const;
    // Only the place of that matrix (its translation), to the same bit, for a fraction of the work.
    bool GetPointPosition(int index, Vector3& out) const;
    // The same in the frame of the topmost ancestor unless worldSpace, as aiming uses it.
    bool GetPointMatrixInRoot(int index, Matrix4& out, bool worldSpace) const;
    int GetParentBone(int index) const;
    bool IsRealBone(int index) const;
    int FindWeaponPartPoint(WeaponPartKind kind) const;
    std::optional<std::string_view> FindWeaponPartName(WeaponPartKind kind) const;

    // Attaching: false (and nothing attached) for a point this model does not have.
    bool AttachChild(ModelInstance* child, int pointIndex);
    bool AttachChildAt(ModelInstance* child, std::string_view pointName);
    void Detach();
    ModelInstance* Parent() const { return m_Parent; }
    // The hooks that answer for this instance: its own set, else that of the model it hangs
    // from, else the installed one. A figure drawn outside the level (a candidate in a line-up)
    // carries its own; the set must outlive the instance or be taken off first.
    ModelHooks& Hooks() const;
    void SetOwnHooks(ModelHooks* hooks) { m_OwnHooks = hooks; }
    // Drawn as a silhouette: hidden by its owner, or seen through walls with the model it
    // hangs from.
    bool DrawnAsSilhouette() const {
        return ExcludedFromTraces || Silhouetted || (m_Parent && m_Parent->Silhouetted);
    }
    int ParentPoint() const { return m_ParentPoint; }
    void UpdateFromParent(bool refreshBounds);
    void UpdateBoneMatrices();

    // World placement and bounds.
    void SetWorldMatrix(const Matrix4& matrix) { WorldMatrix = matrix; }
    std::array<float, 6> GetWorldBounds() const;
    void SetBounds(const std::array<float, 6>& bounds);
    // The world box from the two corners of the current box only, so a rotated instance's box
    // can be smaller than the rotated model.
    void UpdateWorldBounds(bool reregister);
    // A world box given outright, in place of the one from the current box (a posed body that
    // the box of its model does not fit).
    void SetWorldBounds(const BoundingBox& box, bool reregister);
    void ExtendBoundsByItemParts(std::span<const FittedPart> parts, bool includeBipod);

    void SetDrawFlags(int flags);
    // The world matrix, the first final matrix, the visible flag and the world box of another.
    void CopyStateFrom(const ModelInstance& other);
    // Back to a cached state: detached, hidden, out of the grid, no owners.
    void Reset();

    // Rays in model space (the inverse of the world matrix applied), skinned models too: the
    // first part hit, or the nearest hit over all parts.
    std::optional<RayHit> IntersectRay(const Vector3& origin, const Vector3& direction) override;
    std::optional<RayHit> IntersectRayNearest(const Vector3& origin, const Vector3& direction);
    void Draw(gfx::Device& device) override;
    void DrawGeometry(gfx::Device& device) override;
    int GetTag() const override { return Tag; }
    int GetTextureLayer() const override;

    Matrix4 WorldMatrix;
    std::optional<Matrix4> LocalMatrix;     // offset from the parent's point while attached
    std::optional<Matrix4> HoldMatrix;      // from the ".att" file
    std::vector<Matrix4> BoneMatrices;      // skinned: the pose of each bone in model space
    std::vector<Matrix4> FinalMatrices;     // bone pose x world, or one per point
    std::optional<PointTable> NamedPoints;  // the ".inf" table of a static model
    std::unique_ptr<ActorInstance> Actor;   // skinned models only
    std::array<int, StandardPointCount> Points{};

    // The game's ids of the owners, 0 for none.
    std::uint32_t OwnerCharacter = 0;
    std::uint32_t OwnerBody = 0;
    std::uint32_t GroundObject = 0;

    int Tag = 0;
    ModelScene* Level = nullptr;
    std::array<int, 4> CellRect{};
    int ObjectFlags = -1;
    bool InCellGrid = true;
    bool Visible = true;
    // Its owner character stands behind something as the camera sees it: the model is drawn
    // flat, in the colour of the owner's side, over what stands in front. Traces still find it.
    bool Silhouetted = false;
    bool RefreshPending = true;
    BoundingBox BaseBox;     // model space
    BoundingBox CurrentBox;  // the base box grown by fitted parts

private:
    void ReadHoldOffset(PackageReader* package, const std::string& fileName);
    // The snap-pose matrix of a bone with the actor's attach turns and scale.
    const Matrix4& AdjustedSnapPose(int bone) const;
    void LookUpStandardPoints();
    const ModelInstance& Root() const;

    ModelInstance* m_Parent = nullptr;
    int m_ParentPoint = 0;
    ModelHooks* m_OwnHooks = nullptr;
    std::vector<ModelInstance*> m_Children;  // attached to this one; detached when it goes
};

// The hold offset of an ".att" file: turned about x, y and z (radians, in that order), then moved.
Matrix4 HoldOffsetMatrix(const Vector3& angles, const Vector3& offset);

}  // namespace w9
