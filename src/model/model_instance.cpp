#include "model/model_instance.h"

#include "model/actor/actor_type.h"
#include "model/mesh/mesh_hooks.h"
#include "model/model_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/base/installed.h"
#include "core/files/file_io.h"
#include "core/files/game_path.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "platform/gfx/device.h"

namespace w9 {

namespace {

struct PointName {
    std::string_view Name;
    std::string_view Fallback;
};

// In the order of StandardPoint.
constexpr std::array<PointName, StandardPointCount> StandardPointNames = {{
    {"CENTER", "Bip01 Spine1"},
    {"Bip01 R Clavicle", {}},
    {"Bip01 L Clavicle", {}},
    {"HEAD", "Bip01 Head"},
    {"RHAND", "Bip01 R Hand"},
    {"LHAND", "Bip01 L Hand"},
    {"FLASH", {}},
    {"LASER", {}},
    {"MAG", {}},
    {"Bip01 HeadNub", {}},
    {"Bip01 Spine", {}},
    {"Bip01 Spine2", {}},
    {"BACKPOINT_H", {}},
    {"LEFTSIDE", {}},
    {"BACKPOINT", {}},
    {"LEFTHAND", {}},
    {"IRONSIGHT", {}},
}};

// In the order of WeaponPartKind.
constexpr std::array<PointName, 8> WeaponPartNames = {{
    {"OPTIC", {}},
    {"LASER", "LASER_TL"},
    {"TL", "LASER_TL"},
    {"BIPOD", {}},
    {"FLASH", {}},
    {"LAUNCHER", {}},
    {"BUCK", {}},
    {"BAYONET", {}},
}};

constexpr std::string_view TrophyName = "TROPHY";

void NegateThirdRow(Matrix4& m) {
    for (int c = 0; c < 3; ++c) m.M[2][c] = -m.M[2][c];
}

void TransposeRotation(Matrix4& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c) std::swap(m.M[r][c], m.M[c][r]);
}

BoundingBox BoxOf(const Vector3& a, const Vector3& b) {
    BoundingBox box;
    box.Set({std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)},
            {std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)});
    return box;
}

void Grow(BoundingBox& box, const Vector3& p) {
    box.Set({std::min(box.Min.X, p.X), std::min(box.Min.Y, p.Y), std::min(box.Min.Z, p.Z)},
            {std::max(box.Max.X, p.X), std::max(box.Max.Y, p.Y), std::max(box.Max.Z, p.Z)});
}

}  // namespace

ModelHooks& CurrentModelHooks() {
    static ModelHooks neutral;  // stateless
    ModelHooks* installed = Installed<ModelHooks>::Find();
    return installed ? *installed : neutral;
}

ModelHooks& ModelInstance::Hooks() const {
    for (const ModelInstance* at = this; at; at = at->m_Parent) {
        if (at->m_OwnHooks) return *at->m_OwnHooks;
    }
    return CurrentModelHooks();
}

ModelInstance::ModelInstance(PackageReader* package, std::string& fileName, ModelScene* level) {
    UpperCaseInPlace(fileName);
    if (fileName.find(TrophyName) != std::string::npos) {
        MeshKind = TrophyMeshKind;
        SecondKindFlag = true;
    }
    CurrentModelHooks().ModelLoading();

    if (!package) Actor = CreateActorInstance(fileName, BoneMatrices);
    if (Actor) {
        FinalMatrices.assign(BoneMatrices.size(), Matrix4());
        BaseBox = Actor->BindBox();
    } else {
        TextureLayerCount = 3;
        std::string loadName = fileName;
        LoadModelFile(0, package, loadName, nullptr, nullptr, false, false);
        TextureLayerCount = 3;  // a failed load clears the node
        ReadHoldOffset(package, fileName);
        if (Geometry.VertexCount() > 0) {
            BaseBox = Geometry.ComputeBox();
        } else {
            BaseBox.SetDefault();  // nothing to measure: the small box of a thing without a model
        }
    }

    NamedPoints = LoadPointTable(package, fileName);
    // A skinned model keeps one final matrix per bone even with a shorter point table.
    if (NamedPoints && std::size_t(NamedPoints->Count()) > FinalMatrices.size())
        FinalMatrices.resize(std::size_t(NamedPoints->Count()));

    InCellGrid = true;
    ObjectFlags = -1;
    Visible = true;
    CurrentBox = BaseBox;
    LocalBox = BaseBox;
    Centre = BaseBox.Centre();
    BoxSize = BaseBox.Max - BaseBox.Min;
    Level = level;
    LookUpStandardPoints();
    RefreshPending = true;
}

