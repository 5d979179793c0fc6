// GLRenderer: programs, textures and state for the runs of a RenderList.
#include "engine/render/GLRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <regex>
#include <sstream>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/render/ShaderLibrary.h"

namespace engine {
namespace {

// Vertex attribute slots, bound by name before linking so every program reads the same layout.
constexpr const char* ATTRIBUTES[8] = {"a_Position",  "a_Color",     "a_TexCoord0", "a_TexCoord1",
                                       "a_TexCoord2", "a_TexCoord3", "a_Normal",    "a_Tangent"};
// The canvas channel each extra attribute needs (AdditionalCanvasShaderChannels); 0: always read.
constexpr int CHANNEL_OF[8] = {0, 0, 0, 1, 2, 4, 8, 16};

// Turns the runs of a RenderList into GL draw calls, building and caching the GL objects they
// need. Draw clears the target, uploads all vertices and indices once, then for each run looks up
// the program, sets the vertex attributes, applies the state and draws its index range. ProgramFor
// compiles and links on first use and remembers failures too, while TextureFor uploads pixels when
// the cached version differs. Both caches belong to the renderer and hold names from the GL
// context, so that context must be current whenever these methods or the destructor run.
std::string InfoLog(unsigned object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL's length counts the terminating null and is 0 when there is no log. At least one zero byte
  // is kept, so the strlen below finds a terminator in both cases.
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  log.resize(std::strlen(log.c_str()));
  while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
    log.pop_back();
  return log;
}

// Compiler messages are "SOURCE:LINE(COLUMN): text" (or "SOURCE:LINE: text"); each is logged with
// the shader's name and its line in the file.
void LogCompileErrors(const Shader& shader, const char* stage, const std::string& log) {
  // For "0:12(5): error: bad" group 1 is "12" and group 2 is "error: bad". The number is already a
  // line of the shader file, because StageSource restarts the numbering just before the file's
  // text.
  static const std::regex located(R"(^\s*(?:ERROR:\s*)?\d+:(\d+)(?:\(\d+\))?:\s*(.*)$)");
  std::istringstream lines(log);
  std::string line;
  bool any = false;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::smatch m;
    if (std::regex_match(line, m, located)) {
      Debug::LogErrorf("Shader \"{}\" ({} stage), line {}: {} [{}]", shader.name(), stage, m[1].str(),
                       m[2].str(), shader.codePath());
    } else {
      Debug::LogErrorf("Shader \"{}\" ({} stage): {} [{}]", shader.name(), stage, line, shader.codePath());
    }
    any = true;
  }
  // A driver may fail a shader without giving any message, and the failure must still reach the
  // log.
  if (!any) Debug::LogErrorf("Shader \"{}\" ({} stage) did not compile", shader.name(), stage);
}

// Returns 0 after logging when the stage does not compile, and the failed shader object is deleted
// here. On success the caller owns the id and has to delete it.
unsigned CompileStage(const Shader& shader, ShaderLibrary::Stage stage) {
  const bool vertex = stage == ShaderLibrary::Stage::Vertex;
  unsigned id = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  std::string source = ShaderLibrary::StageSource(shader.code(), stage);
  const char* text = source.c_str();
  glShaderSource(id, 1, &text, nullptr);
  glCompileShader(id);
  GLint ok = GL_FALSE;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    LogCompileErrors(shader, vertex ? "vertex" : "fragment", InfoLog(id, false));
    glDeleteShader(id);
    return 0;
  }
  return id;
}

}  // namespace

GLRenderer::GLRenderer() {
  const uint8_t white[4] = {255, 255, 255, 255};
  // One white texel stands in for a missing or unusable texture: sampling it gives 1 in every
  // channel at any coordinate, so a shader that multiplies by the texture keeps its other colours
  // unchanged.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps. With only level 0 uploaded the texture would be
  // incomplete, so the filter has to be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
}

