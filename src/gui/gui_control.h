// The base of every widget on a screen: buttons, pictures, check boxes, sliders, scroll bars,
// edit boxes. A control has up to six pictures (normal, pressed, mask, disabled, hover, blink),
// draws the one that fits its state through the overlay queue, is hit only where its mask (or
// normal) picture is solid, can slide in from an edge and blink, carries a hint text and a
// pointer picture, and holds child controls placed relative to itself. The input controller
// drives it: it asks the window for the control under the pointer, sets hover, pressed and
// captured, and calls the four button callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/textures/texture_resource.h"

namespace w9 {

class GuiControl;

// A pointer picture: drawn at the pointer position minus the hot spot. No picture means the
// screen's pointer.
struct CursorPicture {
    TextureResource* Picture = nullptr;
    int HotSpotX = 0;
    int HotSpotY = 0;
};

// A control's hint: its text and a value that the screen may use.
struct HintText {
    int Value = 0;
    std::string Text;
};

// Stored values of the slide mode.
enum class SlideMode : int {
    None = 0,
    LeftToHome = 1,   // x falls to home x
    RightToEdge = 2,  // x rises to the edge
    UpToHome = 3,     // y falls to home y
    DownToEdge = 4,   // y rises to the edge
};

// Something drawn with a control after its children: an inventory pocket, a model view, an item
// view. The game supplies these; the control does not own them.
class ControlAttachment {
public:
    virtual ~ControlAttachment() = default;
    virtual void Draw(GuiControl& control, float frameTime) = 0;
    // Told of every hit test of the control (a pocket notes the pointer).
    virtual void NoteHitTest(GuiControl&, int /*x*/, int /*y*/) {}
};

// One entry of a child list; an owned control dies with its entry.
struct ControlListNode {
    GuiControl* Control = nullptr;
    std::unique_ptr<GuiControl> Owned;
};

// The children of a window or a control, from the head (drawn first) to the tail (drawn last,
// asked first by the hit test).
class ControlList {
public:
    ControlList() = default;
    ControlList(ControlList&&) noexcept = default;
    ControlList& operator=(ControlList&&) noexcept = default;
    ~ControlList();

    void PushFront(GuiControl* control, std::unique_ptr<GuiControl> owned = nullptr);
    void Append(GuiControl* control, std::unique_ptr<GuiControl> owned = nullptr);
    void AppendNode(ControlListNode node);
    // Right after the first entry holding the anchor; at the tail when the anchor is not listed.
    void InsertAfter(GuiControl* control, const GuiControl* anchor,
                     std::unique_ptr<GuiControl> owned = nullptr);
    bool Contains(const GuiControl* control) const;
    // Deletes an owned control. False when the control is not listed.
    bool Remove(const GuiControl* control);
    // Takes the entry out and gives it back; the control is not deleted and no longer owned by
    // the list (the node's Owned holds it when it was). Empty node when not listed.
    ControlListNode Detach(const GuiControl* control);
    // Frees every entry, deleting the owned controls.
    void Clear();

    bool Empty() const { return m_Nodes.empty(); }
    std::size_t Size() const { return m_Nodes.size(); }
    GuiControl* At(std::size_t index) const { return m_Nodes[index].Control; }
    GuiControl* Head() const { return m_Nodes.empty() ? nullptr : m_Nodes.front().Control; }
    GuiControl* Tail() const { return m_Nodes.empty() ? nullptr : m_Nodes.back().Control; }

private:
    std::vector<ControlListNode> m_Nodes;
};

// The part of a control's picture to show and where, while it slides under an edge.
struct VisibleRect {
    SpriteRect Source;  // picture pixels
    int X = 0;
    int Y = 0;
};

using ControlCallback = std::function<void(GuiControl&)>;

class GuiControl {
public:
    // A blank control: no position, no pictures, every callback empty.
    GuiControl();
    // A control at (x, y) with pictures named under "bmp\HUD\" (empty names load nothing); its
    // size is the normal picture's, else the mask picture's.
    GuiControl(int x, int y, std::string_view normal, std::string_view pressed,
               std::string_view mask, SlideMode slide = SlideMode::None, int slideEdge = 0,
               bool visibleSide = false);
    virtual ~GuiControl();
    GuiControl(const GuiControl&) = delete;
    GuiControl& operator=(const GuiControl&) = delete;

