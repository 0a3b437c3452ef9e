#include "scene/effects/placed_mines.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/math/angles.h"
#include "core/math/colour.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "physics/ground_object.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/explosion.h"
#include "scene/effects/ground_explosives.h"
#include "scene/sky/sky_system.h"

namespace w9 {

namespace {

constexpr Argb MessageRed = MakeArgb(255, 255, 0, 0);
constexpr Argb CountdownGreen = MakeArgb(255, 0, 255, 0);
constexpr float ObjectLift = 0.1f;
// The stakes of a wire trap stand this far into the ground.
constexpr float StakeDepth = 0.05f;
constexpr std::string_view FirstStakeModel = "Items\\Fid.act";
constexpr std::string_view SecondStakeModel = "Items\\GrenadeFid.act";

std::unique_ptr<ActorEntity> StakeAt(std::string_view model, const Vector3& ground, bool shown) {
    auto stake = std::make_unique<ActorEntity>(model, 1, 0, false, false);
    ModelInstance* instance = stake->Model();
    if (!instance) return nullptr;
    instance->SetWorldMatrix(Matrix4::Translation(ground - Vector3{0, StakeDepth, 0}));
    instance->UpdateWorldBounds(true);
    instance->Visible = shown;
    return stake;
}

// The live state of a placed mine; it goes with its object.
class PlacedMine final : public GroundObjectAttachment, public MineSite {
public:
    PlacedMine(GroundObject& object, const MineData& data) : m_Object(object), State(data, *this) {}

    std::vector<MineCharacter> Characters() override {
        std::vector<MineCharacter> out;
        for (Monster* member : CharactersInSideOrder()) {
            if (!member->HasSide() || member->IsDead()) continue;
            MineCharacter who;
            who.Id = member->Id().Value;
            who.Side = member->SideIndex();
            who.Position = member->Position();
            who.Eye = member->GetEyePoint();
            who.Pose = int(member->CurrentPose());
            who.FacesMine = member->IsFacingPoint(State.Pos);
            out.push_back(who);
        }
        return out;
    }
    const LevelGeometry* Geometry() override {
        Level* level = CurrentLevel();
        return level ? &level->Geometry() : nullptr;
    }
    float DetectionTime(const MineCharacter& who) override {
        const Monster* member = FindMonsterById(MonsterId(who.Id), false);
        if (!member) return 1e6f;
        return MineDetectionTime(MineSightOf(*member, m_Object.Position, State));
    }
    void Explode() override {
        EffectWorld* world = CurrentEffectWorld();
        ExplosionSite* site = FindLevelExplosionSite();
        if (world && site) w9::Explode(*world, *site, m_Object.Id(), m_Object.Position);
    }
    void SpotMine(const MineCharacter& who) override {
        if (Monster* member = FindMonsterById(MonsterId(who.Id), false))
            member->NoticeMine(m_Object.Id(), false);
    }
    int SelectedSide() override {
        const Monster* main = MainSelectedCharacter();
        return main ? main->SideIndex() : -1;
    }
    void SetObjectVisible(bool visible) override {
        if (visible)
            m_Object.Show();
        else
            m_Object.Hide();
    }
    void ShowMessage(std::string_view text) override {
        if (ConsoleInfo* log = Installed<ConsoleInfo>::Find()) log->AddLine(text, MessageRed);
    }
    void ShowCountdown(int seconds, const Vector3& at) override {
        SpawnDynamicTextureEffect(std::to_string(seconds) + " s", at, CountdownGreen);
    }
    std::string LocalText(int id) override { return std::string(GetLocalString(id)); }
    void ShowWireTrap(bool shown, bool armed) override {
        SetShown(m_FirstEnd.get(), shown);
        SetShown(m_SecondEnd.get(), shown && armed);
        SetShown(m_GrenadeModel.get(), shown && armed);
    }

    // The first stake at the mine, the second at the wire's end with the grenade hung on it.
    void CreateWireTrapModels() {
        ReleaseWireTrapModels();
        m_FirstEnd = StakeAt(FirstStakeModel, State.Pos, true);
        m_SecondEnd = StakeAt(SecondStakeModel, State.EndPos, false);
        if (!m_SecondEnd || !Grenade || Grenade->Type().ModelName.empty()) return;
        m_GrenadeModel =
            std::make_unique<ActorEntity>(Grenade->Type().ModelName, 1, 0, false, false);
        ModelInstance* grenade = m_GrenadeModel->Model();
        if (!grenade || !m_SecondEnd->Model()->AttachChildAt(grenade, "GRENADE")) {
            m_GrenadeModel.reset();
            return;
        }
        grenade->UpdateFromParent(true);
        grenade->Visible = false;
    }
    void ReleaseWireTrapModels() {
        m_GrenadeModel.reset();
        m_SecondEnd.reset();
        m_FirstEnd.reset();
    }

