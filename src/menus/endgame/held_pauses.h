// The pauses of a screen that freezes the game (outro, hall of fame): the three flags are kept
// and cleared while it is open and put back when it closes, except in a network game, where a
// screen of one player does not pause the others.
#pragma once

namespace w9 {

class HeldPauses {
public:
    HeldPauses();
    ~HeldPauses();
    HeldPauses(const HeldPauses&) = delete;
    HeldPauses& operator=(const HeldPauses&) = delete;

    // auto x 4 + hard x 2 + pause, as kept.
    int Flags() const { return m_Flags; }

private:
    int m_Flags = 0;
    bool m_Held = false;
};

}  // namespace w9
