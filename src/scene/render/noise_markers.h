// The question marks spun over the places where the local side heard an enemy it cannot see:
// drawn between the opaque and the see-through things of the scene, each for as long as its time
// lasts and its source stays out of sight.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "level/noise_marker.h"

namespace w9 {

class MeshNode;

namespace gfx {
class Device;
}

// Ages the markers by the game step (0 while paused) and drops those whose time is below 0 or
// whose source can be seen; the kept ones turn by the real step, a radian a second. Answers
// the markers to draw, in the level's order.
std::vector<const NoiseMarker*> StepNoiseMarkers(
    std::vector<NoiseMarker>& markers, float gameStep, float realStep,
    const std::function<bool(MonsterId source)>& sourceSeen);

// The step of the current level's markers in a frame.
void StepLevelNoiseMarkers(float gameStep, float realStep);
// Draws the question-mark model at each of the markers.
void DrawNoiseMarkers(const std::vector<NoiseMarker>& markers, gfx::Device& device);

// The question-mark model, loaded with the world's contents; its mesh is null when the model is
// missing or empty.
struct QuestionMarkerModel {
    QuestionMarkerModel();
    ~QuestionMarkerModel();
    QuestionMarkerModel(const QuestionMarkerModel&) = delete;
    QuestionMarkerModel& operator=(const QuestionMarkerModel&) = delete;

    std::unique_ptr<MeshNode> Mesh;
};

// The world's question-mark mesh; null before the world's contents are set up (or when the model
// is missing).
MeshNode* QuestionMarker();

}  // namespace w9
