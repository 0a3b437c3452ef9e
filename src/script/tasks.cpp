// Timed tasks, quest events and remembered random choices: freezing conditions and bodies at
// creation, counting ticks of the ten units, matching posted events and firing.
#include <algorithm>
#include <cstdlib>

#include "core/files/game_path.h"
#include "script/engine_scopes.h"
#include "script/script_engine.h"

namespace w9 {

namespace {

constexpr int NoMatchByte = 255;

// The unit a timer text names: the digit after T, 1 to 9; anything else is unit 0.
std::size_t TimerUnit(std::string_view text) {
    if (text.size() >= 2 && text[1] >= '1' && text[1] <= '9') {
        return static_cast<std::size_t>(text[1] - '0');
    }
    return 0;
}

bool IsTimerText(const ScriptNode* node) {
    return node && node->HasText && !node->Text.empty() && node->Text.front() == 'T';
}

// Subtracts the units; whether some counter is still above 0. A counter that reached 0 in a
// unit that ticked stays due: it is set to 1 again.
bool StepCounters(TickCounts& counters, const TickCounts& units) {
    bool pending = false;
    for (std::size_t i = 0; i < TickUnitCount; ++i) {
        counters[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(counters[i]) -
                                                static_cast<std::uint32_t>(units[i]));
        if (counters[i] > 0) pending = true;
    }
    for (std::size_t i = 0; i < TickUnitCount; ++i) {
        if (counters[i] == 0 && units[i] > 0) counters[i] = 1;
    }
    return pending;
}

bool PassesQuickFilter(const ScriptNode& condition, const std::string* event) {
    if (!event || !condition.Is(NodeKind::EventMatch) || !condition.HasText) return true;
    int hash = ScriptEventHash(event);
    int low = condition.Value & 0xFF;
    int second = (condition.Value >> 8) & 0xFF;
    return hash == low || hash == second || low == NoMatchByte || second == NoMatchByte;
}

void Unlink(std::vector<std::shared_ptr<ScriptTask>>& list, const ScriptTask* task) {
    auto found = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<ScriptTask>& t) {
        return t.get() == task;
    });
    if (found != list.end()) list.erase(found);
}

bool IsLinked(const std::vector<std::shared_ptr<ScriptTask>>& list, const ScriptTask* task) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::shared_ptr<ScriptTask>& t) { return t.get() == task; });
}

}  // namespace

int ScriptEventHash(const std::string* text) {
    if (!text) return NoMatchByte;
    if (text->empty()) return 0;
    std::uint32_t h = static_cast<std::uint32_t>(
        static_cast<std::int32_t>(static_cast<signed char>(text->front())));
    for (char c : *text) {
        h = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))) +
            3u * h;
    }
    return static_cast<int>(h % 255u);
}

std::string NormaliseEventText(std::string_view text) {
    std::string result;
    if (!text.empty() && text.front() == '"') {
        std::size_t quotes = text.find_first_not_of('"');
        if (quotes == std::string_view::npos) quotes = text.size();
        std::size_t extra = quotes - 1;
        std::string_view rest = text.substr(extra);
        result = rest.substr(0, rest.size() > extra ? rest.size() - extra : 0);
    } else {
        result.reserve(text.size() + 2);
        result += '"';
        result += text;
        result += '"';
    }
    if (result.size() > ScriptEngine::MaxEventTextLength) {
        result.resize(ScriptEngine::MaxEventTextLength);
    }
    return FoldCase(result);
}

void ScriptEngine::Freeze(std::vector<ScriptNode>& chain, std::size_t from) {
    for (std::size_t i = from; i < chain.size(); ++i) {
        bool stop = false;
        FreezeNode(chain[i], stop);
        if (stop) return;
    }
}

void ScriptEngine::FreezeNode(ScriptNode& node, bool& stop) {
    auto toConstant = [&](ScriptNode& expression) {
        Calculate(&expression);
        expression = m_Result.IsText() ? ScriptNode(NodeKind::TextConstant, 0, m_Result.AsText())
                                       : ScriptNode(NodeKind::IntConstant, m_Result.AsInt());
    };
    auto freezeArguments = [&] {
        if (ScriptNode* arguments = node.Child(0)) {
            for (ScriptNode& argument : arguments->Children) toConstant(argument);
        }
    };
    switch (node.Kind) {
        case NodeKind::GameFunctionLeaf:
        case NodeKind::CallGameFunction:
            freezeArguments();
            stop = true;
            return;
        case NodeKind::Assign:
            if (ScriptNode* source = node.Child(1)) toConstant(*source);
            Freeze(node.Children, 0);
            return;
        case NodeKind::CallMethod:
            Freeze(node.Children, 0);
            freezeArguments();
            return;
        case NodeKind::ObjectVariable:
            node.Kind = NodeKind::Object;
            node.Value = ObjectVariable(node.Value);
            stop = true;
            return;
        case NodeKind::EventMatch:
            if (!node.HasText && node.Child(0)) {
                node.SetText(FoldCase(CalculateText(node.Child(0))));
                node.Children.clear();
            }
            if (node.HasText) {
                std::string inner = node.Text.size() > 1 ? node.Text.substr(1, node.Text.size() - 2)
                                                         : std::string();
                int second = node.Text.size() > 1 ? ScriptEventHash(&inner) : NoMatchByte;
                node.Value = ScriptEventHash(&node.Text) | (second << 8);
            } else {
                node.Value = NoMatchByte;
            }
            stop = true;
            return;
        default: Freeze(node.Children, 0); return;
    }
}

