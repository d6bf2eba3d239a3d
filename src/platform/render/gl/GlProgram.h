#pragma once
// A linked GL shader program with its uniform locations looked up once by name.
#include <string>
#include <string_view>
#include <unordered_map>

namespace emberloft {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false and sets error to the driver's log.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string* error);
    unsigned id() const { return id_; }
    /// Location of a uniform (-1 when the program has none of that name).
    int Uniform(const char* name);

private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace emberloft
