// Changes that would pull the world out from under a running frame (leaving or entering a level,
// a new or loaded game, a death, removing a character, a screen switch during a modal box) are
// queued here and carried out at the end of the frame step.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "world/game_mode.h"

namespace w9 {

// Stored values: subsystems test the current type by these numbers.
enum class CommandType : int {
    None = -1,
    LeaveLevel = 1,
    CharacterDeath = 2,
    RemoveCharacter = 3,
    SwitchScreen = 5,
    LoaderMarker = 6,  // read by the level loader; never carried out here
    EnterLevel = 7,
    NewGame = 8,
    LoadGame = 9,
    ShowMessage = 10,  // a message with OK, over whatever screen is current then
};

struct EnterLevelTarget {
    int Sector = -1;
    int EntryKind = 0;
};

// What a death was decided with: the seed every peer draws its outcome from, the killer's id
// (-1 none) and the kind of kill for the statistics.
struct DeathRecord {
    std::uint32_t Seed = 0;
    int Killer = -1;
    int Kind = 0;
};

// Type, key (-1 when unused) and what the command works on: a character id, a screen, a
// level entry, the path of a save or the text of a message.
struct Command {
    CommandType Type = CommandType::None;
    int Key = -1;
    std::variant<std::monostate, int, ScreenId, EnterLevelTarget, std::string, DeathRecord> Payload;
};

class CommandQueue {
public:
    Command& Post(CommandType type, int key = -1);
    // Removes every queued command of this type and key.
    void Remove(CommandType type, int key);
    // Removes the oldest queued command of this type, if any.
    void RemoveFirst(CommandType type);

    // The next command to carry out, taken off the queue. Loader markers stay queued and are
    // walked past, so only they remain at the end.
    std::optional<Command> TakeNext();
    // Frees every queued command, or every one but the loader markers.
    void DiscardAll() { m_Commands.clear(); }
    void DiscardAllButMarkers();

    bool Empty() const { return m_Commands.empty(); }
    bool Has(CommandType type) const;
    const std::deque<Command>& Commands() const { return m_Commands; }

    // The type being carried out; None between commands.
    CommandType Current() const { return m_Current; }
    void SetCurrent(CommandType type) { m_Current = type; }
    // A level or a game is being loaded.
    bool IsLoading() const {
        return m_Current == CommandType::EnterLevel || m_Current == CommandType::NewGame ||
               m_Current == CommandType::LoadGame;
    }

private:
    std::deque<Command> m_Commands;
    CommandType m_Current = CommandType::None;
};

}  // namespace w9
