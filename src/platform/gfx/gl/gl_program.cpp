#include "platform/gfx/gl/gl_program.h"

#include <vector>

namespace w9::gfx::gl {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(std::size_t(length > 0 ? length : 1));
    if (program)
        glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " program: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const ShaderSources& sources, std::string& error) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, sources.Vertex, error);
    if (!vertex) return 0;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, sources.Fragment, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "linking: " + InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    auto bindBlock = [&](const char* name, GLuint binding) {
        GLuint index = glGetUniformBlockIndex(program, name);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding);
    };
    bindBlock("FixedState", FixedStateBinding);
    bindBlock("Constants", ConstantsBinding);
    glUseProgram(program);
    const char* samplers[] = {"Texture0", "Texture1", "Texture2", "Texture3"};
    for (int unit = 0; unit < 4; ++unit) {
        GLint location = glGetUniformLocation(program, samplers[unit]);
        if (location >= 0) glUniform1i(location, unit);
    }
    return program;
}

}  // namespace w9::gfx::gl
