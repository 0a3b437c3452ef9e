#include "level/level_drawing.h"

#include "level/level.h"
#include "model/mesh/mesh_node.h"
#include "platform/gfx/device.h"
#include "platform/gfx/states.h"

namespace w9 {

void DrawLevelPieces(Level& level, gfx::Device& device, const LevelFog& fog) {
    device.SetState(gfx::State::Fog, 1u);
    device.SetState(gfx::State::FogColor, fog.Colour);
    device.SetStateFloat(gfx::State::FogStart, fog.Start);
    device.SetStateFloat(gfx::State::FogEnd, fog.End);
    for (std::size_t i = 0; i < level.Pieces().size(); ++i) {
        LevelPiece& piece = level.EditPiece(static_cast<int>(i));
        if (!piece.Node) continue;
        bool open = piece.Door >= 0 && level.Door(piece.Door).Open;
        MeshNode* node = open && piece.Node->Next ? piece.Node->Next.get() : piece.Node.get();
        int shown = piece.CollisionPiece[open && piece.Node->Next ? 1 : 0];
        // A broken pane or a piece above the cut-away floor is not drawn.
        if (!level.Geometry().IsPieceActive(shown) || level.Geometry().IsPieceCutAway(shown))
            continue;
        node->Draw(device);
    }
    device.SetState(gfx::State::Fog, 0u);
}

}  // namespace w9
