// The turning model of an item on the information panel: the item type's model drawn over the
// panel inside a rectangle of the screen, centred in it and filling it, from an eye that circles
// the model at its height. A weapon shows its fitted parts at their places on it, and a laser
// its short beam. The panel sets the turn and asks for a draw each frame; the frame routines
// draw it after the 2D overlay, over everything else.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "scene/effects/effect_pictures.h"

namespace w9 {

namespace gfx {
class Device;
}

class ActorEntity;
class Item;

// A rectangle of the screen in pixels.
struct ViewRect {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// Where the eye circles a model of that size (its box, the long side across in x) so that the
// model fills the rectangle of a W x H screen seen with those half-angle tangents.
struct ModelFraming {
    float OrbitDistance = 0;  // metres from the turning centre
    float OffsetX = 0;        // metres across and up that put the model in the rectangle
    float OffsetY = 0;
};
ModelFraming FrameItemModel(const Vector3& boxSize, const ViewRect& rect, int screenWidth,
                            int screenHeight, float tanHalfX, float tanHalfY);
// The two steps of any model view's framing: the orbit that fits a box of that size into the
// rectangle, and the shifts that move a model seen from that far (distance) into it.
float OrbitForBox(const Vector3& boxSize, const ViewRect& rect, int screenWidth, int screenHeight,
                  float tanHalfX, float tanHalfY);
void ShiftIntoRect(ModelFraming& framing, float distance, const ViewRect& rect, int screenWidth,
                   int screenHeight, float tanHalfX, float tanHalfY);

// The vertical field of view of the game's camera, which the views draw with.
float ModelViewFov();
// The device's state for a model drawn over the screen from the eye, looking forward, lit as in
// a showcase from over the viewer's left shoulder; the caller keeps and restores the state.
void SetUpShowcase(gfx::Device& device, const Vector3& eye, const Vector3& forward,
                   const Vector3& right);

// A laser's beam in a model's space: from the muzzle, that far towards the aim point.
struct Beam {
    Vector3 From;
    Vector3 To;
    bool Visible = true;  // red to the eye; else green, as night vision shows it
};

class ItemModelView {
public:
    // Without a model of the item's type the view is not Ok and draws nothing.
    ItemModelView(const ViewRect& rect, const Item& item);
    ~ItemModelView();
    ItemModelView(const ItemModelView&) = delete;
    ItemModelView& operator=(const ItemModelView&) = delete;

    bool Ok() const;
    const ViewRect& Rect() const { return m_Rect; }
    // The fitted parts drawn with the weapon, and the beams of its lasers.
    std::size_t PartCount() const { return m_Parts.size(); }
    std::size_t BeamCount() const;
    const ModelFraming& Framing() const { return m_Framing; }
    const Vector3& Centre() const { return m_Centre; }

    // Draws the model once when a draw was asked for since the last one; true when it drew.
    bool Render(gfx::Device& device);

    bool RenderRequested = false;
    float TurnSpeed = 0;  // radians a second
    float Yaw = 0;        // radians, 0 to 2 pi; 0 faces the model's front

private:
    // A fitted part of the weapon: its own model, where it sits in the weapon's model space,
    // and a laser's beam from its muzzle towards its aim point, in the part's space.
    struct PartModel {
        std::unique_ptr<ActorEntity> Entity;
        Matrix4 OnWeapon;
        std::optional<Beam> LaserBeam;
    };

    void AttachParts(const Item& weapon);
    // The model's box grown by its parts', in the model's own space.
    BoundingBox ModelBox() const;
    void Fit();
    void DrawBeams(gfx::Device& device);

    ViewRect m_Rect;
    std::unique_ptr<ActorEntity> m_Model;
    std::vector<PartModel> m_Parts;
    std::optional<Beam> m_OwnBeam;  // the item is itself a laser
    LaserBeamPicture m_BeamPicture;
    ModelFraming m_Framing;
    Vector3 m_Centre;
};

}  // namespace w9
