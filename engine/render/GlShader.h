#pragma once
// A linked GL program built from one GLSL body that compiles both as desktop GL 3.3 core and as
// GLES 3.0 (the phone target): only the version line and the precision lines differ.

#include <epoxy/gl.h>

#include <string>

namespace sneak {

/// Which GLSL dialect to put in front of a shader body.
enum class GlslTarget { Desktop330, Es300 };

/// The version line (and, for GLES, default precisions) for `target`.
const char* glslPreamble(GlslTarget target);

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// Compiles and links; `defines` ("#define X 1\n" lines) go right after the version line of
    /// both stages. On failure returns false and `error` holds the compiler's log and `name`.
    bool build(const char* name, const char* vertexBody, const char* fragmentBody, GlslTarget target,
               std::string& error, const std::string& defines = {});
    GLuint id() const { return m_program; }
    void use() const { glUseProgram(m_program); }
    /// Location of a uniform, or -1. Look locations up once after build, not per frame.
    GLint uniform(const char* name) const { return glGetUniformLocation(m_program, name); }

private:
    GLuint m_program = 0;
};

} // namespace sneak
