// The game's tooltip: when the pointer rests on a control that has a hint, a framed text slides
// out from under the pointer's picture, stays for a time that grows with the text's length and
// slides back. A hint that timed out shows again only after the pointer was elsewhere.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/gui_control.h"
#include "gui/hint_popup.h"
#include "gui/text_list.h"

namespace w9 {

class GuiWindow;

class GameHintPopup : public HintPopup {
public:
    enum class State : int { Waiting = 0, SlidingIn = 1, Shown = 2, SlidingOut = 3, Hidden = 4 };
    // Where the popup comes from, as the slide directions are numbered.
    enum class Direction : int { Left = 1, Right = 2, Up = 3, Down = 4 };

    static constexpr float HoverDelay = 0.1f;  // seconds
    static constexpr float TimePerCharacter = 0.1f;
    static constexpr float SlideTime = 0.2f;
    static constexpr int TextureWidth = 256;
    static constexpr int TextureHeight = 512;
    static constexpr int Margin = 10;

    using HintFinder = std::function<const HintText*(int x, int y)>;

    explicit GameHintPopup(int fontSlot, HintFinder finder = GetHintAtPoint);
    ~GameHintPopup() override;

    const HintText* Shown() const override { return m_Hint; }
    void Reset() override;
    // The state machine of one frame; draws the popup while it is out.
    void Update(float frameTime) override;
    void SetHoverDelay(float seconds) override { m_HoverDelay = seconds; }
    float CurrentHoverDelay() const { return m_HoverDelay; }

    State CurrentState() const { return m_State; }
    float ShowTime() const { return m_ShowTime; }
    int PopupWidth() const { return m_Width; }
    int PopupHeight() const { return m_Height; }
    Direction SlideDirection() const { return m_Direction; }
    const GuiControl& Control() const { return m_Control; }
    // The text of the popup now shown or last shown.
    std::string_view Text() const;

private:
    void Build();
    void RenderFrame();
    void Place();
    void StartHiding();
    bool StepSlide(float frameTime);

    GuiControl m_Control;
    std::unique_ptr<TextureResource> m_Texture;
    std::unique_ptr<TextList> m_Text;
    float m_Speed = 0;
    float m_Carry = 0;
    bool m_FirstHide = true;
    int m_LastX = -1;
    int m_LastY = -1;
    float m_Timer = 0;
    float m_HoverDelay = HoverDelay;
    float m_ShowTime = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_AnchorX = 0;
    int m_AnchorY = 0;
    int m_ShownX = 0;
    int m_ShownY = 0;
    State m_State = State::Waiting;
    const HintText* m_Hint = nullptr;
    int m_FontSlot;
    HintFinder m_Finder;
    Direction m_Direction = Direction::Down;
};

// What the interface makes for a window whose control first gets a hint.
std::unique_ptr<HintPopup> MakeGameHintPopup(GuiWindow& window);

}  // namespace w9