TickCounts ScriptEngine::TimerCounters(ScriptNode& condition) {
    TickCounts counters;
    counters.fill(-1);
    if (condition.Is(NodeKind::Add) && IsTimerText(condition.Child(0))) {
        std::int32_t count = CalculateInt(condition.Child(1));
        std::string text = condition.Child(0)->Text;
        counters[TimerUnit(text)] = count;
        condition = ScriptNode(NodeKind::EventMatch, NoMatchByte, text);
    } else if ((condition.Is(NodeKind::And) || condition.Is(NodeKind::Or)) &&
               condition.Children.size() >= 2) {
        TickCounts a = TimerCounters(condition.Children[0]);
        TickCounts b = TimerCounters(condition.Children[1]);
        for (std::size_t i = 0; i < TickUnitCount; ++i) {
            if (condition.Is(NodeKind::And)) {
                counters[i] = std::max(a[i], b[i]);
            } else {
                counters[i] = a[i] == -1 ? b[i] : b[i] == -1 ? a[i] : std::min(a[i], b[i]);
            }
        }
    }
    return counters;
}

void ScriptEngine::RememberChoice(std::int32_t key, std::int32_t index,
                                  const ScriptNode& condition) {
    RememberedChoice choice;
    choice.Key = key;
    choice.Index = index;
    choice.Condition = condition;
    choice.Counters = TimerCounters(choice.Condition);
    m_RememberedChoices.insert(m_RememberedChoices.begin(), std::move(choice));
}

void ScriptEngine::CreateTask(const ScriptNode& node) {
    std::int32_t m = std::abs(node.Value);
    auto task = std::make_shared<ScriptTask>();
    if (const ScriptNode* condition = node.Child(0)) {
        task->Condition = *condition;
        bool stop = false;
        FreezeNode(task->Condition, stop);
    }
    task->Counters = TimerCounters(task->Condition);
    task->Id = m / 4;
    task->Repeat = (m & 1) != 0;
    if (const ScriptNode* body = node.Child(1)) {
        task->Body = *body;
        bool stop = false;
        if ((m & 2) == 0) FreezeNode(task->Body, stop);
    }
    task->RepeatCount = CalculateInt(node.Child(2));
    if (const ScriptNode* id = node.Child(3)) task->Id = CalculateInt(id);
    if (task->Id == 0) {
        // Id 0 ends a task list in a saved state.
        Report(ScriptErrorLevel::Range, "Task ID 0 refused.");
        m_Result.SetInt(0);
        return;
    }
    bool timed = std::any_of(task->Counters.begin(), task->Counters.end(),
                             [](std::int32_t c) { return c >= 1; });
    auto& list = timed ? m_TimedTasks : m_EventTasks;
    std::int32_t id = task->Id;
    bool duplicate = node.Value >= 0 && std::any_of(list.begin(), list.end(),
                                                    [&](const auto& t) { return t->Id == id; });
    if (!duplicate) list.insert(list.begin(), std::move(task));
    m_Result.SetInt(id);
}

