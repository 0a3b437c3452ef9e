#include "menus/lineup_view.h"

#include <numbers>
#include <optional>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "menus/glow_effect.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/files/character_loading.h"
#include "monster/files/inventory_file.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "render/textures/texture_cache.h"
#include "scene/materials/shader_materials.h"

namespace w9 {

namespace {

constexpr std::string_view RoomModel = "SelectCharHUD\\small_new.act";
constexpr std::string_view FestiveRoomModel = "SelectCharHUD\\small_new_christmas.act";
constexpr float NearPlane = 0.1f;
constexpr float FarPlane = 400.0f;
// The room is built at twice the size of the people.
constexpr float RoomScale = 0.5f;
constexpr float FullBody = 100;
// The room glows by itself, but the candidates' clothes would stand almost black in its two
// lights alone: they get the warm ambient of a lit room, as they would of the sky outside.
constexpr gfx::Color FigureAmbient = 0xFF7A6E5Eu;
constexpr int GlowAlpha = 100;

// A candidate's parts show by what it wears, which the game's own hooks cannot tell: they find
// characters by id, and the candidates are not in the level. The rest is answered as for any
// model.
class DressedFigureHooks final : public ModelHooks {
public:
    explicit DressedFigureHooks(const Monster& figure) : m_Figure(figure) {}

