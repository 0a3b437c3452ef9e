#include "ai/item_scoring.h"

#include <algorithm>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/plans/plan.h"
#include "ai/side_queries.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/sub_plan.h"
#include "control/controller/player_controller.h"
#include "items/container.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "physics/ground_object.h"

namespace w9 {

namespace {

constexpr std::size_t LookedAtItems = 100;
// Items of an inventory walked for rounds; more than any inventory holds.
constexpr std::size_t CarriedItemsWalked = 1024;
constexpr float NoScore = -1000000.0f;
constexpr float ScoreReach = 20.0f;
constexpr float NearestAsked = 0.1f;
constexpr float NearPlayerSq = 144.0f;
constexpr float MovingSpeedSq = 0.2f;
constexpr float GroundGap = 1.2f;
constexpr float ShortWalk = 10.0f;

// The weight of a weapon class for a role, and the role's factor: pistol, SMG, sniper, shotgun,
// rifle, machinegun.
struct RoleWeights {
    float Factor;
    float Classes[6];
};
constexpr RoleWeights NearPointMan{0.5f, {0.5f, 1, 0.2f, 0.7f, 2, 0.3f}};
constexpr RoleWeights FarPointMan{0.5f, {0.2f, 0.7f, 0.5f, 0.3f, 2, 1}};
constexpr RoleWeights Roles[] = {
    {1, {0.2f, 0.5f, 0.3f, 0.7f, 2, 1}},
    {3, {0.2f, 0.5f, 2, 0.3f, 1, 0.7f}},
    {0.5f, {0.2f, 0.5f, 0.7f, 0.3f, 1, 2}},
};

// The clip of a carried item that could feed the weapon: a weapon's own, or a loose clip.
const Item* ClipOf(const Item& item) {
    if (item.Kind() == ItemKind::Weapon) return item.Clip();
    if (item.Kind() == ItemKind::Clip) return &item;
    return nullptr;
}

bool Feeds(const Item& weapon, const Item& item, const Item*& clip) {
    clip = ClipOf(item);
    return clip && clip->GetRounds() > 0 && CanCombineItems(weapon, *clip);
}

// Every item of the pockets, then what the pouches hold.
template <class Visit>
void ForEachCarried(const Monster& character, Visit visit) {
    ItemContainer* inventory = character.Inventory();
    if (!inventory) return;
    for (Item* item : inventory->CollectItems(CarriedItemsWalked))
        if (!visit(*item)) return;
}

Item* FirstCarried(const Monster& character, bool (*wanted)(const Item&)) {
    // The hands are pockets of the inventory.
    for (Item* item : CollectInventoryItems(character, LookedAtItems))
        if (wanted(*item)) return item;
    return nullptr;
}

bool NearLocalSide(const Vector3& point) {
    for (MonsterId id : SideMemberIds(LocalSideIndex()))
        if (Monster* member = FindMonsterById(id, true);
            member && LengthSquared(member->Position() - point) < NearPlayerSq)
            return true;
    return false;
}

// A member of the side's no-weapon group is already on its way to pick the object up.
bool AlreadyFetched(int side, int object) {
    SquadAiState* state = SquadAi();
    SideAiState* sideState = state ? state->Side(side) : nullptr;
    AiGroup* group = sideState ? sideState->Group(sideState->NoWeaponGroup) : nullptr;
    if (!group) return false;
    for (GroupMember& member : group->Members())
        for (const CharacterOrder& order : member.Orders)
            if (order.Type == CharacterOrderType::PickUpGroundObject)
                if (const auto* target = order.DataAs<GroundObjectRef>();
                    target && target->Object == object)
                    return true;
    return false;
}

}  // namespace

float ScoreWeaponForRole(const Item& weapon, int role, bool near) {
    const RoleWeights* weights = nullptr;
    if (role == 0) weights = near ? &NearPointMan : &FarPointMan;
    if (role >= 1 && role <= 3) weights = &Roles[role - 1];
    WeaponClass weaponClass = weapon.Type().Firing.Class;
    if (!weights || !IsFirearmClass(weaponClass)) return 0;
    const FiringData& firing = weapon.Type().Firing;
    return weights->Classes[int(weaponClass) - int(WeaponClass::Pistol)] * weights->Factor *
           (firing.EffectiveRange * firing.RangeCurvature * 0.01f) / 70.0f;
}

int CountCompatibleRounds(const Monster& character, const Item& weapon) {
    if (weapon.Kind() != ItemKind::Weapon) return 0;
    int rounds = 0;
    ForEachCarried(character, [&](const Item& item) {
        const Item* clip = nullptr;
        if (Feeds(weapon, item, clip)) rounds += clip->GetRounds();
        return true;
    });
    return rounds;
}

bool HasCompatibleRounds(const Monster& character, const Item& weapon) {
    if (weapon.Kind() != ItemKind::Weapon) return false;
    bool found = false;
    ForEachCarried(character, [&](const Item& item) {
        const Item* clip = nullptr;
        found = Feeds(weapon, item, clip);
        return !found;
    });
    return found;
}

Item* FindBestAmmoSource(const Monster& character, const Item& weapon) {
    if (weapon.Kind() != ItemKind::Weapon) return nullptr;
    const Item* best = nullptr;
    int bestScore = 0;
    ForEachCarried(character, [&](const Item& item) {
        const Item* clip = nullptr;
        if (!Feeds(weapon, item, clip)) return true;
        int rounds = clip->GetRounds();
        int score = item.Kind() == ItemKind::Clip ? rounds + rounds / 2 : rounds;
        if (!best || score > bestScore) best = &item, bestScore = score;
        return true;
    });
    return const_cast<Item*>(best);
}

Item* FindInHandBayonet(const Monster& character) {
    Item* held = character.ItemInHand();
    if (!held || held->Kind() != ItemKind::Weapon) return nullptr;
    return const_cast<Item*>(held->FindAttachment(AttachmentKind::Bayonet));
}

Item* FindBayonet(const Monster& character) {
    return FirstCarried(character, [](const Item& item) {
        return item.Kind() == ItemKind::Attachment &&
               item.Type().AttachmentKindOf == AttachmentKind::Bayonet;
    });
}

Item* FindLoadedLauncher(const Monster& character) {
    return FirstCarried(character, [](const Item& item) {
        return item.Kind() == ItemKind::Weapon &&
               item.Type().Firing.Class == WeaponClass::Launcher && item.GetRounds() > 0;
    });
}

GroundPick FindBestGroundItem(const Monster& character, GroundItemScore score, const Item* context,
                              int role, float threshold) {
    GroundPick pick;
    BodyLists* lists = FindBodyLists();
    Level* level = CurrentLevel();
    if (!lists || !score) return pick;
    PlayerController* controller = FindPlayerController();
    for (const auto& body : lists->GroundObjects.Bodies()) {
        auto* object = dynamic_cast<GroundObject*>(body.get());
        if (!object || object->RemoveMark || !object->GetItem()) continue;
        float distance = Length(object->Position - character.Position());
        float value = distance >= ScoreReach
                          ? NoScore
                          : score(object->Id(), context, role, std::max(distance, NearestAsked));
        if (value <= threshold) continue;
        if (threshold > 0 && NearLocalSide(object->Position)) continue;
        if (AlreadyFetched(character.SideIndex(), object->Id())) continue;
        if (object->Moving && LengthSquared(object->Velocity) > MovingSpeedSq) continue;
        Vector3 ground =
            controller ? controller->GetGroundPointBelow(object->Position) : object->Position;
        if (std::fabs(ground.Y - object->Position.Y) > GroundGap) continue;
        bool reachable =
            !const_cast<Monster&>(character).PlanMove(ground, int(MoveMode::Walk), true, 0).empty();
        if (!reachable && level)
            reachable = NavEdgeCost(level->Geometry(), character.Position(), ground,
                                    WalkingBox(character)) <= ShortWalk;
        if (!reachable) continue;
        pick = {object->Id(), value, ground};
        threshold = value;
    }
    return pick;
}

namespace {

const Item* GroundItem(int groundObject) {
    BodyLists* lists = FindBodyLists();
    auto* object =
        lists ? dynamic_cast<GroundObject*>(lists->GroundObjects.FindById(groundObject)) : nullptr;
    return object ? object->GetItem() : nullptr;
}

}  // namespace

float ScoreGroundWeapon(int groundObject, const Item*, int role, float distance) {
    const Item* item = GroundItem(groundObject);
    if (!item) return NoScore;
    if (item->Kind() != ItemKind::Weapon)
        return IsScenarioObjectiveItem(*item) ? -NoScore : NoScore;
    float score = ScoreWeaponForRole(*item, role, true);
    if (distance <= 1.5f) return score * 1.1f;
    return distance <= 8 ? score : score / (distance - 7);
}

float ScoreGroundAmmo(int groundObject, const Item* weapon, int, float distance) {
    const Item* item = GroundItem(groundObject);
    if (!item || !weapon || item->Kind() != ItemKind::Clip || item->GetRounds() <= 0 ||
        !CanCombineItems(*weapon, *item))
        return NoScore;
    float score = float(item->GetRounds() + 50);
    return distance > 1.5f ? score / distance : score;
}

bool FindSideMemberWithOrder(int orderType, int side) {
    SquadAiState* state = SquadAi();
    SideAiState* sideState = state ? state->Side(side) : nullptr;
    if (!sideState || !IsComputerSideIndex(side)) return false;
    auto type = CharacterOrderType(orderType);
    for (std::size_t index = 0; index < sideState->Groups.size(); ++index) {
        AiGroup* group = sideState->Group(int(index));
        if (!group) continue;
        if (Plan* plan = group->TopPlan()) {
            if (plan->FindMemberWithOrder(type)) return true;
            continue;
        }
        for (GroupMember& member : group->Members())
            if (FindOrderOfType(member.Orders, type)) return true;
    }
    return false;
}

int ClaimNavRegion(const std::vector<MonsterId>& members, const Plan* routeOwner) {
    ReleaseNavRegion(members);
    Level* level = CurrentLevel();
    SquadAiState* state = SquadAi();
    if (!level || !state) return 0;
    NavGraph& graph = level->Graph();
    for (int region = 1; region <= NavRegionCount; ++region) {
        if (graph.RegionMembers(region) > 0) continue;
        graph.RegionMembers(region) = 0;
        for (MonsterId id : members)
            if (Monster* member = FindMonsterById(id, true)) {
                member->SetLevelRegion(region);
                state->For(id).RouteOwner = routeOwner;
            }
        graph.ResetRegionMarks(region);
        return region;
    }
    return 0;
}

void ReleaseNavRegion(const std::vector<MonsterId>& members) {
    SquadAiState* state = SquadAi();
    for (MonsterId id : members) {
        if (Monster* member = FindMonsterById(id, true)) member->SetLevelRegion(0);
        if (CharacterAi* ai = state ? state->Find(id) : nullptr) ai->RouteOwner = nullptr;
    }
}

RouteOwnerAside::RouteOwnerAside(const Monster& character) : m_Character(character.Id()) {
    SquadAiState* state = SquadAi();
    if (CharacterAi* ai = state ? state->Find(m_Character) : nullptr) {
        m_Owner = ai->RouteOwner;
        ai->RouteOwner = nullptr;
    }
}

RouteOwnerAside::~RouteOwnerAside() {
    if (!m_Owner) return;
    SquadAiState* state = SquadAi();
    if (CharacterAi* ai = state ? state->Find(m_Character) : nullptr) ai->RouteOwner = m_Owner;
}

AvoidingThreats::AvoidingThreats(const Monster& character) : m_Character(character.Id()) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    CharacterAi& ai = state->For(m_Character);
    m_Old = ai.AvoidThreats;
    ai.AvoidThreats = true;
}

AvoidingThreats::~AvoidingThreats() {
    SquadAiState* state = SquadAi();
    if (CharacterAi* ai = state ? state->Find(m_Character) : nullptr) ai->AvoidThreats = m_Old;
}

PassableForPlanner::PassableForPlanner(std::vector<MonsterId> characters) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    m_Added = characters.size();
    state->PlannerPassable.insert(state->PlannerPassable.end(), characters.begin(),
                                  characters.end());
}

PassableForPlanner::~PassableForPlanner() {
    SquadAiState* state = SquadAi();
    if (!state) return;
    std::vector<MonsterId>& marks = state->PlannerPassable;
    marks.resize(marks.size() - std::min(m_Added, marks.size()));
}

bool AvoidsThreats(const Monster& character) {
    SquadAiState* state = SquadAi();
    const CharacterAi* ai = state ? state->Find(character.Id()) : nullptr;
    return ai && ai->AvoidThreats;
}

bool IsPassableForPlanner(const Monster& character) {
    SquadAiState* state = SquadAi();
    if (!state) return false;
    const std::vector<MonsterId>& marks = state->PlannerPassable;
    return std::find(marks.begin(), marks.end(), character.Id()) != marks.end();
}

}  // namespace w9
