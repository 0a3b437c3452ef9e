// Compiling and linking GLSL programs, with the device's uniform blocks and samplers bound.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/gfx/gl/gl_shader_sources.h"

namespace w9::gfx::gl {

// 0 and the compiler's or linker's message on failure.
GLuint LinkProgram(const ShaderSources& sources, std::string& error);

}  // namespace w9::gfx::gl