GLRenderer::~GLRenderer() {
  for (auto& [name, program] : programs_)
    if (program) glDeleteProgram(program->id);
  for (auto& [key, texture] : textures_)
    glDeleteTextures(1, &texture.id);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

bool GLRenderer::Compile(const Shader& shader) {
  return ProgramFor(shader) != nullptr;
}

const GLRenderer::Program* GLRenderer::ProgramFor(const Shader& shader) {
  if (auto it = programs_.find(shader.name()); it != programs_.end()) return it->second.get();
  // The entry is made before the build, so every early return below leaves a null in the map. The
  // next lookup finds that null and returns it, which is why a broken shader is neither rebuilt
  // nor logged again each frame. References into a std::map stay valid, so the slot can be filled
  // at the end.
  auto& slot = programs_[shader.name()];
  if (shader.code().empty()) {
    Debug::LogErrorf("Shader \"{}\" has no code in the shader folder; its graphics are not drawn",
                     shader.name());
    return nullptr;
  }
  unsigned vs = CompileStage(shader, ShaderLibrary::Stage::Vertex);
  // The fragment stage is not tried after a vertex failure, so only the vertex errors are logged
  // then.
  unsigned fs = vs ? CompileStage(shader, ShaderLibrary::Stage::Fragment) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return nullptr;
  }
  auto program = std::make_unique<Program>();
  program->id = glCreateProgram();
  glAttachShader(program->id, vs);
  glAttachShader(program->id, fs);
  // Locations take effect at link time, so they must be bound before glLinkProgram. Draw relies on
  // slot i meaning ATTRIBUTES[i] in every program.
  for (unsigned i = 0; i < 8; ++i)
    glBindAttribLocation(program->id, i, ATTRIBUTES[i]);
  glLinkProgram(program->id);
  // The shaders are still attached, so GL only marks them for deletion and frees them along with
  // the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program->id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Debug::LogErrorf("Shader \"{}\" did not link: {} [{}]", shader.name(), InfoLog(program->id, true),
                     shader.codePath());
    glDeleteProgram(program->id);
    return nullptr;
  }
  for (int i = 0; i < 8; ++i)
    program->attributes[i] = glGetAttribLocation(program->id, ATTRIBUTES[i]);
  program->viewProjection = glGetUniformLocation(program->id, "u_ViewProjection");
  program->worldToCanvas = glGetUniformLocation(program->id, "u_WorldToCanvas");
  GLint count = 0;
  glGetProgramiv(program->id, GL_ACTIVE_UNIFORMS, &count);
  // Samplers get consecutive texture units in the order GL lists them: the first takes 0, the next
  // 1. Uniforms of other types take no unit.
  int units = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program->id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    if (name[0] != '_') continue;  // only material properties come from the material
    Uniform u;
    u.name = name;
    u.type = type;
    u.location = glGetUniformLocation(program->id, name);
    if (type == GL_SAMPLER_2D) u.unit = units++;
    program->uniforms.push_back(std::move(u));
  }
  slot = std::move(program);
  return slot.get();
}

// Returns a GL texture holding the current pixels. The result is still owned by the cache or is
// the shared white texture, so callers must not delete it. When the texture is cached it is also
// left bound on the active unit, so the caller has to select the unit first.
unsigned GLRenderer::TextureFor(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0 ||
      texture->pixels().size() < static_cast<size_t>(texture->width()) * texture->height() * 4) {
    return white_;
  }
  Texture& t = textures_[texture.get()];
  // The map key is a raw address, which a new texture can receive after an old one dies. Comparing
  // the weak pointer's owner tells the two apart; the GL id is then reused, and the version reset
  // makes the new pixels go up.
  if (t.source.lock() != texture) {
    // A new texture, or a dead one's address reused.
    if (t.id == 0) glGenTextures(1, &t.id);
    t.source = texture;
    t.version = -1;
  }
  glBindTexture(GL_TEXTURE_2D, t.id);
  if (t.version != texture->version()) {
    const int w = texture->width(), h = texture->height();
    const size_t stride = static_cast<size_t>(w) * 4;
    // Texture rows are stored from the top; GL's first row is v = 0, the bottom one.
    std::vector<uint8_t> bottomUp(texture->pixels().size());
    // With h = 3, row 0 of the copy comes from source row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int row = 0; row < h; ++row)
      std::copy_n(texture->pixels().data() + stride * (h - 1 - row), stride, bottomUp.data() + stride * row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = texture->version();
  }
  return t.id;
}

