// The runner of a character's action graph: the authored steps it follows beside its queue and
// the numbered events it reacts to. A character without a graph keeps an idle runner.
#pragma once

namespace w9 {

struct ActionNode;
class Monster;

class ActionGraphRunner {
public:
    // One step of the graph; false while the runner is idle.
    bool Update(Monster& character, float seconds);
    // An event for the graph; false when nothing handled it.
    bool HandleEvent(Monster& character, int event);
    // A custom action of the graph in the character's queue whose time has run out; false keeps
    // it at the head of the queue for this frame.
    bool RunCustomAction(Monster& character, ActionNode& node);
    bool IsRunning() const { return m_Running; }
    void Suspend() { m_Suspended = true; }
    void Resume() { m_Suspended = false; }
    bool IsSuspended() const { return m_Suspended; }
    // The graph ends; the character is left to its queue.
    void Stop() { m_Running = m_Suspended = false; }

private:
    bool m_Running = false;
    bool m_Suspended = false;
};

// The character's runner takes its step of the frame; a character without one has none to run.
void TickActionGraph(Monster& character, float seconds);

}  // namespace w9
