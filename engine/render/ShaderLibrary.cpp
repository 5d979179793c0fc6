// ShaderLibrary: the shader folder read into the engine's table of shaders.
#include "engine/render/ShaderLibrary.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {

// Locates the shader folder, fills the shader table from its files and prepares their text for
// compiling. LoadFolder names each shader by its relative path and attaches the properties found
// by DeclaredProperties along with the code; StageSource later wraps that same code once per
// stage.
std::string ShaderLibrary::DefaultFolder() {
  std::string configured = Settings::Get("shaderFolder");
  if (!configured.empty()) return configured;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "shaders";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return SHELL_RENDER_SHADER_DIR;
}

std::vector<Shader::Property> ShaderLibrary::DeclaredProperties(std::string_view code) {
  using T = Shader::PropertyType;
  // "uniform mediump vec4 _Tint;" yields "vec4" and "_Tint". Names without a leading underscore,
  // such as u_ViewProjection, do not match.
  static const std::regex uniform(R"(\buniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(_\w+)\s*;)");
  std::vector<Shader::Property> out;
  std::string text(code);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), uniform); it != std::sregex_iterator();
       ++it) {
    const std::string type = (*it)[1], name = (*it)[2];
    Shader::Property p{name, T::Float, {}};
    if (type == "sampler2D") {
      p.type = T::Texture;
    } else if (type == "int") {
      p.type = T::Int;
    } else if (type == "vec4" && name.find("Color") != std::string::npos) {
      p.type = T::Color;
      p.defaultValue = {1, 1, 1, 1};
    } else if (type == "vec4") {
      p.type = T::Vector;
    } else if (type != "float") {
      continue;
    }
    bool seen = false;
    // Both stages share one file and may declare the same uniform; the first declaration is kept.
    for (const auto& q : out)
      seen = seen || q.name == name;
    if (!seen) out.push_back(p);
  }
  return out;
}

std::string ShaderLibrary::StageSource(std::string_view code, Stage stage) {
  // GLSL requires the version directive ahead of everything else, so shader files must not carry
  // their own.
  std::string out = "#version 300 es\n";
  out += stage == Stage::Vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
  out += "#line 1\n";
  out += code;
  return out;
}

int ShaderLibrary::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    Debug::LogErrorf("ShaderLibrary: the shader folder \"{}\" does not exist; set \"shaderFolder\"", folder);
    return 0;
  }
  int loaded = 0;
  // Errors while walking go into `ec` and end the loop, keeping the shaders loaded so far.
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".glsl") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
      Debug::LogErrorf("ShaderLibrary: cannot read \"{}\"", it->path().string());
      continue;
    }
    fs::path relative = fs::relative(it->path(), folder);
    // "UI/Default.glsl" becomes "UI/Default", with forward slashes on every platform.
    std::string name = relative.replace_extension().generic_string();
    std::string code = text.str();
    auto shader = Shader::Find(name);
    // A shader already in the table keeps its object, so existing holders of it see the new code.
    if (!shader) {
      shader = std::make_shared<Shader>(name, std::vector<Shader::Property>{});
      Shader::Add(shader);
    }
    shader->AddProperties(DeclaredProperties(code));
    shader->SetCode(std::move(code), it->path().string());
    ++loaded;
  }
  return loaded;
}

}  // namespace engine
