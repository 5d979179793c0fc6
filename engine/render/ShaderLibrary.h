// Shader code by name. Every shader is one GLSL ES 3.00 file under the shader folder, named after
// the shader ("UI/Default" is UI/Default.glsl), holding both stages: the vertex stage inside
// `#ifdef VERTEX`, the fragment stage inside `#ifdef FRAGMENT`. Loading the folder gives the shaders
// that Shader.Find returns their code, and makes shaders that only exist as files findable, with
// the properties their `uniform` lines declare.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/media/Shader.h"

namespace engine {

class ShaderLibrary {
 public:
  enum class Stage { Vertex, Fragment };

  // The "shaderFolder" setting, else "shaders" beside the executable, else the source tree's folder.
  static std::string DefaultFolder();
  // Loads every *.glsl below `folder`; the number of shaders given code (unreadable files are logged).
  static int LoadFolder(const std::string& folder);
  // Properties declared by the code's `uniform` lines whose names start with an underscore (the
  // names materials use); samplers are textures, vec4 colours when the name says "Color".
  static std::vector<Shader::Property> DeclaredProperties(std::string_view code);
  // The text handed to the compiler for one stage: a version line and the stage's define, then the
  // file, numbered from its first line so compiler messages name lines of the file.
  static std::string StageSource(std::string_view code, Stage stage);
};

}  // namespace engine
