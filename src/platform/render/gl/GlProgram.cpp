/*
 * Compiles a vertex and a fragment shader, links them and keeps the program only when every step
 * succeeds. Uniform then remembers each location it has looked up until the next successful Build.
 */
#include "platform/render/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace emberloft {

namespace {
unsigned Compile(GLenum kind, std::string_view src, std::string* error) {
    GLuint s = glCreateShader(kind);
    // The length is passed along, so the source needs no terminating zero.
    const char* text = src.data();
    GLint len = static_cast<GLint>(src.size());
    glShaderSource(s, 1, &text, &len);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one zeroed byte, so the log reads as an empty string when the driver gives
        // none.
        std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
        glGetShaderInfoLog(s, n, nullptr, log.data());
        if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view vs, std::string_view fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
        glGetProgramInfoLog(p, n, nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    // Replaced only now, so a failed rebuild leaves the earlier program usable. Its locations
    // don't carry over, hence the clear.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    uniforms_.clear();
    return true;
}

int GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name);
    // A -1 is stored too, so a missing name is not looked up again.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace emberloft