void ScriptEngine::CancelTasks(std::int32_t id) {
    for (auto* list : {&m_EventTasks, &m_TimedTasks}) {
        for (auto it = list->begin(); it != list->end();) {
            if ((*it)->Id == id) {
                m_CancelledTasks.push_back(std::move(*it));
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ScriptEngine::FreeCancelledTasks() { m_CancelledTasks.clear(); }

bool ScriptEngine::FireTask(std::vector<std::shared_ptr<ScriptTask>>& list,
                            const std::shared_ptr<ScriptTask>& task) {
    if (!task->Repeat || task->RepeatCount == 1) Unlink(list, task.get());
    // One task's leave or return must not cut short the next task's body.
    m_Flags = {};
    Execute(&task->Body);
    bool linked = IsLinked(list, task.get());
    if (linked && task->Repeat && task->RepeatCount != 1) {
        if (task->RepeatCount > 0) --task->RepeatCount;
        return true;
    }
    // A nested firing may have used up the count: unlink before the task goes.
    if (linked) Unlink(list, task.get());
    return false;
}

void ScriptEngine::TickTasks(const TickCounts& units) {
    EntryScope entry(*this);
    std::uint32_t serial = m_TickSerial++;
    for (const auto& task : m_TimedTasks) task->TickMarks.push_back(serial);
    for (std::size_t i = 0; i < m_TimedTasks.size();) {
        std::shared_ptr<ScriptTask> task = m_TimedTasks[i];
        auto mark = std::find(task->TickMarks.begin(), task->TickMarks.end(), serial);
        if (mark == task->TickMarks.end()) {
            ++i;
            continue;
        }
        task->TickMarks.erase(mark);
        if (StepCounters(task->Counters, units)) {
            ++i;
            continue;
        }
        FireTask(m_TimedTasks, task);
        i = 0;
    }
}

void ScriptEngine::PostScriptEvent(const std::string* text, const TickCounts& units) {
    {
        EntryScope entry(*this);
        if (text) {
            int hash = ScriptEventHash(text);
            auto repeat = std::find_if(
                m_EventRepeats.begin(), m_EventRepeats.end(),
                [&](const EventRepeat& r) { return r.Hash == hash && r.Text == *text; });
            if (repeat == m_EventRepeats.end()) {
                m_EventRepeats.push_back({*text, hash, 0});
            } else if (++repeat->Count > EventRepeatLimit) {
                return;
            }
        }
        for (std::size_t i = 0; i < m_RememberedChoices.size();) {
            RememberedChoice& choice = m_RememberedChoices[i];
            bool forget =
                !StepCounters(choice.Counters, units) && PassesQuickFilter(choice.Condition, text);
            if (forget) {
                ScriptNode condition = choice.Condition;
                forget = Evaluate(&condition, text);
            }
            if (forget && i < m_RememberedChoices.size()) {
                m_RememberedChoices.erase(m_RememberedChoices.begin() +
                                          static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        std::uint32_t serial = m_TickSerial++;
        for (const auto& task : m_EventTasks) task->TickMarks.push_back(serial);
        for (std::size_t i = 0; i < m_EventTasks.size();) {
            std::shared_ptr<ScriptTask> task = m_EventTasks[i];
            auto mark = std::find(task->TickMarks.begin(), task->TickMarks.end(), serial);
            if (mark == task->TickMarks.end()) {
                ++i;
                continue;
            }
            task->TickMarks.erase(mark);
            bool fires = !StepCounters(task->Counters, units) &&
                         PassesQuickFilter(task->Condition, text) &&
                         Evaluate(&task->Condition, text);
            if (!fires) {
                ++i;
                continue;
            }
            FireTask(m_EventTasks, task);
            i = 0;
        }
    }
    TickTasks(units);
}

void ScriptEngine::PostEventStatement(const ScriptNode& node) {
    const ScriptNode* first = node.Child(0);
    if (IsTimerText(first)) {
        TickCounts units{};
        units[TimerUnit(first->Text)] = 1;
        TickTasks(units);
        return;
    }
    std::string text =
        first && first->HasText ? first->Text : CalculateText(first ? first->Child(0) : nullptr);
    std::string normal = NormaliseEventText(text);
    PostScriptEvent(&normal, TickCounts{});
}

void ScriptEngine::PostQuestEventText(std::optional<std::string_view> text) {
    if (!m_Program) return;
    EntryScope entry(*this);
    // A nested post (a game function posting an event) counts within the outer post's window,
    // so that programs answering events with events cannot loop.
    bool outermost = !entry.IsNested();
    if (outermost) m_EventRepeats.clear();
    EnterScript(true);
    if (text) {
        std::string normal = NormaliseEventText(*text);
        PostScriptEvent(&normal, TickCounts{});
    } else {
        TickCounts units{};
        units[0] = 1;
        TickTasks(units);
    }
    LeaveScript();
    if (outermost) m_EventRepeats.clear();
}

void ScriptEngine::ScriptClockTick(int unit0, int unit1) {
    if (!m_Program) return;
    EntryScope entry(*this);
    TickCounts units{};
    units[0] = unit0;
    units[1] = unit1;
    EnterScript(true);
    TickTasks(units);
    LeaveScript();
}

void ScriptEngine::ScriptClockUnit(int index, int value) {
    if (!m_Program || index < 0 || index >= static_cast<int>(TickUnitCount)) return;
    EntryScope entry(*this);
    TickCounts units{};
    units[static_cast<std::size_t>(index)] = value;
    EnterScript(true);
    TickTasks(units);
    LeaveScript();
}

}  // namespace w9
