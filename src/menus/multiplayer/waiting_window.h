// The window that covers the level while a network match is set up on every machine: it names
// the players whose level has not loaded yet.
#pragma once

#include <span>
#include <string>

#include "gui/gui_window.h"

namespace w9 {

class GuiControl;

class WaitingWindow : public GuiWindow {
public:
    WaitingWindow();
    void Draw(float frameTime) override;

private:
    GuiControl* m_Picture = nullptr;
};

// "Not ready yet: A, B and C" for the names in side order; empty when everybody is ready.
std::string WaitingForText(std::span<const std::string> names);

}  // namespace w9
