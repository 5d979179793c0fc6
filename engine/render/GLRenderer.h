// Draws a RenderList with OpenGL ES 3.0 into the bound framebuffer: one draw call per run. Programs
// are compiled once per shader, on first use; textures are uploaded once per texture version; the
// vertices of a frame go up in one buffer. Needs a current context for its whole life.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderList.h"

namespace engine {

class Shader;

class GLRenderer {
 public:
  GLRenderer();
  ~GLRenderer();
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // Clears to `clearColor` and draws the runs; the number of draw calls made.
  int Draw(const RenderList& list, int width, int height, Color clearColor);
  // Whether the shader compiled and linked (compiling it now if it was not yet); failures are logged
  // once, with the shader's name and the line of its file.
  bool Compile(const Shader& shader);
  // Programs compiled so far (each shader is compiled once).
  int programCount() const { return static_cast<int>(programs_.size()); }

 private:
  struct Uniform {
    std::string name;
    unsigned type = 0;
    int location = -1;
    int unit = -1;  // samplers
  };
  struct Program {
    unsigned id = 0;
    int attributes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int viewProjection = -1;
    int worldToCanvas = -1;
    std::vector<Uniform> uniforms;
  };
  struct Texture {
    unsigned id = 0;
    int version = -1;
    std::weak_ptr<Texture2D> source;
  };
  const Program* ProgramFor(const Shader& shader);
  unsigned TextureFor(const std::shared_ptr<Texture2D>& texture);
  void ApplyState(const DrawState& state, const Program& program);
  void ForgetDeadTextures();

  std::map<std::string, std::unique_ptr<Program>> programs_;  // null: failed to build
  std::map<const Texture2D*, Texture> textures_;
  unsigned white_ = 0;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
};

}  // namespace engine