    GroundObject& m_Object;
    MineState State;
    std::unique_ptr<Item> Grenade;  // what a wire trap fires

private:
    static void SetShown(ActorEntity* model, bool shown) {
        if (model && model->Model()) model->Model()->Visible = shown;
    }

    std::unique_ptr<ActorEntity> m_FirstEnd;
    std::unique_ptr<ActorEntity> m_SecondEnd;
    std::unique_ptr<ActorEntity> m_GrenadeModel;
};

PlacedMine* PlacedMineOf(GroundObject& object) {
    return dynamic_cast<PlacedMine*>(object.Attachment.get());
}

}  // namespace

MineSightInput MineSightOf(const Monster& watcher, const Vector3& at, const MineState& mine) {
    MineSightInput in;
    in.Type = mine.Data().Type;
    in.EyeSight = float(watcher.Skills()[Skill::EYE]);
    in.AimMode = int(watcher.AimMode());
    const Item* held = watcher.ItemInHand();
    if (const Item* scope = held ? held->FindAttachment(AttachmentKind::Scope) : nullptr) {
        const FiringData& sight = scope->Type().Firing;
        in.Collimator = sight.ScopeType == 1;
        in.Scope = !in.Collimator;
        in.ScopeViewAngle = sight.FieldOfView;
        in.ScopeShadowImpact = sight.SightLight;
    }
    if (const SkySystem* sky = CurrentSky()) in.Daylight = sky->Daylight();
    in.SightValue = watcher.HearVisCam[2];
    Vector3 from{watcher.Position().X, at.Y, watcher.Position().Z};
    in.HeadingDeviation = HeadingDeviation(watcher.Orientation(), from, at);
    in.Distance = VectorDistance(from, at);
    in.Exposure = mine.Exposure;
    in.NightVision = watcher.GetNightVisionDevice(false, true) != nullptr;
    in.SkillSapper = mine.SkillSapper;
    return in;
}

GroundObject* PlantMine(std::unique_ptr<Item> item, const Monster* planter, float sapperSkill,
                        const Vector3& position, bool silent) {
    BodyLists* lists = FindBodyLists();
    if (!item || item->Kind() != ItemKind::Mine || !lists) return nullptr;
    MineData data = item->Type().Mine;
    std::string model = item->Type().ModelName;
    std::int32_t controller = item->MineControllerId;
    auto object = std::make_unique<GroundObject>(Vector3{}, model, std::move(item), true);
    auto mine = std::make_unique<PlacedMine>(*object, data);
    PlacedMine& state = *mine;
    object->Attachment = std::move(mine);
    MonsterId owner = planter ? planter->Id() : MonsterId();
    GroundObject& placed = PlaceGroundObject(owner, lists->PlacedCharges, std::move(object),
                                             position + Vector3{0, ObjectLift, 0}, true);
    state.State.Plant(position, sapperSkill, silent);
    state.State.ControllerId = controller;
    return &placed;
}

void PlantAndTriggerMine(std::unique_ptr<Item> item, const Vector3& position) {
    if (GroundObject* object = PlantMine(std::move(item), nullptr, 0, position, false))
        TriggerMine(*object);
}

void TriggerMine(GroundObject& object) {
    PlacedMine* mine = PlacedMineOf(object);
    if (!mine || mine->State.Exploded) return;
    mine->State.Exploded = true;
    mine->ReleaseWireTrapModels();
    // A wire trap fires its grenade where the trap lies.
    EffectWorld* world = CurrentEffectWorld();
    ExplosionSite* site = FindLevelExplosionSite();
    GroundObject* grenade =
        mine->Grenade && world && site
            ? DropItemToGround(MonsterId(), std::move(mine->Grenade), object.Position, true)
            : nullptr;
    if (grenade) {
        w9::Explode(*world, *site, grenade->Id(), grenade->Position);
        grenade->RemoveMark = true;
    } else {
        mine->Explode();
    }
    object.RemoveMark = true;
}

void LayWireTrap(GroundObject& object, const Vector3& end, std::unique_ptr<Item> grenade) {
    PlacedMine* mine = PlacedMineOf(object);
    if (!mine) return;
    mine->State.Stage = MineStage::HalfLaid;
    mine->State.EndPos = end;
    mine->Grenade = std::move(grenade);
    mine->CreateWireTrapModels();
}

void CompleteWireTrap(GroundObject& object, const Vector3& end) {
    PlacedMine* mine = PlacedMineOf(object);
    if (!mine) return;
    mine->State.Stage = MineStage::Armed;
    mine->State.EndPos = end;
    object.Position = end + Vector3{0, ObjectLift, 0};
    object.UpdateWorldMatrix(true);
    mine->CreateWireTrapModels();
}

MineState& AttachPlacedMine(GroundObject& object) {
    auto mine = std::make_unique<PlacedMine>(object, object.GetItem()->Type().Mine);
    MineState& state = mine->State;
    object.Attachment = std::move(mine);
    return state;
}

const Item* WireTrapGrenade(GroundObject& object) {
    PlacedMine* mine = PlacedMineOf(object);
    return mine ? mine->Grenade.get() : nullptr;
}

void RestoreWireTrap(GroundObject& object, std::unique_ptr<Item> grenade) {
    PlacedMine* mine = PlacedMineOf(object);
    if (!mine) return;
    MineState& state = mine->State;
    mine->Grenade = std::move(grenade);
    if (state.Data().Type == MineType::RemoteActing && state.Stage >= MineStage::Arming)
        state.BuildArmRing();
    bool laid = state.Stage == MineStage::HalfLaid || state.Stage == MineStage::Armed;
    if (state.Data().Type != MineType::String || !laid) return;
    mine->CreateWireTrapModels();
    if (state.Stage == MineStage::Armed) mine->ShowWireTrap(true, true);
}

std::unique_ptr<Item> TakeWireTrapGrenade(GroundObject& object) {
    PlacedMine* mine = PlacedMineOf(object);
    return mine ? std::move(mine->Grenade) : nullptr;
}

void LinkMineToController(MineState& mine, Item& controller) {
    MineType type = mine.Data().Type;
    if (type != MineType::Controlled && type != MineType::RemoteActing) return;
    if (controller.Kind() != ItemKind::Other ||
        controller.Type().Subtype != OtherSubtype::MineController)
        return;
    // Controller ids come from the ground-object counter, which every peer keeps alike.
    if (controller.Id == 0) controller.Id = NextGroundObjectId();
    mine.ControllerId = controller.Id;
}

int DetonateLinkedCharges(const Item& controller) {
    BodyLists* lists = FindBodyLists();
    if (!lists || controller.Id == 0) return 0;
    // A blast may add or remove bodies: walk the ids taken beforehand.
    std::vector<std::int32_t> linked;
    for (const auto& body : lists->PlacedCharges.Bodies()) {
        if (body->RemoveMark || !body->IsGroundObject()) continue;
        PlacedMine* mine = PlacedMineOf(static_cast<GroundObject&>(*body));
        if (mine && !mine->State.Exploded && mine->State.ControllerId == controller.Id)
            linked.push_back(body->Id());
    }
    int fired = 0;
    for (std::int32_t id : linked) {
        if (GroundObject* object = FindPlacedMine(id)) {
            TriggerMine(*object);
            ++fired;
        }
    }
    return fired;
}

GroundObject* FindPlacedMine(std::int32_t id) {
    BodyLists* lists = FindBodyLists();
    PhysicsBody* body = lists ? lists->PlacedCharges.FindById(id) : nullptr;
    if (!body || body->RemoveMark || !body->IsGroundObject()) return nullptr;
    auto* object = static_cast<GroundObject*>(body);
    PlacedMine* mine = PlacedMineOf(*object);
    return mine && !mine->State.Exploded ? object : nullptr;
}

MineState* MineStateOf(GroundObject& object) {
    PlacedMine* mine = PlacedMineOf(object);
    return mine ? &mine->State : nullptr;
}

std::unique_ptr<Item> ClearMine(GroundObject& object) {
    PlacedMine* mine = PlacedMineOf(object);
    if (!mine) return nullptr;
    mine->State.Stage = MineStage::Cleared;
    mine->ReleaseWireTrapModels();
    object.Hide();
    object.RemoveMark = true;
    std::unique_ptr<Item> item = object.ReleaseItem();
    if (item) item->MineControllerId = mine->State.ControllerId;
    return item;
}

void StepPlacedMines(float dt) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    // A blast may add or remove bodies: walk the ids taken beforehand.
    std::vector<std::int32_t> ids;
    for (const auto& body : lists->PlacedCharges.Bodies())
        if (!body->RemoveMark) ids.push_back(body->Id());
    for (std::int32_t id : ids) {
        GroundObject* object = FindPlacedMine(id);
        if (!object) continue;
        MineState& state = PlacedMineOf(*object)->State;
        state.Update(dt, CurrentEffectWorld());
        state.Step(dt);
        if (state.Exploded) object->RemoveMark = true;
    }
}

void ForgetCharacterAtMines(std::int32_t character) {
    BodyLists* lists = FindBodyLists();
    if (!lists) return;
    for (const auto& body : lists->PlacedCharges.Bodies())
        if (body->IsGroundObject())
            if (PlacedMine* mine = PlacedMineOf(static_cast<GroundObject&>(*body)))
                mine->State.ForgetCharacter(character);
}

}  // namespace w9
