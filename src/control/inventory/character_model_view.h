// The turning figure of a character on the character screen: its body drawn inside a rectangle
// of the screen, from an eye that circles it at chest height, far enough out for the whole
// figure to fill the rectangle. The screen zooms it, starts and stops its turn and asks for a
// draw each frame; the draw leaves the device as it found it.
#pragma once

#include "control/inventory/item_model_view.h"

namespace w9 {

class Monster;

// The height of a character's chest, which the eye circles at.
inline constexpr float FigureCentreHeight = 0.7f;
// How far the wheel brings a figure in or takes it out.
inline constexpr float NearestFigureZoom = 0.5f, FarthestFigureZoom = 1.4f;

class CharacterModelView {
public:
    // The figure of a character made for display only (the view does not own it).
    CharacterModelView(const ViewRect& rect, Monster& figure);

    const ViewRect& Rect() const { return m_Rect; }
    const ModelFraming& Framing() const { return m_Framing; }
    const Vector3& Centre() const { return m_Centre; }
    // Frames the figure as it stands now (its box), for zoom 1.
    void Fit();
    // Draws the figure once when a draw was asked for since the last one; true when it drew.
    bool Render(gfx::Device& device);

    bool RenderRequested = false;
    float Zoom = 1;       // factor on the orbit
    float TurnSpeed = 0;  // radians a second
    float Yaw = 0;        // radians, 0 to 2 pi

private:
    ViewRect m_Rect;
    Monster* m_Figure = nullptr;
    ModelFraming m_Framing;
    Vector3 m_Centre;
};

// The framing of a figure of that box size (metres) at a zoom: the eye as far as it must be to
// fit the whole box, then the shifts for the distance zoomed.
ModelFraming FrameFigure(const Vector3& boxSize, const ViewRect& rect, int screenWidth,
                         int screenHeight, float tanHalfX, float tanHalfY, float zoom);

}  // namespace w9
