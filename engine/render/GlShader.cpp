/*
 * Compiles a vertex and a fragment body and links them into one program. Each stage's source is
 * joined from the target's preamble, the caller's defines and the body. build swaps the new
 * program in only after a successful link, so a failed rebuild leaves the earlier one in place.
 */
#include "engine/render/GlShader.h"

#include <vector>

namespace sneak {

const char* glslPreamble(GlslTarget target) {
    switch (target) {
    case GlslTarget::Desktop330: return "#version 330 core\n";
    case GlslTarget::Es300:
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2DShadow;\n";
    }
    // Reached only by a value that is none of the enumerators.
    return "#version 330 core\n";
}

namespace {

// Returns a shader the caller must delete, or 0 with `error` filled and nothing left to free.
GLuint compileStage(GLenum stage, const char* body, GlslTarget target, const std::string& defines, std::string& error) {
    GLuint shader = glCreateShader(stage);
    // GLSL wants #version before anything else, so the defines can't come first.
    const char* parts[3] = {glslPreamble(target), defines.c_str(), body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so data() is a valid empty string even when the driver gives no
    // log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlShader::~GlShader() {
    if (m_program) glDeleteProgram(m_program);
}

bool GlShader::build(const char* name, const char* vertexBody, const char* fragmentBody, GlslTarget target,
                     std::string& error, const std::string& defines) {
    std::string stageError;
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertexBody, target, defines, stageError);
    // Skipped when the vertex stage failed, so stageError keeps that stage's log.
    GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, fragmentBody, target, defines, stageError) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = std::string("shader '") + name + "': " + stageError;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader '") + name + "': link: " + log.data();
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only now that its successor has linked.
    if (m_program) glDeleteProgram(m_program);
    m_program = program;
    return true;
}

} // namespace sneak