ModelInstance::~ModelInstance() {
    for (ModelInstance* child : std::vector<ModelInstance*>(m_Children)) child->Detach();
    Detach();
}

void ModelInstance::ReadHoldOffset(PackageReader* package, const std::string& fileName) {
    if (fileName.size() < 4) return;
    std::string name = fileName.substr(0, fileName.size() - 4) + ".att";
    std::optional<std::vector<std::uint8_t>> bytes;
    if (package && package->HasEntry(name)) bytes = package->ReadEntry(name);
    if (!bytes) bytes = ReadGameFile(GamePath(name));
    if (!bytes) return;
    TextReader reader = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name);
    Vector3 angles = reader.GetVector3();
    Vector3 offset = reader.GetVector3();
    HoldMatrix = HoldOffsetMatrix(angles, offset);
}

Matrix4 HoldOffsetMatrix(const Vector3& angles, const Vector3& offset) {
    return Matrix4::Translation(offset) * Matrix4::RotationZ(angles.Z) *
           Matrix4::RotationY(angles.Y) * Matrix4::RotationX(angles.X);
}

void ModelInstance::LookUpStandardPoints() {
    for (int i = 0; i < StandardPointCount; ++i) {
        int index = FindPoint(StandardPointNames[i].Name);
        if (index < 0 && !StandardPointNames[i].Fallback.empty())
            index = FindPoint(StandardPointNames[i].Fallback);
        Points[i] = index;
    }
}

int ModelInstance::FindPoint(std::string_view name) const {
    if (Actor) return Actor->Type().Bones.Find(name);
    return NamedPoints ? NamedPoints->Find(name) : -1;
}

int ModelInstance::GetParentBone(int index) const {
    if (!Actor || index < 0 || index >= Actor->BoneCount()) return -1;
    return Actor->Type().Bones.Parent(index);
}

bool ModelInstance::IsRealBone(int index) const {
    if (!Actor || index < 0 || index >= Actor->BoneCount()) return true;
    return !Actor->Type().Bones.GetBone(index).Dummy;
}

const Matrix4& ModelInstance::AdjustedSnapPose(int bone) const {
    return Actor->Type().AdjustedSnapPose(bone);
}

void ModelInstance::SetAnimated(bool on) {
    if (!Actor) return;
    if (on) {
        Actor->Refresh();
        RefreshPending = false;
    } else {
        RefreshPending = true;
    }
}

AnimationClip* ModelInstance::FindAnimation(std::string_view name, int variant, bool allowIk) {
    if (!Actor) return nullptr;
    return Actor->FindClip(UpperCased(name), variant, allowIk);
}

const std::string* ModelInstance::GetAnimationName(const AnimationClip* clip) const {
    return Actor ? Actor->ClipName(clip) : nullptr;
}

Mesh* ModelInstance::GetCoarsestMesh(std::size_t part) {
    if (!Actor) return &Geometry;
    Mesh* mesh = nullptr;
    for (int level = MeshDetailLevels - 1; level >= 0 && !mesh; --level)
        if (Actor->PartMesh(part, level)) mesh = Actor->PartMesh(part, level);
    return mesh;
}

int ModelInstance::GetTextureLayer() const {
    if (!m_Parent) return 0;
    const ModelInstance& root = Root();
    if (!root.Actor) return 0;
    Vector3 camera = CurrentMeshHooks().CameraPosition();
    return ChooseDetail(LengthSquared(root.Centre - camera)).Texture;
}

