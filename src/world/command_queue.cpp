#include "world/command_queue.h"

#include <algorithm>

namespace w9 {

Command& CommandQueue::Post(CommandType type, int key) {
    return m_Commands.emplace_back(Command{type, key, {}});
}

void CommandQueue::Remove(CommandType type, int key) {
    std::erase_if(m_Commands, [&](const Command& command) {
        return command.Type == type && command.Key == key;
    });
}

void CommandQueue::RemoveFirst(CommandType type) {
    auto first = std::find_if(m_Commands.begin(), m_Commands.end(),
                              [type](const Command& command) { return command.Type == type; });
    if (first != m_Commands.end()) m_Commands.erase(first);
}

std::optional<Command> CommandQueue::TakeNext() {
    auto it = std::find_if(m_Commands.begin(), m_Commands.end(), [](const Command& command) {
        return command.Type != CommandType::LoaderMarker;
    });
    if (it == m_Commands.end()) return std::nullopt;
    Command command = std::move(*it);
    m_Commands.erase(it);
    return command;
}

void CommandQueue::DiscardAllButMarkers() {
    std::erase_if(m_Commands,
                  [](const Command& command) { return command.Type != CommandType::LoaderMarker; });
}

bool CommandQueue::Has(CommandType type) const {
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [type](const Command& command) { return command.Type == type; });
}

}  // namespace w9
