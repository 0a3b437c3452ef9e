// The GLSL of the OpenGL back end: the fixed pipeline written as one program over a uniform
// block of fixed-function state, the preludes that let the game's own programs combine with the
// fixed stages, and the last pass that applies the gamma ramp.
#pragma once

#include <string>

#include "platform/gfx/device.h"

namespace w9::gfx::gl {

constexpr int FixedStateBinding = 0;  // uniform block bindings
constexpr int ConstantsBinding = 1;

struct ShaderSources {
    std::string Vertex;
    std::string Fragment;
};

// The program's two parts with everything the device adds. Flat shading takes the first
// vertex's colours for a whole primitive, which GLSL decides per program.
ShaderSources FixedProgramSources(bool flat);
ShaderSources CustomProgramSources(const ProgramDesc& desc, bool flat);
ShaderSources PresentProgramSources();

}  // namespace w9::gfx::gl