int ModelInstance::FindWeaponPartPoint(WeaponPartKind kind) const {
    const PointName& names = WeaponPartNames[std::size_t(kind)];
    int index = FindPoint(names.Name);
    if (index < 0 && !names.Fallback.empty()) index = FindPoint(names.Fallback);
    return index;
}

std::optional<std::string_view> ModelInstance::FindWeaponPartName(WeaponPartKind kind) const {
    const PointName& names = WeaponPartNames[std::size_t(kind)];
    if (FindPoint(names.Name) >= 0) return names.Name;
    if (!names.Fallback.empty() && FindPoint(names.Fallback) >= 0) return names.Fallback;
    return std::nullopt;
}

bool ModelInstance::GetPointMatrix(int index, Matrix4& out) const {
    if (Actor) {
        if (index < 0 || std::size_t(index) >= BoneMatrices.size()) return false;
        out = AdjustedSnapPose(index) * BoneMatrices[std::size_t(index)] * WorldMatrix;
        if (Actor->Type().Attach.Invert) NegateThirdRow(out);
        return true;
    }
    if (!NamedPoints || index < 0 || index >= NamedPoints->Count()) return false;
    out = NamedPoints->Matrices[std::size_t(index)] * WorldMatrix;
    NegateThirdRow(out);
    return true;
}

namespace {
// A matrix row, four columns side by side.
using Row = float __attribute__((vector_size(16)));

// The bottom row of m times b, summed in the order the full product sums it, all four columns
// at once: every point of every bone is read this way several times a frame.
Row BottomRowTimes(Row row, const Matrix4& b) {
    Row rows[4];
    std::memcpy(rows, b.M, sizeof rows);
    return Row{} + row[0] * rows[0] + row[1] * rows[1] + row[2] * rows[2] + row[3] * rows[3];
}

Row BottomRow(const Matrix4& m) {
    Row row;
    std::memcpy(&row, m.M[3], sizeof row);
    return row;
}
}  // namespace

bool ModelInstance::GetPointPosition(int index, Vector3& out) const {
    // The third row, which the inverted attachment negates, does not reach the bottom row.
    Row row;
    if (Actor) {
        if (index < 0 || std::size_t(index) >= BoneMatrices.size()) return false;
        row = BottomRowTimes(
            BottomRowTimes(BottomRow(AdjustedSnapPose(index)), BoneMatrices[std::size_t(index)]),
            WorldMatrix);
    } else {
        if (!NamedPoints || index < 0 || index >= NamedPoints->Count()) return false;
        row = BottomRowTimes(BottomRow(NamedPoints->Matrices[std::size_t(index)]), WorldMatrix);
    }
    out = {row[0], row[1], row[2]};
    return true;
}

const ModelInstance& ModelInstance::Root() const {
    const ModelInstance* at = this;
    while (at->m_Parent) at = at->m_Parent;
    return *at;
}

bool ModelInstance::GetPointMatrixInRoot(int index, Matrix4& out, bool worldSpace) const {
    if (Actor) {
        if (index < 0 || std::size_t(index) >= BoneMatrices.size()) return false;
        Matrix4 m = Actor->Type().SnapPose(index);
        TransposeRotation(m);
        const AttachSettings& a = Actor->Type().Attach;
        if (a.RotateX != 0) RotateMatrixX(m, a.RotateX);
        if (a.RotateY != 0) RotateMatrixY(m, a.RotateY);
        if (a.RotateZ != 0) RotateMatrixZ(m, a.RotateZ);
        if (a.Scale != 1) ScaleMatrixAxes(m, a.Scale);
        m = m * BoneMatrices[std::size_t(index)];
        if (worldSpace) m = m * WorldMatrix;
        if (a.Invert) NegateThirdRow(m);
        TransposeRotation(m);
        out = m;
        return true;
    }
    if (!NamedPoints || index < 0 || index >= NamedPoints->Count()) return false;
    Matrix4 m = NamedPoints->Matrices[std::size_t(index)];
    TransposeRotation(m);
    m = m * WorldMatrix;
    if (!worldSpace && m_Parent) m = m * Inverse(Root().WorldMatrix);
    TransposeRotation(m);
    out = m;
    return true;
}

