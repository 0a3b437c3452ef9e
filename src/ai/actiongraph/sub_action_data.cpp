#include "ai/actiongraph/sub_action_data.h"

namespace w9 {

std::unique_ptr<ActionGraphEvent> ActionGraphEvent::Make(ActionGraphEventType type) {
    auto event = std::make_unique<ActionGraphEvent>();
    event->Euid = NextEventEuid()++;
    event->Type = type;
    event->Priority = ActionGraphEventPriority(type);
    return event;
}

std::int32_t& NextEventEuid() {
    static std::int32_t next = 0;
    return next;
}

SAEventData::SAEventData(const SAEventData& other)
    : HandledEvent(other.HandledEvent ? std::make_unique<ActionGraphEvent>(*other.HandledEvent)
                                      : nullptr),
      FailedAction(other.FailedAction),
      FailedSubAction(other.FailedSubAction),
      PausedActions(other.PausedActions),
      Exception(other.Exception) {}

SAEventData& SAEventData::operator=(const SAEventData& other) {
    if (this != &other) *this = SAEventData(other);
    return *this;
}

SubActionKind KindOf(const SubActionData& data) {
    struct {
        SubActionKind operator()(const std::monostate&) const { return SubActionKind::Primitive; }
        SubActionKind operator()(const SASimpleData&) const { return SubActionKind::Simple; }
        SubActionKind operator()(const SAGoData&) const { return SubActionKind::Go; }
        SubActionKind operator()(const SAAimData&) const { return SubActionKind::Aim; }
        SubActionKind operator()(const SAPrimitiveData&) const { return SubActionKind::Primitive; }
        SubActionKind operator()(const SAFireData&) const { return SubActionKind::Fire; }
        SubActionKind operator()(const SAFollowData&) const { return SubActionKind::Follow; }
        SubActionKind operator()(const SAEventData&) const { return SubActionKind::Event; }
        SubActionKind operator()(const SAEndOfSubActionData&) const {
            return SubActionKind::EndOfSubAction;
        }
        SubActionKind operator()(const SAGetEnemyData&) const { return SubActionKind::GetEnemy; }
        SubActionKind operator()(const SALookAroundData&) const {
            return SubActionKind::LookAround;
        }
    } kind;
    return std::visit(kind, data);
}

bool IsSet(const SubActionData& data) {
    struct {
        bool operator()(const std::monostate&) const { return false; }
        bool operator()(const SASimpleData& d) const { return d.Options != -1; }
        bool operator()(const SAGoData& d) const { return !d.Actions.empty(); }
        bool operator()(const SAAimData&) const { return true; }
        bool operator()(const SAPrimitiveData&) const { return false; }
        bool operator()(const SAFireData& d) const { return d.Target || d.Start != Vector3{}; }
        bool operator()(const SAFollowData& d) const { return d.Followed.IsValid(); }
        bool operator()(const SAEventData& d) const { return d.FailedAction || d.FailedSubAction; }
        bool operator()(const SAEndOfSubActionData& d) const { return d.SubActionLink; }
        bool operator()(const SAGetEnemyData&) const { return true; }
        bool operator()(const SALookAroundData&) const { return true; }
    } set;
    return std::visit(set, data);
}

void ResetData(SubActionData& data) {
    std::visit([](auto& d) { d = std::remove_reference_t<decltype(d)>{}; }, data);
}

}  // namespace w9
