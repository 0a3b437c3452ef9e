// The game's own vertex programs and the special materials drawn with them: a program kept as
// GLSL so that it can be made again after the device is lost, the sky reflection of see-through
// subsets with fades, and the marks of the subsets a material has drawn itself.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "platform/gfx/device.h"

namespace w9 {

class VertexProgram {
public:
    VertexProgram() = default;
    ~VertexProgram();
    VertexProgram(const VertexProgram&) = delete;
    VertexProgram& operator=(const VertexProgram&) = delete;

    // Compiles the GLSL (see gfx::ProgramDesc; the vertex part calls EmitPosition) and keeps it
    // for OnDeviceReset. False, with the compiler's message logged, when it does not compile.
    bool Create(gfx::Device& device, gfx::ProgramDesc source);
    // Sets vertex constants from `first` on and makes this the current program.
    void SetConstants(int first, std::span<const gfx::Float4> values);
    // Destroys the program on the device but keeps its source; OnDeviceReset makes it again.
    void OnDeviceLost();
    bool OnDeviceReset(gfx::Device& device);

    gfx::ProgramId Handle() const { return m_Program; }
    bool HasSource() const { return !m_Source.Vertex.empty(); }
    // The program whose constants were set last; null when none.
    static VertexProgram* Current() { return s_Current; }

private:
    gfx::Device* m_Device = nullptr;
    gfx::ProgramId m_Program;
    gfx::ProgramDesc m_Source;
    static inline VertexProgram* s_Current = nullptr;
};

// The sky reflection over position, normal, two texture sets and diffuse: texture set 0 looks
// up the sky picture (stage 0) along the view reflected at the normal, set 1 is the light map
// (stage 1). Its constants: c0-c3 the transposed view, c4-c7 the transposed projection, c8 the
// camera position, c10-c13 the reflection's scales.
const gfx::ProgramDesc& SkyReflectionSource();

// The constants of the sky reflection for a camera.
std::vector<gfx::Float4> SkyReflectionConstants(const Matrix4& view, const Matrix4& projection,
                                                const Vector3& camera);
inline constexpr int SkyReflectionConstantCount = 14;

// The stage states the sky reflection draws with, recorded twice: Apply sets them, Restore is
// captured before drawing and put back after. Stage 0 adds the sky's alpha to the diffuse
// strength and lays the sky over the diffuse colour by it, filtered anisotropically; stage 1
// multiplies in the light map and adds its alpha; stage 2 is off.
struct SkyReflectionBlocks {
    gfx::StateBlock Apply;
    gfx::StateBlock Restore;
};
SkyReflectionBlocks CreateSkyReflectionBlocks(gfx::Device& device);

// Which subsets of the node being drawn a material has drawn itself, sized by the subset count,
// and how many it drew; the node's own drawing skips the marked ones.
class DrawnMarks {
public:
    void Reset(std::size_t subsets) {
        m_Marks.assign(subsets, false);
        m_Count = 0;
    }
    void Mark(std::size_t subset);
    bool IsMarked(std::size_t subset) const { return subset < m_Marks.size() && m_Marks[subset]; }
    int Count() const { return m_Count; }
    std::size_t Size() const { return m_Marks.size(); }

private:
    std::vector<bool> m_Marks;
    int m_Count = 0;
};

}  // namespace w9