bool ModelInstance::AttachChild(ModelInstance* child, int pointIndex) {
    if (!child) return true;
    if (Actor) {
        if (pointIndex < 0 || std::size_t(pointIndex) >= BoneMatrices.size()) return false;
    } else if (!NamedPoints || pointIndex < 0 || pointIndex >= NamedPoints->Count()) {
        return false;
    }
    if (child == this) return false;
    for (const ModelInstance* at = this; at; at = at->m_Parent)
        if (at == child) return false;  // would hang a model from itself
    child->Detach();
    child->m_Parent = this;
    child->m_ParentPoint = pointIndex;
    if (Actor) {
        child->LocalMatrix = AdjustedSnapPose(pointIndex);
        if (pointIndex == Point(StandardPoint::RightHand) && child->HoldMatrix)
            child->LocalMatrix = *child->HoldMatrix * *child->LocalMatrix;
    } else {
        child->LocalMatrix = NamedPoints->Matrices[std::size_t(pointIndex)];
    }
    m_Children.push_back(child);
    child->UpdateFromParent(false);
    if (Level) Level->OrderAfterParent(*child);
    return true;
}

bool ModelInstance::AttachChildAt(ModelInstance* child, std::string_view pointName) {
    return AttachChild(child, FindPoint(pointName));
}

void ModelInstance::Detach() {
    if (m_Parent) std::erase(m_Parent->m_Children, this);
    m_Parent = nullptr;
    WorldMatrix = Matrix4::Identity();
    LocalMatrix.reset();
}

void ModelInstance::UpdateFromParent(bool refreshBounds) {
    if (!m_Parent) return;
    if (m_Parent->Actor) {
        std::size_t point = std::size_t(m_ParentPoint);
        if (m_ParentPoint < 0 || point >= m_Parent->FinalMatrices.size() || !LocalMatrix) return;
        WorldMatrix = *LocalMatrix * m_Parent->FinalMatrices[point];
        if (m_Parent->Actor->Type().Attach.Invert) NegateThirdRow(WorldMatrix);
    } else {
        Matrix4 world;
        if (m_Parent->GetPointMatrix(m_ParentPoint, world)) WorldMatrix = world;
    }
    if (refreshBounds && !Actor) UpdateWorldBounds(true);
}

void ModelInstance::UpdateBoneMatrices() {
    if (FinalMatrices.size() < BoneMatrices.size()) FinalMatrices.resize(BoneMatrices.size());
    for (std::size_t i = 0; i < BoneMatrices.size(); ++i)
        FinalMatrices[i] = BoneMatrices[i] * WorldMatrix;
    if (Actor) Actor->Refresh();  // the skin follows the new pose when next drawn or traced
}

std::array<float, 6> ModelInstance::GetWorldBounds() const {
    return {LocalBox.Min.X, LocalBox.Min.Y, LocalBox.Min.Z,
            LocalBox.Max.X, LocalBox.Max.Y, LocalBox.Max.Z};
}

void ModelInstance::SetBounds(const std::array<float, 6>& bounds) {
    CurrentBox.Set({bounds[0], bounds[1], bounds[2]}, {bounds[3], bounds[4], bounds[5]});
    LocalBox = CurrentBox;
    Centre = LocalBox.Centre();
    BoxSize = LocalBox.Max - LocalBox.Min;
    if (Level) Level->UpdateCells(*this);
}

void ModelInstance::UpdateWorldBounds(bool reregister) {
    LocalBox = BoxOf(TransformPoint(CurrentBox.Min, WorldMatrix),
                     TransformPoint(CurrentBox.Max, WorldMatrix));
    Centre = LocalBox.Centre();
    BoxSize = LocalBox.Max - LocalBox.Min;
    if (reregister && Level) Level->UpdateCells(*this);
}

void ModelInstance::SetWorldBounds(const BoundingBox& box, bool reregister) {
    LocalBox = box;
    Centre = LocalBox.Centre();
    BoxSize = LocalBox.Max - LocalBox.Min;
    if (reregister && Level) Level->UpdateCells(*this);
}