    // The control (or child) under a screen point, or null. useMask: a mask picture decides;
    // rectangleOnly: without a mask the rectangle decides, else the normal picture's texel.
    virtual GuiControl* HitTest(int x, int y, bool useMask, bool rectangleOnly);
    // Pictures, children, then the attachments.
    virtual void Draw(float frameTime);
    virtual void SetFocus(bool) {}

    // The hit test of the control alone.
    GuiControl* HitTestPicture(int x, int y, bool useMask, bool rectangleOnly);
    // The picture that fits the state, and the draw callback.
    void DrawPictures(float frameTime);
    VisibleRect GetVisibleRect() const;
    // Moves a sliding control step pixels toward its goal; true when it slides no more.
    bool SlideStep(int step);

    // The normal picture and, when there is one, the size from it.
    void SetPicture(TextureResource* picture);
    void SetCursor(const CursorPicture& cursor) { Cursor = cursor; }
    void SetVisible(bool visible) { Hidden = !visible; }
    void Hide() { Hidden = true; }
    // Children are put at the head of the list. Null children are ignored.
    void AddChild(std::unique_ptr<GuiControl> child);
    void AddChild(GuiControl* child);
    // Replaces the hint (an open popup showing the old one closes); an empty text removes it.
    void SetHint(std::string_view text);
    void SetHintValue(std::string_view text, int value);

    ControlList Children;

    struct Pictures {
        TextureResource* Normal = nullptr;
        TextureResource* Pressed = nullptr;
        TextureResource* Mask = nullptr;  // hit test and size only; never drawn
        TextureResource* Disabled = nullptr;
        TextureResource* Hover = nullptr;
        TextureResource* Blink = nullptr;
    } Picture;

    int X = 0;
    int Y = 0;
    float Angle = 0;  // radians about the picture's centre
    // Place relative to the parent, which puts the child there before drawing it.
    int OffsetX = 0;
    int OffsetY = 0;

    bool Pressed = false;
    bool Toggle = false;  // a two-state button
    bool Checked = false;
    bool Hidden = false;
    bool Captured = false;  // the mouse is held on it
    bool Disabled = false;  // no hits, disabled picture
    bool Greyed = false;    // disabled picture, still hit
    bool Hover = false;

    int Width = 0;
    int Height = 0;

    // Called with the frame time after the pictures are drawn.
    std::function<void(float)> DrawCallback;
    std::unique_ptr<HintText> Hint;
    GuiControl* Parent = nullptr;

    SlideMode Slide = SlideMode::None;
    int SlideEdge = 0;  // x for horizontal slides, y for vertical ones
    int HomeX = 0;
    int HomeY = 0;
    // false shows the part before the edge (left or above), true the part after it.
    bool VisibleSide = false;
    bool ClipWhileSliding = true;

    ControlCallback OnLeftPress = [](GuiControl&) {};
    ControlCallback OnLeftRelease = [](GuiControl&) {};
    ControlCallback OnRightPress = [](GuiControl&) {};
    ControlCallback OnRightRelease = [](GuiControl&) {};

    // Seconds: the blink picture shows while the phase is positive.
    float BlinkPeriod = 1.0f;
    float BlinkPhase = 0;
    float BlinkTimeLeft = -1.0f;

    ControlAttachment* Pocket = nullptr;
    ControlAttachment* Drawable = nullptr;
    ControlAttachment* ItemView = nullptr;

    CursorPicture Cursor;

private:
    bool SolidTexel(TextureResource* picture, int localX, int localY) const;
};

// Moves a control by its anchor's displacement from the anchor's home.
void FollowAnchor(GuiControl& control, const GuiControl& anchor);

// The start of nearly every button callback: pressed and captured.
void PressButton(GuiControl& control);
// Captured cleared; a toggle flips checked; pressed follows checked for a toggle, else clears.
void ReleaseButton(GuiControl& control);
// ReleaseButton, answering whether the pointer was still over the button: a click.
bool ReleaseButtonClicked(GuiControl& control);
// Pressed and checked cleared.
void ClearButtonState(GuiControl& control);
// What a click on the control does: its left press, then its left release.
void ClickControl(GuiControl& control);

}  // namespace w9
