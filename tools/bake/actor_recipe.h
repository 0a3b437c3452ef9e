// The starter figures and hand-held models: readable sources under "actors/" become actor
// packages (a skeleton, meshes made from shape descriptions, clips made from key frames) and a
// package of item models with their points and hold offsets.
//
// A shape description lists colours and parts; each part is made of limbs (tapered prisms
// between two points), boxes and ellipsoids, each weighted to a bone; a figure's parts also get
// two coarser meshes for the distance, without the shapes marked fine. A clip description lists
// key frames of bone turns in degrees; the frames between keys are eased from one key to the
// next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bake/bake_job.h"
#include "model/actor/actor_writer.h"

namespace w9::bake {

// The parts of a shape description as meshes, with their coarser levels when there are bones.
// Skinned parts get one weight block per bone of the skeleton; without bones every shape is rigid.
// Points ("point" name x y z) are collected.
struct ShapeModel {
    std::vector<ActorSourcePart> Parts;
    std::vector<std::pair<std::string, Vector3>> Points;
    Vector3 HoldAngles;  // degrees, the ".att" turn of an item model
    Vector3 HoldOffset;
    // "palette" name: the colours become swatches of this texture, in the order declared.
    std::string PaletteTexture;
    std::vector<gfx::ColorF> Palette;
};
ShapeModel BuildShapes(std::string_view text, const std::string& file,
                       const std::vector<ActorSourceBone>& bones);

std::vector<ActorSourceBone> ParseSkeletonSource(std::string_view text, const std::string& file);
std::vector<ActorSourceClip> ParseClipSource(std::string_view text, const std::string& file,
                                             const std::vector<ActorSourceBone>& bones);

void AddActorJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
