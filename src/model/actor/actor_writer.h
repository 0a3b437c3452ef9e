// Writes an actor package from its sources: bones with their bind joint positions, parts as ".x"
// meshes weighted to the bones (skinned) or following one bone (rigid), clips as frames of local
// bone rotations, and the texts of the attach settings, gait speeds and animation sets. The
// baker makes the starter figure with it; tests make small actors with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "model/mesh/x_file.h"

namespace w9 {

// Bones are listed depth first: every parent before its children, each subtree in one run.
struct ActorSourceBone {
    std::string Name;
    int Parent = -1;
    bool Dummy = false;
    Vector3 Joint;  // bind position in model space; the bind orientation is the identity
};

// One pose: a rotation per bone about its joint in its parent's frame, and the root's offset.
struct ActorSourceFrame {
    std::vector<Matrix4> Rotations;
    Vector3 RootOffset;
};

struct ActorSourceClip {
    std::string Name;
    int TicksPerFrame = 160;
    int Class = 0;
    std::vector<ActorSourceFrame> Frames;
};

struct ActorSourcePart {
    std::string MeshEntry;
    XMesh Mesh;            // skinned: one weight block per bone, in bone order
    std::string LinkBone;  // empty: skinned
    // An equipment flag and its entry ("PNV 1"): the part shows only with that worn; empty: always.
    std::string Shows = {};
    // Coarser meshes for the distance, written as detail levels 1 and 2.
    std::vector<XMesh> LowerDetails = {};
};

struct ActorSource {
    std::vector<ActorSourceBone> Bones;
    std::vector<ActorSourcePart> Parts;
    std::vector<ActorSourceClip> Clips;  // "DEFAULT" and "DEFAULT SNAP" are added
    std::string Attach;
    std::string Speed;
    std::string AnimationSets;
};

using ActorPackageEntries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// The package's entries; an error for bones that are not depth first or a frame of the wrong
// size.
ActorPackageEntries WriteActorPackage(const ActorSource& source, std::optional<FileError>& error);

// The skin matrix of each bone for a frame (bind model space to posed model space) and the clip
// matrices that give them: bones[j] = bones[parent] x clip[j].
std::vector<Matrix4> SkinMatricesOfFrame(const std::vector<ActorSourceBone>& bones,
                                         const ActorSourceFrame& frame);
std::vector<Matrix4> ClipMatricesOfFrame(const std::vector<ActorSourceBone>& bones,
                                         const ActorSourceFrame& frame);

// Clip data: frames of clip matrices (rows of 4 x 3), a pose unchanged from the frame before
// written as absent. headerOnly gives the small header entry.
std::vector<std::uint8_t> EncodeClip(const std::vector<std::vector<Matrix4>>& frames,
                                     int ticksPerFrame, bool headerOnly);

// The skeleton text ("NumOfBones", then the tree).
std::string SkeletonText(const std::vector<ActorSourceBone>& bones);

}  // namespace w9