// Textures are held weakly, so the cache never keeps one alive and has to drop the GL copy
// afterwards. Those used by the list being drawn cannot expire here, since its states hold shared
// pointers.
void GLRenderer::ForgetDeadTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GLRenderer::ApplyState(const DrawState& state, const Program& program) {
  glUseProgram(program.id);
  // A location of -1 means the linked program does not use that matrix. The matrices go up
  // untransposed, so `m` is read column by column.
  if (program.viewProjection >= 0)
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, state.viewProjection.m);
  if (program.worldToCanvas >= 0)
    glUniformMatrix4fv(program.worldToCanvas, 1, GL_FALSE, state.worldToCanvas.m);
  const Material& material = *state.material;
  const Shader& shader = *material.shader();
  for (const Uniform& u : program.uniforms) {
    switch (u.type) {
      case GL_SAMPLER_2D: {
        // The run's own texture takes the place of the material's _MainTex, which lets graphics
        // share a material while showing different pictures. Other samplers read from the material
        // alone.
        auto texture = u.name == "_MainTex" && state.texture ? state.texture : material.GetTexture(u.name);
        // The unit is selected before TextureFor runs, because an upload there binds to whichever
        // unit is active and would otherwise replace the previous sampler's texture.
        glActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(u.unit));
        glBindTexture(GL_TEXTURE_2D, TextureFor(texture));
        glUniform1i(u.location, u.unit);
        break;
      }
      case GL_FLOAT:
        glUniform1f(u.location, material.GetFloat(u.name));
        break;
      case GL_INT:
      case GL_BOOL:
        glUniform1i(u.location, material.GetInt(u.name));
        break;
      case GL_FLOAT_VEC4: {
        Vector4 v = material.GetVector(u.name);
        // A colour the material never set and the shader does not know draws as white, not clear.
        if (!shader.FindProperty(u.name) && u.name.find("Color") != std::string::npos) v = {1, 1, 1, 1};
        glUniform4f(u.location, v.x, v.y, v.z, v.w);
        break;
      }
      default:
        break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  if (state.scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(state.scissor->x, state.scissor->y, state.scissor->width, state.scissor->height);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // The reference is the level a pixel must hold before the operation. An outermost mask pushes
  // with 0 and leaves 1, its children test for 1, and the pop tests for 1 and leaves 0. Where a
  // mask's triangles overlap, the second one finds the value already changed and fails the test,
  // so a pixel moves by only one level.
  switch (state.stencil) {
    case StencilMode::Off:
      glDisable(GL_STENCIL_TEST);
      break;
    case StencilMode::Test:
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_EQUAL, state.stencilRef, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      break;
    case StencilMode::Push:
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_EQUAL, state.stencilRef, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
      break;
    case StencilMode::Pop:
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_EQUAL, state.stencilRef, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
      break;
  }
  // Colour writes do not affect the stencil, so a run with them off can still shape a mask without
  // showing.
  const GLboolean c = state.colorWrite ? GL_TRUE : GL_FALSE;
  glColorMask(c, c, c, c);
}

int GLRenderer::Draw(const RenderList& list, int width, int height, Color clearColor) {
  ForgetDeadTextures();
  glViewport(0, 0, width, height);
  // glClear obeys the scissor, colour mask and stencil mask, so settings left by earlier drawing
  // would make it miss pixels or channels.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (list.runs().empty()) return 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so that coverage accumulates: source alpha 0.5 over an opaque pixel gives
  // 0.5 + 1 * 0.5 = 1. Weighting it by source alpha as well would give 0.75 and leave holes in the
  // target's alpha.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // The vertex array records the index buffer binding and the attribute pointers, so it must be
  // bound before either is set.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(RenderVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  struct Layout {
    int size;
    unsigned type;
    bool normalized;
    size_t offset;
  };
  // Entries follow the order of ATTRIBUTES and CHANNEL_OF. Colour bytes are normalized, so 255
  // reaches the shader as 1.0.
  const Layout layout[8] = {
      {3, GL_FLOAT, false, offsetof(RenderVertex, position)},
      {4, GL_UNSIGNED_BYTE, true, offsetof(RenderVertex, color)},
      {4, GL_FLOAT, false, offsetof(RenderVertex, uv0)},
      {4, GL_FLOAT, false, offsetof(RenderVertex, uv1)},
      {4, GL_FLOAT, false, offsetof(RenderVertex, uv2)},
      {4, GL_FLOAT, false, offsetof(RenderVertex, uv3)},
      {3, GL_FLOAT, false, offsetof(RenderVertex, normal)},
      {4, GL_FLOAT, false, offsetof(RenderVertex, tangent)},
  };
  for (unsigned i = 0; i < 8; ++i)
    glVertexAttribPointer(i, layout[i].size, layout[i].type, layout[i].normalized ? GL_TRUE : GL_FALSE,
                          sizeof(RenderVertex), reinterpret_cast<const void*>(layout[i].offset));

  int calls = 0;
  for (const DrawRun& run : list.runs()) {
    if (!run.state.material || !run.state.material->shader()) continue;
    const Program* program = ProgramFor(*run.state.material->shader());
    if (!program) continue;
    // Extra channels reach the shader only when the canvas asks for them; otherwise the attribute
    // reads as the vertex builder's default.
    for (unsigned i = 0; i < 8; ++i) {
      // With shaderChannels = 9 (1 + 8), slots 3 and 6 read the buffer while 4, 5 and 7 get
      // constants. Enabled slots persist between runs, so each run sets all eight.
      if (CHANNEL_OF[i] == 0 || (run.state.shaderChannels & CHANNEL_OF[i]) != 0) {
        glEnableVertexAttribArray(i);
      } else {
        glDisableVertexAttribArray(i);
        if (i == 6) {
          glVertexAttrib4f(i, 0, 0, -1, 0);
        } else if (i == 7) {
          glVertexAttrib4f(i, 1, 0, 0, -1);
        } else {
          glVertexAttrib4f(i, 0, 0, 0, 0);
        }
      }
    }
    ApplyState(run.state, *program);
    // The last argument is a byte offset into the bound index buffer: firstIndex 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(run.firstIndex) * sizeof(uint32_t)));
    ++calls;
  }
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  return calls;
}

}  // namespace engine
