#include "ai/orders/character_order.h"

#include "ai/ai_frame.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/attack_character_order.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/orders/idle_watch_order.h"
#include "ai/orders/pose_orders.h"
#include "ai/orders/step_out_order.h"
#include "ai/squad_ai_state.h"
#include "ai/weapon_review.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/orders/order_trial.h"

namespace w9 {

namespace {

constexpr const char* OrderKeyword = "PP";

OrderCallbacks CallbacksOfPart(CharacterOrderType type) {
    using T = CharacterOrderType;
    switch (type) {
        case T::ApproachCharacter:
        case T::ChaseCharacter:
        case T::StepFacingCharacter:
        case T::StepToPoint:
        case T::PickUpGroundObject:
        case T::LeaveSector: return ApproachOrderCallbacks(type);
        case T::GoToPoint:
        case T::GoToPointFreely:
        case T::MoveNearPoint:
        case T::WalkStraightTo:
        case T::GoToPointCautiously:
        case T::GoToPointOrPlace:
        case T::RunToPoint: return GoToOrderCallbacks(type);
        case T::CautiousAlias26: return GoToOrderCallbacks(T::GoToPointCautiously);
        case T::ChangePose:
        case T::WaitStoredTime:
        case T::HoldWhileTargeted:
        case T::SearchGroundAndWait:
        case T::TakeCover:
        case T::TimeLimit:
        case T::LockPose: return PoseOrderCallbacks(type);
        case T::AimAtPoint:
        case T::WatchPoint: return AimOrderCallbacks(type);
        case T::GrenadeAtGroup:
        case T::SweepFireAtGroup:
        case T::FireAlongLine:
        case T::LauncherShotAtPoint:
        case T::ThrowAtPoint: return GroupFireOrderCallbacks(type);
        case T::AttackCharacter: return AttackCharacterCallbacks();
        case T::StepOutToFire: return StepOutOrderCallbacks();
        case T::IdleWatch: return IdleWatchCallbacks();
        case T::Unused10: break;
    }
    return {};
}

}  // namespace

CharacterOrder::CharacterOrder(CharacterOrderType type, const Vector3& position, OrderData data)
    : Type(type), Position(position), Data(std::move(data)), Callbacks(CallbacksForType(type)) {}

std::int32_t CharacterOrder::Number() const {
    const std::int32_t* number = DataAs<std::int32_t>();
    return number ? *number : 0;
}

Monster* CharacterOrder::DataCharacter() const {
    const MonsterId* id = DataAs<MonsterId>();
    return id ? FindMonsterById(*id, true) : nullptr;
}

OrderCallbacks CallbacksForType(CharacterOrderType type) {
    OrderCallbacks callbacks = CallbacksOfPart(type);
    if (!callbacks.Save) callbacks.Save = SaveNumberData;
    if (!callbacks.Load) callbacks.Load = LoadNumberData;
    return callbacks;
}

CharacterOrder& PushOrder(OrderList& list, CharacterOrderType type, const Vector3& position,
                          OrderData data) {
    list.emplace_front(type, position, std::move(data));
    return list.front();
}

bool RunOrders(Monster& character, OrderList& list, int flag, Random& random) {
    if (character.HasActions()) {
        if (list.empty() || list.front().Type != CharacterOrderType::TimeLimit ||
            list.front().Number() == 0)
            return false;
    } else {
        CharacterAi& ai = AiOf(character);
        if (ai.OrderTimer > 0) {
            ai.OrderTimer -= AiGameStep();
        } else {
            ReviewCharacterWeapons(character, list);
            return true;
        }
    }
    while (!list.empty()) {
        // An update may put orders in front of its own; the one that ended is the one removed.
        auto head = list.begin();
        if (head->Callbacks.Update && head->Callbacks.Update(character, *head, flag, random))
            return true;
        list.erase(head);
    }
    return false;
}

bool RunOrders(Monster& character, OrderList& list, int flag) {
    return RunOrders(character, list, flag, GameRandom());
}

bool PollOrders(Monster& character, OrderList& list, Random& random) {
    for (CharacterOrder& order : list)
        if (order.Callbacks.Update && order.Callbacks.Update(character, order, 0, random))
            return true;
    return false;
}

float TrialFinishTime(Monster& character, const OrderList& orders) {
    float queued = character.GetQueuedDuration();
    // The orders run on a copy, with a copy of the game's generator, on the character set aside.
    OrderList copy = orders;
    Random random = GameRandom();
    OrderTrial trial(character, OrderTrialKind::Estimate);
    for (CharacterOrder& order : copy)
        if (order.Callbacks.Update) order.Callbacks.Update(character, order, 0, random);
    return queued + character.GetQueuedDuration();
}

bool HasOrderOfType(const OrderList& list, CharacterOrderType type) {
    for (const CharacterOrder& order : list)
        if (order.Type == type) return true;
    return false;
}

CharacterOrder* FindOrderOfType(OrderList& list, CharacterOrderType type) {
    for (CharacterOrder& order : list)
        if (order.Type == type) return &order;
    return nullptr;
}

void SaveOrder(TextStream& stream, const CharacterOrder& order) {
    stream.WriteKeyword(OrderKeyword, true);
    stream.WriteInt(int(order.Type));
    stream.WriteVector3(order.Position);
    order.Callbacks.Save(stream, order.Data);
}

void SaveOrderList(TextStream& stream, const OrderList& list) {
    for (const CharacterOrder& order : list) SaveOrder(stream, order);
}

OrderList LoadOrderList(TextReader& reader) {
    OrderList list;
    while (reader.TestKeyword(OrderKeyword, false)) {
        reader.SkipKeyword(OrderKeyword);
        CharacterOrder& order = list.emplace_back();
        int type = reader.GetInt();
        order.Position = reader.GetVector3();
        // A number that names no type keeps the plain behaviour: it ends on its first run.
        order.Type = CharacterOrderType(type);
        bool known = type >= 0 && type < CharacterOrderTypeCount;
        order.Callbacks =
            known ? CallbacksForType(order.Type) : CallbacksForType(CharacterOrderType::Unused10);
        order.Data = order.Callbacks.Load(reader);
    }
    return list;
}

void SaveNumberData(TextStream& stream, const OrderData& data) {
    const std::int32_t* number = std::get_if<std::int32_t>(&data);
    stream.WriteInt(number ? *number : 0);
}

OrderData LoadNumberData(TextReader& reader) { return std::int32_t(reader.GetInt()); }

void SaveCharacterData(TextStream& stream, const OrderData& data) {
    const MonsterId* id = std::get_if<MonsterId>(&data);
    WriteMonsterRef(stream, id ? *id : MonsterId{});
}

OrderData LoadCharacterData(TextReader& reader) {
    Monster* character = ReadMonsterRef(reader);
    if (!character) return std::monostate{};
    return character->Id();
}

}  // namespace w9