    bool IsShown(const ModelInstance& instance) override {
        return CurrentModelHooks().IsShown(instance);
    }
    gfx::TextureId Highlight(const ModelInstance& instance) override {
        return CurrentModelHooks().Highlight(instance);
    }
    void SetMaterialOverride(int meshKind) override {
        CurrentModelHooks().SetMaterialOverride(meshKind);
    }
    void SetShadowCasterConstants(gfx::Device& device, const Matrix4& world) override {
        CurrentModelHooks().SetShadowCasterConstants(device, world);
    }
    int ShadowDetail() override { return CurrentModelHooks().ShadowDetail(); }
    bool ShowsEquipment(const ModelInstance&, int kind, int subKind) override {
        return ShowsEquipmentOf(m_Figure, kind, subKind);
    }
    int BodyVariant(const ModelInstance& model) override {
        return CurrentModelHooks().BodyVariant(model);
    }
    bool MainViewShown() override { return CurrentModelHooks().MainViewShown(); }
    void ModelLoading() override { CurrentModelHooks().ModelLoading(); }

private:
    const Monster& m_Figure;
};

void DrawFigure(gfx::Device& device, Monster& figure) {
    if (ModelInstance* body = figure.Model()) body->Draw(device);
    if (ModelInstance* hands = figure.HandModel()) hands->Draw(device);
}

// The point of the room under a point of the picture, at a depth of 0 (the near plane) to 1.
Vector3 Unproject(float targetX, float targetY, float depth, const Matrix4& inverseViewProjection) {
    Vector3 clip{2 * targetX / CharacterLineupView::TargetWidth - 1,
                 1 - 2 * targetY / CharacterLineupView::TargetHeight, depth};
    return TransformCoord(clip, inverseViewProjection);
}

}  // namespace

CharacterLineupView::CharacterLineupView(bool festive) {
    TextureCache* cache = Installed<TextureCache>::Find();
    if (!cache) return;
    gfx::TextureDesc desc;
    desc.Width = TargetWidth;
    desc.Height = TargetHeight;
    desc.Usage = gfx::TextureUsage::RenderTarget;
    desc.DepthBuffer = true;
    m_Target = cache->Device().CreateTexture(desc);
    if (!m_Target) {
        LogMessage(LogLevel::Note, "line-up: the device could not make its picture");
        return;
    }
    m_Picture = cache->WrapTexture(m_Target);
    m_Glow =
        std::make_unique<GlowEffect>(cache->Device(), TargetWidth, TargetHeight, GlowSmallWidth);
    // A game folder without the room shows the candidates before the evening alone.
    std::string_view room = festive ? FestiveRoomModel : RoomModel;
    if (ModelFileExists(room)) m_Room = std::make_unique<ActorEntity>(room, 0, 0, false, false);
    if (ModelInstance* model = m_Room ? m_Room->Model() : nullptr) {
        model->SetWorldMatrix(Matrix4::Scaling({RoomScale, RoomScale, RoomScale}));
    }
}

CharacterLineupView::~CharacterLineupView() {
    for (auto& candidate : m_Candidates) candidate.reset();
    m_Picture.reset();
    m_Glow.reset();
    if (TextureCache* cache = Installed<TextureCache>::Find(); cache && m_Target) {
        cache->Device().Destroy(m_Target);
    }
    m_Room.reset();
}

Vector3 CharacterLineupView::RowPlace(int index) {
    return {static_cast<float>(index) - 2.5f, 0, 0.5f};
}

Vector3 CharacterLineupView::FrontSpot(int index) {
    return {(static_cast<float>(index) - 2.5f) * 0.7f, 0, 1.5f};
}

Vector3 CharacterLineupView::Eye(float distance) { return {0, LookAtHeight + 1, distance}; }

Matrix4 CharacterLineupView::View(float distance) {
    return Matrix4::LookAtLH(Eye(distance), {0, LookAtHeight, 0}, {0, 1, 0});
}

Matrix4 CharacterLineupView::Projection() {
    return Matrix4::PerspectiveFovLH(std::numbers::pi_v<float> / 4,
                                     static_cast<float>(TargetWidth) / TargetHeight, NearPlane,
                                     FarPlane);
}

void CharacterLineupView::CreateCandidate(int index, std::string_view actorFile, TextReader& kits) {
    if (index < 0 || index >= CandidateCount) return;
    // A record without a figure (no candidates' file) stands nobody there; its kit is passed.
    if (actorFile.empty()) return SkipInventory(kits);
    // The candidates borrow the next character id and give it back: they use up none.
    MonsterRegistry* registry = Characters();
    MonsterId id = registry ? registry->NextId() : MonsterId{0};
    Vector3 place = RowPlace(index);
    auto candidate = std::make_unique<Monster>(id, place, actorFile, false);
    candidate->SetOrientationFromVector(FrontSpot(index) - place);
    MonsterBody& body = candidate->Body();
    body.Health = body.MaxHealth = FullBody;
    body.Energy = body.MaxEnergy = FullBody;
    body.ChangeEnergy(FullBody);
    LoadInventory(*candidate, kits);
    candidate->PlaceModel(true);
    candidate->PlayAnimation(Anim::IdleStand);
    candidate->UpdateAnimation(0, 0, true);
    if (ModelInstance* hands = candidate->HandModel()) hands->UpdateFromParent(true);
    m_Candidates[index] = std::move(candidate);
    m_Dress[index] = std::make_unique<DressedFigureHooks>(*m_Candidates[index]);
    Dress(index);
}

void CharacterLineupView::Dress(int index) {
    Monster* candidate = m_Candidates[index].get();
    if (!candidate) return;
    for (ModelInstance* model : {candidate->Model(), candidate->HandModel()}) {
        if (model) model->SetOwnHooks(m_Dress[index].get());
    }
}

Monster* CharacterLineupView::Candidate(int index) const {
    return index >= 0 && index < CandidateCount ? m_Candidates[index].get() : nullptr;
}

void CharacterLineupView::QueueWalk(Monster& candidate, const Vector3& to, int animation) {
    ActionNode walk{action::Move{animation, 0, {}}, candidate.Position(), to, 0};
    candidate.SetActionDuration(walk);
    candidate.CancelActions(CancelScope::KeepUncancellable);
    candidate.Actions().push_front(std::move(walk));
}

bool CharacterLineupView::SelectCandidate(int index) {
    if (index < -1 || index >= CandidateCount || index == m_Chosen) return false;
    Monster* next = Candidate(index);
    if (next && next->HasActions()) return false;
    if (Monster* previous = Candidate(m_Chosen)) {
        // Back into the row, facing forward all the way.
        Vector3 row{(static_cast<float>(m_Chosen) - 2.5f) * 1.0f, 0, 0.5f};
        QueueWalk(*previous, row,
                  ChooseAnimationForPose(MotionMove, MoveMode::BackStep, Pose::Stand));
    }
    m_Chosen = index;
    if (next) {
        QueueWalk(*next, FrontSpot(index),
                  ChooseAnimationForPose(MotionMove, MoveMode::Walk, Pose::Stand));
    }
    return true;
}

void CharacterLineupView::MoveCamera(float delta) {
    float distance = m_Distance - 0.1f * delta;
    if (distance >= NearestDistance && distance <= FarthestDistance) m_Distance = distance;
}

void CharacterLineupView::StepCandidates(float frameTime) {
    for (int i = 0; i < CandidateCount; ++i) {
        Monster* candidate = m_Candidates[i].get();
        if (!candidate) continue;
        const ActionNode* head = candidate->Head();
        if (i != m_Chosen && (!head || head->Is(ActionKind::Wait))) {
            candidate->PlayAnimation(Anim::IdleStand);
        }
        float slice = candidate->RunQueue(frameTime);
        candidate->FreeRemovedActions();
        candidate->UpdateAnimation(slice >= 0 ? slice : frameTime, frameTime);
        // They stand on the room's floor, whatever ground a level left loaded would give.
        Vector3 at = candidate->Position();
        if (at.Y != 0) candidate->SetPosition({at.X, 0, at.Z});
        candidate->PlaceModel(true);
    }
}

void CharacterLineupView::Draw(float frameTime, const ScreenRect& area, float pointerX,
                               float pointerY) {
    StepCandidates(frameTime);
    Render(area, pointerX, pointerY);
}

void CharacterLineupView::Render(const ScreenRect& area, float pointerX, float pointerY) {
    TextureCache* cache = Installed<TextureCache>::Find();
    if (!cache || !m_Target || !m_Picture) return;
    gfx::Device& device = cache->Device();
    gfx::TextureId kept = device.RenderTarget();
    // The room's lights, ambient and views must not reach the game's own drawing.
    gfx::StateBlock saved = device.CaptureState(gfx::StateMask::All());
    device.SetRenderTarget(m_Target, true);
    device.BeginScene();
    // Left clear, so that the evening outside shows through the window.
    device.Clear(gfx::ClearFlags::All, 0, 1.0f, 0);
    Matrix4 view = View(m_Distance);
    Matrix4 projection = Projection();
    Vector3 eye = Eye(m_Distance);
    device.SetTransform(gfx::Transform::View, ToDeviceMatrix(view));
    device.SetTransform(gfx::Transform::Projection, ToDeviceMatrix(projection));
    device.Enable(gfx::State::Lighting, true);
    device.SetState(gfx::State::Ambient, gfx::Color{0});
    gfx::Light lamp;
    lamp.Type = gfx::LightType::Point;
    lamp.Position = {0, LookAtHeight, 0.5f};
    lamp.Diffuse = {0.8f, 0.8f, 1.0f, 0};
    lamp.Range = 50;
    lamp.Falloff = 1;
    lamp.Attenuation0 = lamp.Attenuation1 = lamp.Attenuation2 = 0.2f;
    device.SetLight(0, lamp);
    device.EnableLight(0, true);
    gfx::Light spot;
    spot.Type = gfx::LightType::Spot;
    spot.Position = {eye.X, eye.Y, eye.Z};
    // The spot follows the pointer: it aims at the point of the near plane under it.
    float width = area.X1 - area.X0, height = area.Y1 - area.Y0;
    float targetX = width > 0 ? (pointerX - area.X0) * TargetWidth / width : 0;
    float targetY = height > 0 ? (pointerY - area.Y0) * TargetHeight / height : 0;
    Vector3 towards = Unproject(targetX, targetY, 0, Inverse(view * projection)) - eye;
    spot.Direction = {towards.X, towards.Y, towards.Z};
    spot.Diffuse = {0.9f, 0.9f, 1.0f, 0};
    spot.Range = 100;
    spot.Falloff = 1;
    spot.Attenuation0 = 1;
    spot.Theta = 0.2f;
    spot.Phi = 0.3f;
    device.SetLight(1, spot);
    device.EnableLight(1, true);
    device.SetState(gfx::State::Ambient, FigureAmbient);
    for (auto& candidate : m_Candidates) {
        if (candidate) DrawFigure(device, *candidate);
    }
    device.SetState(gfx::State::Ambient, gfx::Color{0});
    if (ModelInstance* room = m_Room ? m_Room->Model() : nullptr) {
        device.Enable(gfx::State::AlphaTest, true);
        device.SetState(gfx::State::AlphaRef, 255u);
        room->Draw(device);
        device.Enable(gfx::State::AlphaTest, false);
    }
    device.SetTexture(0, {});
    device.SetTexture(1, {});
    device.Enable(gfx::State::Fog, false);
    // The empty parts of the room glow softly over the edges of what stands before them.
    if (m_Glow) {
        m_Glow->Configure(false, GlowWeights, GlowEffect::Mode::Add, GlowAlpha);
        m_Glow->BeginSource();
        m_Glow->DisableFog();
        m_Glow->DrawMask();
        m_Glow->Apply();
    }
    device.EnableLight(1, false);
    device.EndScene();
    device.SetRenderTarget(kept, true);
    device.Apply(saved);
}

bool CharacterLineupView::ScreenPoint(const Vector3& point, const ScreenRect& area, float& x,
                                      float& y) const {
    Vector4 clip = Transform({point.X, point.Y, point.Z, 1}, View(m_Distance) * Projection());
    if (clip.W < NearPlane) return false;
    x = area.X0 + (clip.X / clip.W + 1) * 0.5f * (area.X1 - area.X0);
    y = area.Y0 + (1 - clip.Y / clip.W) * 0.5f * (area.Y1 - area.Y0);
    return true;
}

int CharacterLineupView::CandidateAt(float x, float y, const ScreenRect& area) const {
    float width = area.X1 - area.X0, height = area.Y1 - area.Y0;
    if (width <= 0 || height <= 0 || !area.Contains(x, y)) return -1;
    float targetX = (x - area.X0) * TargetWidth / width;
    float targetY = (y - area.Y0) * TargetHeight / height;
    Matrix4 inverse = Inverse(View(m_Distance) * Projection());
    Vector3 from = Unproject(targetX, targetY, 0, inverse);
    Vector3 direction = Unproject(targetX, targetY, 1, inverse) - from;
    int found = -1;
    std::optional<float> nearest;
    for (int i = 0; i < CandidateCount; ++i) {
        Monster* candidate = m_Candidates[i].get();
        ModelInstance* body = candidate ? candidate->Model() : nullptr;
        if (!body) continue;
        std::optional<RayHit> hit;
        for (ModelInstance* part : {body, candidate->HandModel()}) {
            if (!part) continue;
            // Rays go into the model's own space; lengths along the ray are kept in proportion.
            Matrix4 toModel = Inverse(part->WorldMatrix);
            std::optional<RayHit> partHit = part->IntersectRayNearest(
                TransformPoint(from, toModel), TransformNormal(direction, toModel));
            if (partHit && (!hit || partHit->Distance < hit->Distance)) hit = partHit;
        }
        if (hit && (!nearest || hit->Distance < *nearest)) {
            nearest = hit->Distance;
            found = i;
        }
    }
    return found;
}

}  // namespace w9
