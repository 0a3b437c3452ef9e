// What quest programs say to the player in writing: the message box a program builds line by
// line (with the history of its last box's lines, which the player may call up again), and the
// quest log of the strategic map.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/colour.h"

namespace w9 {

class MessageBoxWindow;

class ScriptMessages {
public:
    // A pending line holds at most this many characters; more is cut.
    static constexpr std::size_t MaxLineLength = 1023;
    static constexpr Argb LineColour = 0xFFFFFF00u;

    ScriptMessages();
    ~ScriptMessages();
    ScriptMessages(const ScriptMessages&) = delete;
    ScriptMessages& operator=(const ScriptMessages&) = delete;

    // A box with these buttons is being built; no line is pending.
    void StartBox(int buttons);
    // The pending line goes into the box, and the text is pending in its place. Without a box an
    // OK box is made with an empty first line, and a line pending before is dropped.
    void NewLine(std::string_view text);
    // The text is added to the pending line, or pends by itself.
    void AppendToLine(std::string_view text);
    // The box is shown with its pending line and answers the flag of the pressed button; the
    // box is done with.
    int ShowBox();
    // A line straight into the box being built.
    void AddLine(std::string_view text);
    // While no box is being built, an OK box lists the lines of the last box again, oldest
    // first, and runs until it is answered; false when there was nothing to show.
    bool ShowHistory();

    bool BuildingBox() const { return m_Box != nullptr; }
    // The lines of the last box, newest first.
    const std::deque<std::string>& History() const { return m_History; }

private:
    void MakeOkBox();
    void Commit(std::string_view text);

    std::unique_ptr<MessageBoxWindow> m_Box;
    std::string m_Pending;
    bool m_HasPending = false;
    std::deque<std::string> m_History;
};

}  // namespace w9
