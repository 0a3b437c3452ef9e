// What one mode of the player's input controller does: how it is set up and left, what it does in
// every frame, what a press, a click and the re-check mean in it, what the order preview tries out
// in it, and what it draws at the cursor. The controller keeps a table with a handler for every
// mode; related modes share a family file.
#pragma once

#include <array>
#include <memory>

#include "control/controller/controller_input.h"
#include "control/controller_mode.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class OrderEffects;

class PlayerController;
struct ModeParams;

// A frame as the mode's frame step sees it.
struct ModeFrame {
    bool Forced = false;  // made at once after a mode change rather than by the clock
    bool Moved = false;   // the pointer moved since the last frame (always when forced)
    int OldY = -1;        // the cursor's row before this frame
    int PointerY = -1;    // the pointer's row in this frame
};

class ModeHandler {
public:
    virtual ~ModeHandler() = default;

    // The mode is entered; restored is the saved state it is given back from, or null.
    virtual void Enter(PlayerController& /*c*/, const ModeParams* /*restored*/) {}
    // Takes away what the mode laid out; the controller then hides the cursor.
    virtual void Leave(PlayerController& /*c*/) {}
    virtual void Frame(PlayerController& /*c*/, const ModeFrame& /*frame*/) {}
    // The left button went down.
    virtual void Press(PlayerController& /*c*/) {}
    // Sees every input before the mode interprets it; false when that is all it does.
    virtual bool PreCheck(PlayerController& /*c*/, const ControllerInput& /*input*/) {
        return true;
    }
    virtual void Click(PlayerController& /*c*/, ClickKind /*kind*/) {}
    // What lies under the cursor is looked at anew: the mode may give way to another.
    virtual void Recheck(PlayerController& /*c*/) {}
    // The order a left click would give, as the order preview tries it out: the order's effects
    // beside its actions go to the effects, which the preview drops.
    virtual void PreviewClick(PlayerController& /*c*/, OrderEffects& /*effects*/) {}
    // Draws what the mode shows at the cursor (not called while the cursor is hidden).
    virtual void DrawCursor(PlayerController& /*c*/, float /*frameTime*/) {}

    // What a saved state of the mode keeps of its parameters.
    virtual void Save(const ModeParams& /*params*/, float /*aimOffset*/,
                      ModeParams& /*out*/) const {}
    // Whether the mode refers to the world marker.
    virtual bool UsesMarker(const ModeParams& /*params*/, EffectHandle /*marker*/) const {
        return false;
    }
    // The mouse look began or ended: the mode's markers are shown or hidden to match.
    virtual void ShowMarkers(PlayerController& /*c*/) {}
    // Whether the wheel moves the camera toward the point under the cursor in this mode.
    virtual bool ZoomsCamera() const { return false; }
};

// A handler for every mode; none for ControllerMode::None, which does nothing.
class ModeTable {
public:
    ModeTable();
    ModeHandler& operator[](ControllerMode mode);
    const ModeHandler& operator[](ControllerMode mode) const;

    void Add(ControllerMode mode, std::unique_ptr<ModeHandler> handler);
    template <typename Handler>
    void Add(ControllerMode mode) {
        Add(mode, std::make_unique<Handler>());
    }

private:
    ModeHandler m_NoMode;
    std::array<std::unique_ptr<ModeHandler>, ControllerModeCount> m_Handlers;
};

}  // namespace w9
