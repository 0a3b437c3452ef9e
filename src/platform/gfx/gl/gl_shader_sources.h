// The GLSL of the OpenGL back end: the fixed pipeline written as one program over a uniform
// block of fixed-function state, the preludes that let the game's own programs combine with the
// fixed stages, and the last pass that applies the gamma ramp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/device.h"

namespace w9::gfx::gl {

constexpr int FixedStateBinding = 0;  // uniform block bindings
constexpr int ConstantsBinding = 1;

struct ShaderSources {
    std::string Vertex;
    std::string Fragment;
};

// The features a fixed-pipeline program is made for. On software GL a program made for exactly
// the features in use runs far faster than one that decides them for every pixel.
struct FixedVariant {
    bool Flat = false;
    bool Lit = false;
    bool Fog = false;
    bool AlphaTest = false;
    bool Specular = false;
    bool Transformed = false;
    bool Sprite = false;
    int Stages = 3;  // leading texture stages that are on

    std::uint32_t Key() const;
};

// The program's two parts with everything the device adds. Flat shading takes the first
// vertex's colours for a whole primitive, which GLSL decides per program. Without a variant the
// fixed program decides every feature from the state as it draws.
ShaderSources FixedProgramSources(bool flat, const FixedVariant* variant = nullptr);
ShaderSources CustomProgramSources(const ProgramDesc& desc, bool flat);
ShaderSources PresentProgramSources();

}  // namespace w9::gfx::gl
