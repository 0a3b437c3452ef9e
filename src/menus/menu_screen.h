// The look that every menu screen shares: a full-screen backdrop, the title, grass chosen by the
// screen width, three shooting targets, the two logos with the version, one line of text at the
// bottom and the aiming cursor. A click on a menu button "shoots" it: a bullet hole is stamped
// into the button's pictures and the target behind it, a shot sounds and the cursor kicks back.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "gui/gui_window.h"
#include "world/game_mode.h"

namespace w9 {

class TextureResource;

// Layout values are given for an 800 x 600 screen; these scale one to the screen and round it.
int LayoutX(float x);
int LayoutY(float y);

// The pictures of a menu button "<folder><name>.w9b": pressed and hover "_Sel", and, when asked,
// the disabled picture "_Dis"; placed at a layout position. Its callbacks are left to the screen.
std::unique_ptr<GuiControl> MakeMenuButton(float x, float y, std::string_view folder,
                                           std::string_view name, bool withDisabled);

// Clicks a control as the mouse would over it: keys on the menus act exactly like clicks.
void ClickAsIfPointed(GuiControl& control);

class MenuScreen : public GuiWindow {
public:
    static constexpr int TargetCount = 3;
    static constexpr int HoleTurns = 4;

    explicit MenuScreen(ScreenId id);
    ~MenuScreen() override;

    // Escape is taken and does nothing; every other key is left to the caller.
    bool OnKey(int code) override;
    // The backdrop, the controls, the branding when shown, and the bottom line.
    void Draw(float frameTime) override;

    // Called by the derived screen after its buttons: the title, the grass and the targets lie
    // under them, the backdrop under everything. The screen shows from here on.
    void AddTitleBackground();

    // The shot of a click on a button, with the target behind it and the hole tint (0 to 2).
    void ShootButton(GuiControl& button, GuiControl* target, int variant);
    // The shot of a click on a target itself.
    void ShootTarget(GuiControl& target, int variant);

    GuiControl* Target(int index) const { return m_Targets[index]; }
    GuiControl* Title() const { return m_Title; }
    GuiControl* Background() const { return m_Background.get(); }
    TextureResource* Hole(int turn, int variant) const {
        return m_Holes[turn * TargetCount + variant];
    }

    // The logos and the version text; the load, save and settings screens clear it.
    bool ShowBranding = true;

private:
    void PlayShotAndRecoil();

    GuiControl* m_Title = nullptr;
    std::array<GuiControl*, TargetCount> m_Targets{};
    std::unique_ptr<GuiControl> m_Background;  // the default control, not a child
    TextureResource* m_PublisherLogo = nullptr;
    TextureResource* m_MakerLogo = nullptr;
    std::array<TextureResource*, HoleTurns * TargetCount> m_Holes{};
};

// Stamps a bullet hole centred on the pointer into a picture drawn with its top-left corner at
// (left, top): opaque magenta in the hole cuts a see-through hole, the rest is blended over the
// visible texels. Nothing happens without a picture or where the hole misses it.
void StampBulletHole(TextureResource* picture, int left, int top, TextureResource* hole);

// The click callback of decorative buttons.
void IgnoreClick(GuiControl& control);

// A screen change asked for from inside a screen's own callback: it happens at the end of the
// frame, so that the screen that asks is not replaced while its code still runs.
void SwitchScreenAfterFrame(ScreenId id);
// A message with OK, shown at the end of the frame (after the screen changes asked for before
// it), for a screen that has something to say while it is being drawn.
void ShowMessageAfterFrame(std::string_view text);

}  // namespace w9
