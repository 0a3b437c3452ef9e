#include "monster/display/appearance.h"

#include "audio/game_sounds.h"
#include "core/base/installed.h"
#include "core/files/file_checks.h"
#include "core/math/matrix.h"
#include "level/geometry/trace.h"
#include "level/model_hidden.h"
#include "model/actor/actor_type.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

constexpr std::string_view ModelFolder = "monsters\\";
// The object flag of a character's body: traces that take characters meet it.
constexpr int CharacterModelFlag = trace_mode::Characters;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

int LabelSide(int size) {
    int side = 16;
    while (side < size) side *= 2;
    return side;
}

// A picture of the character's by its base name; none for a name that could leave its folder,
// nor for one that the game folder lacks (a soldier of a group has no face of its own).
TextureResource* Picture(std::string_view folder, std::string_view baseName,
                         std::string_view suffix) {
    if (baseName.empty() || !IsSafeResourceName(baseName) || !Installed<TextureCache>::Find())
        return nullptr;
    std::string path(folder);
    path.append(baseName).append(suffix);
    if (!ResourceExists(path)) return nullptr;
    return GetTexture(path);
}

// Down on the ground: lying by choice, knocked out or dead.
bool LiesOnTheGround(const Monster& character) {
    return character.IsDead() || character.IsIncapacitated() ||
           character.CurrentPose() == Pose::Lay;
}

}  // namespace

bool IsSafeResourceName(std::string_view name) {
    if (name.empty()) return true;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() > 1 && name[1] == ':') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string CharacterModelPath(std::string_view modelName) {
    std::string path;
    for (char c : modelName) path.push_back(LowerAscii(c));
    if (!path.starts_with(ModelFolder)) path.insert(0, ModelFolder);
    return path;
}

NameLabelSize NameLabelSizeFor(int textWidth, int textHeight) {
    return {LabelSide(textWidth + 2), LabelSide(textHeight + 2), textWidth + 2, textHeight + 2};
}

MonsterAppearance::MonsterAppearance() = default;
MonsterAppearance::~MonsterAppearance() = default;

void MonsterAppearance::SetName(std::string_view name, bool keepLabel) {
    if (name != m_Name) m_Name = name;
    if (!keepLabel) UpdateNameLabel();
}

void MonsterAppearance::SayPhrase(std::string_view key) {
    const Monster& self = SelfOf(*this);
    if (!self.IsIncapacitated()) w9::SayPhrase(key, self.Id().Value);
}

bool MonsterAppearance::SetIniName(std::string_view name) {
    if (!IsSafeResourceName(name)) return false;
    m_IniName = name;
    return true;
}

void MonsterAppearance::SetFacePictures(const TextureResource* face,
                                        const TextureResource* disabled,
                                        const TextureResource* large) {
    m_Face = face;
    m_FaceDisabled = disabled;
    m_LargeFace = large;
    m_FaceMapName.clear();
}

void MonsterAppearance::LoadFacePictures(std::string_view baseName) {
    if (!IsSafeResourceName(baseName)) return;
    m_FaceMapName = baseName;
    m_Face = Picture("bmp\\HUD\\Faces\\", baseName, ".w9b");
    m_FaceDisabled = Picture("bmp\\HUD\\Faces\\", baseName, "_Disabled.w9b");
}

// The first figure given stays: a later one does not replace it.
void MonsterAppearance::LoadDummyPictures(std::string_view baseName) {
    if (!m_Dummy) m_Dummy = Picture("bmp\\hud\\Dummies\\", baseName, ".w9b");
}

void MonsterAppearance::LoadLargeFace(std::string_view baseName) {
    m_LargeFace = Picture("bmp\\HUD\\LargeFaces\\", baseName, "_big.w9b");
}

void MonsterAppearance::LoadCorpsePicture() {
    std::string path = "bmp\\hud\\" + m_ModelName + "_Corpse.w9b";
    if (IsSafeResourceName(m_ModelName) && ResourceExists(path))
        m_Corpse = Picture("bmp\\hud\\", m_ModelName, "_Corpse.w9b");
}

int MonsterAppearance::GetSex() const {
    const ModelInstance* model = Model();
    if (model && model->Actor) m_DefaultSex = model->Actor->Type().Woman ? 1 : 0;
    return m_DefaultSex;
}

ModelInstance* MonsterAppearance::Model() const { return m_Body ? m_Body->Model() : nullptr; }
ModelInstance* MonsterAppearance::HandModel() const { return m_Hands ? m_Hands->Model() : nullptr; }

Vector3 MonsterAppearance::ModelBoxCentre() const {
    // The box in the world, which a body on the ground has from its bones.
    if (const ModelInstance* model = Model()) return model->LocalBox.Centre();
    const Monster& self = SelfOf(*this);
    return self.Position() + self.CollisionBox().Centre();
}

float MonsterAppearance::HeadHeight() const {
    const Monster& self = SelfOf(*this);
    Matrix4 point;
    if (const ModelInstance* model = Model();
        model && model->GetPointMatrix(model->Point(StandardPoint::Head), point))
        return point.Translation().Y;
    return self.Position().Y + self.CollisionBox().Max.Y;
}

bool MonsterAppearance::LoadModel() {
    if (m_ModelName.empty() || !IsSafeResourceName(m_ModelName)) return false;
    // The body stands in the level's cell grid, where shots and picking find it.
    m_Body = std::make_unique<ActorEntity>(m_ModelName, CellGridDrawFlag, CharacterModelFlag, true,
                                           false);
    if (!m_Body->Model()) {
        m_Body.reset();
        return false;
    }
    return true;
}

void MonsterAppearance::ReplaceModel(std::string_view modelFile) {
    bool visible = Model() && Model()->Visible;
    m_Body.reset();
    m_ModelName = modelFile;
    if (LoadModel()) PlaceModel(visible);
}

void MonsterAppearance::PlaceModel(bool visible) {
    ModelInstance* model = Model();
    if (!model) return;
    const Monster& self = SelfOf(*this);
    // The drawing asks the model's character whether the player may see it.
    model->OwnerCharacter = OwnerCharacterTag(self.Id());
    // A heading turns from +z toward -x; the rotation of the maths library turns the other way.
    model->SetWorldMatrix(Matrix4::RotationY(-self.Heading()) *
                          Matrix4::Translation(self.Position()));
    // The mesh's own box is the standing body's. A body on the ground, living or dead, lies out of
    // it, below it on a slope, and leaves it empty above; shots and the view find the body by the
    // box, so it takes the box of its bones instead.
    const std::optional<BoundingBox>& body = self.BodyBox();
    if (body && LiesOnTheGround(self)) {
        BoundingBox world;
        world.Set(body->Min + self.Position(), body->Max + self.Position());
        model->SetWorldBounds(world, true);
    } else {
        model->UpdateWorldBounds(true);
    }
    if (visible != model->Visible) visible ? m_Body->Show() : (void)m_Body->Hide();
    if (ModelInstance* hands = HandModel()) {
        hands->Visible = model->Visible;
        hands->UpdateFromParent(true);
    }
}

void MonsterAppearance::ReleaseBodyModel() {
    m_Carried.reset();
    m_CarriedItem = nullptr;
    m_Body.reset();
}
void MonsterAppearance::ReleaseHandModel() { m_Hands.reset(); }

}  // namespace w9