void ModelInstance::ExtendBoundsByItemParts(std::span<const FittedPart> parts, bool includeBipod) {
    CurrentBox = BaseBox;
    for (const FittedPart& part : parts) {
        if (!part.Model) continue;
        if (part.Kind == WeaponPartKind::Bipod && !includeBipod) continue;
        int point = part.Model->m_Parent == this ? part.Model->m_ParentPoint : -1;
        if (point < 0)
            point = part.Kind ? FindWeaponPartPoint(*part.Kind) : Point(StandardPoint::Magazine);
        if (point < 0) point = 0;
        if (!NamedPoints || point >= NamedPoints->Count()) continue;
        const Matrix4& at = NamedPoints->Matrices[std::size_t(point)];
        Grow(CurrentBox, TransformPoint(part.Model->CurrentBox.Min, at));
        Grow(CurrentBox, TransformPoint(part.Model->CurrentBox.Max, at));
    }
    BoxSize = CurrentBox.Max - CurrentBox.Min;
}

void ModelInstance::SetDrawFlags(int flags) {
    Visible = flags != 0;
    InCellGrid = (flags & CellGridDrawFlag) != 0;
}

void ModelInstance::CopyStateFrom(const ModelInstance& other) {
    WorldMatrix = other.WorldMatrix;
    if (!other.FinalMatrices.empty() && !FinalMatrices.empty())
        FinalMatrices[0] = other.FinalMatrices[0];
    Visible = other.Visible;
    LocalBox = other.LocalBox;
    Centre = other.Centre;
    BoxSize = other.BoxSize;
}

void ModelInstance::Reset() {
    Detach();
    if (Actor) Actor->CurrentMotion = 0;
    OwnerCharacter = 0;
    OwnerBody = 0;
    ObjectFlags &= ~BodyModelFlag;
    GroundObject = 0;
    m_OwnHooks = nullptr;
    Visible = false;
    Silhouetted = false;
    InCellGrid = false;
    if (Level) Level->UpdateCells(*this);
    CellRect = {};
}

std::optional<RayHit> ModelInstance::IntersectRay(const Vector3& origin, const Vector3& direction) {
    // A skin is posed in world space; the distance along the direction stays the same.
    if (Actor)
        return Actor->IntersectRay(*this, TransformPoint(origin, WorldMatrix),
                                   TransformNormal(direction, WorldMatrix), false);
    return Geometry.IntersectRay(origin, direction);
}

std::optional<RayHit> ModelInstance::IntersectRayNearest(const Vector3& origin,
                                                         const Vector3& direction) {
    if (Actor)
        return Actor->IntersectRay(*this, TransformPoint(origin, WorldMatrix),
                                   TransformNormal(direction, WorldMatrix), true);
    return Geometry.IntersectRay(origin, direction);
}

void ModelInstance::Draw(gfx::Device& device) {
    ModelHooks& hooks = Hooks();
    bool shown = m_Parent ? m_Parent->Visible && Visible : Visible;
    if (!shown || !hooks.IsShown(*this)) return;
    if (Actor) {
        if (RefreshPending) Actor->Refresh();
        RefreshPending = false;
        Actor->Draw(device, *this, CurrentMeshHooks().CameraPosition());
        return;
    }
    RefreshPending = false;
    device.SetTransform(gfx::Transform::World, ToDeviceMatrix(WorldMatrix));
    if (gfx::TextureId highlight = hooks.Highlight(*this)) {
        DrawWithTexture(device, highlight, false);
    } else {
        hooks.SetMaterialOverride(MeshKind);
        MeshNode::Draw(device);
        hooks.SetMaterialOverride(0);
    }
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
}

void ModelInstance::DrawGeometry(gfx::Device& device) {
    if (!Visible) return;
    if (Actor) return Actor->DrawGeometry(device, *this);
    Hooks().SetShadowCasterConstants(device, WorldMatrix);
    MeshNode::DrawGeometry(device);
}

}  // namespace w9
