// What the network screens share: picture buttons of their folders (with "_Pressed" and
// "_Disabled" pictures), text boxes placed in layout units, and a group of boxes of which one at
// a time takes the typing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "gui/edit_box.h"
#include "gui/gui_control.h"

namespace w9 {

class GuiWindow;

// A button at a layout position with "<folder><name>.w9b", its pressed picture and, when asked,
// its disabled one; it presses and releases as buttons do and runs the action on release unless
// it is disabled or greyed.
GuiControl* AddFormButton(GuiWindow& window, float x, float y, std::string_view folder,
                          std::string_view name, bool withDisabled, std::function<void()> action);
// A picture "<folder><name>" that takes no clicks.
GuiControl* AddFormPicture(GuiWindow& window, float x, float y, std::string_view folder,
                           std::string_view name);
// A plain area in layout units, for a list or a table drawn inside it.
GuiControl* AddFormArea(GuiWindow& window, float x, float y, float width, float height);

// A network failure told in a box: the screen's text, the error sign, the result's own text.
void ShowNetworkFailure(std::string_view text, std::int32_t code);
// The configuration is written; a failure goes to the log, and the game goes on.
void SaveNetworkSettings();

// Text boxes of a screen: a click or Tab gives one the typing, the others lose it.
class FormBoxes {
public:
    EditBox* Add(GuiWindow& window, float x, float y, float width, int maxLength, int fontSlot = 2,
                 Argb colour = 0xFF000000u);
    // A box that Tab passes by: it takes the typing only on a click.
    void SkipOnTab(const EditBox* box) { m_SkippedOnTab.push_back(box); }
    // The typed character or editing key for the box that has the typing.
    bool HandleCharacter(std::uint8_t code);
    bool HandleKey(int code);
    void Focus(EditBox* box);
    // The next box that Tab stops at (or, backwards, the one before); from a box it passes by,
    // the first (or the last).
    void FocusNext(bool backwards);
    EditBox* Focused() const;

private:
    std::vector<EditBox*> m_Boxes;
    std::vector<const EditBox*> m_SkippedOnTab;
    bool m_KeyPressed = false;
};

}  // namespace w9
