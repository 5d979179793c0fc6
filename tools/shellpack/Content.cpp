// Content folder rules. Files are visited in sorted order so the same content always gives the same
// bundle bytes, and so the same hashes in a patch list.
#include "tools/shellpack/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "assets/Common.h"
#include "crypto/MySecurity.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Settings.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonDataException.h"

namespace fs = std::filesystem;

namespace shellpack {
namespace {

// Changes only A to Z and leaves every other byte alone, including UTF-8 bytes, so the result
// doesn't depend on the locale. Bundle names, rule lookups and atlas matching all go through it,
// which is why paths that differ only in case count as one key.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return s;
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.ends_with(end);
}

// Binary mode keeps line endings as they are on disk, so the packed bytes match the source file.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read '" + path.string() + "'");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The `false` argument makes the parser return a discarded value instead of throwing, so the
// failure can be reported with the file's path. The ordered type keeps keys in document order,
// which matters where a parsed document is written out again.
nlohmann::ordered_json ParseJsonFile(const std::string& bytes, const std::string& rel) {
  auto doc = nlohmann::ordered_json::parse(bytes, nullptr, false);
  if (doc.is_discarded())
    throw PackError("'" + rel + "' is not valid JSON; fix it or rename it to a .txt file");
  return doc;
}

// Names the bundle after the file's folder: "ui/icons/star.png" goes to "ui/icons.ab". A file at
// the top of the content folder has no folder name, so its bundle is just ".ab".
std::string DirectoryBundle(const std::string& lowerRel) {
  auto slash = lowerRel.find_last_of('/');
  return (slash == std::string::npos ? std::string() : lowerRel.substr(0, slash)) + ".ab";
}

// Swaps the extension for ".ab": "ui/logo.png" becomes "ui/logo.ab". A dot before the last slash
// belongs to a folder, so "v1.2/readme" becomes "v1.2/readme.ab" rather than "v1.ab". A path that
// already ends in ".ab" is kept.
std::string OwnBundle(const std::string& lowerRel) {
  if (EndsWith(lowerRel, ".ab")) return lowerRel;
  auto slash = lowerRel.find_last_of('/');
  auto dot = lowerRel.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return lowerRel + ".ab";
  return lowerRel.substr(0, dot) + ".ab";
}

struct Classified {
  engine::AssetType type;
  std::string name;
};

// Expects a lower-case path, since every suffix below is compared in lower case. The two-part
// suffixes must be tested first, or "hero.skel.json" would be taken for plain JSON named
// "hero.skel" instead of a skeleton named "hero". The numbers given to strip are the suffix
// lengths.
Classified Classify(const std::string& lowerRel) {
  // With no slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the file
  // name.
  std::string file = lowerRel.substr(lowerRel.find_last_of('/') + 1);
  auto strip = [&](size_t n) { return file.substr(0, file.size() - n); };
  if (EndsWith(file, ".prefab.json")) return {engine::AssetType::ObjectTemplate, strip(12)};
  if (EndsWith(file, ".scene.json")) return {engine::AssetType::Scene, strip(11)};
  if (EndsWith(file, ".skel.json")) return {engine::AssetType::SkeletonData, strip(10)};
  auto dot = file.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  std::string name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  if (ext == ".controller") return {engine::AssetType::AnimatorController, name};
  if (ext == ".anim") return {engine::AssetType::AnimationClip, name};
  static const std::map<std::string, engine::AssetType> byExtension = {
      {".png", engine::AssetType::Texture},  {".jpg", engine::AssetType::Texture},
      {".jpeg", engine::AssetType::Texture}, {".wav", engine::AssetType::Audio},
      {".ogg", engine::AssetType::Audio},    {".flac", engine::AssetType::Audio},
      {".mp3", engine::AssetType::Audio},    {".json", engine::AssetType::Json},
      {".txt", engine::AssetType::Text},     {".lua", engine::AssetType::Text},
      {".xml", engine::AssetType::Text},     {".csv", engine::AssetType::Text},
      {".md", engine::AssetType::Text},      {".atlas", engine::AssetType::Text},
  };
  auto it = byExtension.find(ext);
  // An unlisted extension, or none, is packed as raw bytes rather than refused.
  return {it == byExtension.end() ? engine::AssetType::Bytes : it->second, name};
}

// Collects {"asset": path} references anywhere in a scene, template, controller or clip document.
void CollectAssetPaths(const nlohmann::ordered_json& j, std::vector<std::string>& out) {
  // An "asset" value that isn't a string is not collected itself but is still searched for nested
  // references. Repeated paths stay in the list; the dependency sets in BuildContent merge them.
  if (j.is_object()) {
    if (auto it = j.find("asset"); it != j.end() && it->is_string()) out.push_back(it->get<std::string>());
    for (const auto& [key, value] : j.items())
      CollectAssetPaths(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j)
      CollectAssetPaths(value, out);
  }
}

struct Rules {
  std::set<std::string> ownBundle;                               // lower-case content paths
  std::map<std::string, std::vector<std::string>> dependencies;  // declared, by bundle
};

// A missing bundles.json is not an error: it gives empty rules, and files are then grouped by
// folder. Unknown keys are refused, so a misspelt key can't pass for a rule that has no effect.
Rules ReadRules(const fs::path& root) {
  Rules rules;
  fs::path file = root / "bundles.json";
  if (!fs::exists(file)) return rules;
  auto doc = ParseJsonFile(ReadWhole(file), "bundles.json");
  // Only builds the error; each caller throws it, so every shape problem ends with the same
  // description of the expected form.
  auto bad = [](const std::string& what) {
    return PackError("bundles.json: " + what +
                     R"( (expected {"ownBundle":["path",..],"dependencies":{"a.ab":["b.ab",..]}}))");
  };
  if (!doc.is_object()) throw bad("not an object");
  for (const auto& [key, value] : doc.items()) {
    if (key == "ownBundle") {
      if (!value.is_array()) throw bad("\"ownBundle\" must be an array of content paths");
      for (const auto& p : value) {
        if (!p.is_string()) throw bad("\"ownBundle\" must be an array of content paths");
        rules.ownBundle.insert(Lower(p.get<std::string>()));
      }
    } else if (key == "dependencies") {
      if (!value.is_object()) throw bad("\"dependencies\" must map bundle names to arrays of bundle names");
      for (const auto& [bundle, deps] : value.items()) {
        if (!deps.is_array()) throw bad("\"dependencies\" must map bundle names to arrays of bundle names");
        for (const auto& d : deps) {
          if (!d.is_string()) throw bad("\"dependencies\" must map bundle names to arrays of bundle names");
          // Lower-cased because bundle names are derived from lower-cased paths. Whether both
          // bundles exist can't be known yet; BuildContent checks that after it has read the
          // files.
          rules.dependencies[Lower(bundle)].push_back(Lower(d.get<std::string>()));
        }
      }
    } else {
      throw bad("unknown key \"" + key + "\"");
    }
  }
  return rules;
}

// The files of a content folder, by the paths the folder gives them. Symbolic links are followed
// only while they stay inside the folder: a link out of it would pack whatever it names (and name
// bundles after paths outside), a link that leads nowhere would silently drop assets, and a folder
// link back to a folder that holds it would never end.
class ContentWalk {
 public:
  // The resolved root is absolute and free of links, so it can be compared with the canonical
  // paths that Visit and FollowLink produce.
  explicit ContentWalk(const fs::path& root) : root_(root) {
    std::error_code ec;
    realRoot_ = fs::canonical(root, ec);
    if (ec) throw PackError("cannot read the content folder '" + root.string() + "': " + ec.message());
  }

  // Good for one call: it moves the list out and leaves the root in open_. The root is pushed
  // first so that a link back to the content folder itself is caught too.
  std::vector<std::string> Files() {
    open_.push_back(realRoot_);
    Visit(root_, "");
    // Visiting in name order is not enough, because whole paths sort differently: folder "a" is
    // visited before "a.txt", yet "a.txt" sorts before "a/b" since '.' is less than '/'.
    std::sort(files_.begin(), files_.end());
    return std::move(files_);
  }

 private:
  // Compares whole path parts, not characters: with root "/data/content", the path
  // "/data/content2/x" shares the text prefix but fails at the third name. The root itself counts
  // as inside.
  bool Inside(const fs::path& real) const {
    auto part = real.begin();
    for (const auto& rootPart : realRoot_) {
      if (part == real.end() || *part != rootPart) return false;
      ++part;
    }
    return true;
  }

  void Visit(const fs::path& folder, const std::string& relFolder) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // The listing is collected before any recursion, so no directory handle stays open while
    // subfolders are visited. An error ends the loop and is reported just after it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      entries.push_back(*it);
    if (ec) throw PackError("cannot list '" + folder.string() + "': " + ec.message());
    // In name order, so the same content always meets its first problem at the same place.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
      std::string name = entry.path().filename().string();
      // Hidden files and folders (.git) are not content.
      if (name.starts_with(".")) continue;
      std::string rel = relFolder.empty() ? name : relFolder + "/" + name;
      if (name.find('\\') != std::string::npos) {
        throw PackError("'" + rel +
                        "' has a backslash in its name, which other tools read as a folder separator; "
                        "rename it");
      }
      // symlink_status doesn't follow links, so a link is seen as one and must pass FollowLink
      // before its target's kind is used.
      fs::file_status status = entry.symlink_status(ec);
      if (ec) throw PackError("cannot read '" + rel + "': " + ec.message());
      if (fs::is_symlink(status)) status = FollowLink(entry.path(), rel);
      if (fs::is_directory(status)) {
        fs::path real = fs::canonical(entry.path(), ec);
        if (ec) throw PackError("cannot read '" + rel + "': " + ec.message());
        // Only folders still being visited are compared, because only a link to one of those
        // repeats forever. Two links to the same sibling folder are fine: its files are packed
        // once under each path.
        if (std::find(open_.begin(), open_.end(), real) != open_.end()) {
          throw PackError(fmt::format(
              "'{}' is a symbolic link to '{}', a folder that holds the link, so the content would never "
              "end; remove the link",
              rel, fs::read_symlink(entry.path(), ec).string()));
        }
        open_.push_back(real);
        Visit(entry.path(), rel);
        // Must match the push above; a folder left in open_ would make a later link to it look
        // endless.
        open_.pop_back();
      } else if (fs::is_regular_file(status)) {
        // A file reached through a link is listed under the link's path, not its target's. Entries
        // that are neither folders nor regular files, such as sockets, are left out.
        files_.push_back(rel);
      }
    }
  }

  // The status of what a link names, once it is known to lie inside the content folder.
  fs::file_status FollowLink(const fs::path& link, const std::string& rel) {
    std::error_code ec;
    std::string target = fs::read_symlink(link, ec).string();
    // Resolves the whole chain of links, so a link that leads outside by way of another link is
    // judged by where it finally ends.
    fs::path real = fs::canonical(link, ec);
    if (ec) {
      throw PackError(
          fmt::format("'{}' is a symbolic link to '{}', which does not exist; remove the link "
                      "or put back what it names",
                      rel, target));
    }
    if (!Inside(real)) {
      // A relative target is shown with where it leads, which is what makes it an escape.
      std::string leads = target == real.string() ? "" : " (" + real.string() + ")";
      throw PackError(
          fmt::format("'{}' is a symbolic link to '{}'{}, outside the content folder '{}'; "
                      "copy what it names into the folder instead",
                      rel, target, leads, root_.string()));
    }
    fs::file_status status = fs::status(real, ec);
    if (ec) throw PackError("cannot read '" + rel + "': " + ec.message());
    return status;
  }

  // The folder as the caller gave it, used for listing and in messages; realRoot_ is the resolved
  // form, used for comparisons.
  fs::path root_;
  fs::path realRoot_;
  std::vector<fs::path> open_;  // real paths of the folders being visited, outermost first
  std::vector<std::string> files_;
};

// Depth-first search that throws when it reaches a bundle still on the current path. With a
// needing b, b needing c and c needing b, the path is a, b, c when b turns up again, so the
// message reads "b -> c -> b" and leaves out a, which only leads to the cycle.
void CheckNoCycle(const std::map<std::string, std::set<std::string>>& deps) {
  std::map<std::string, int> state;  // 1 visiting, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& b) {
    state[b] = 1;
    path.push_back(b);
    if (auto it = deps.find(b); it != deps.end()) {
      for (const auto& d : it->second) {
        // A name not seen before gets state 0 from the map, which means not visited.
        if (state[d] == 1) {
          auto from = std::find(path.begin(), path.end(), d);
          std::string cycle;
          for (auto p = from; p != path.end(); ++p)
            cycle += *p + " -> ";
          throw PackError("bundle dependencies form a cycle: " + cycle + d + "; remove one of them");
        }
        if (state[d] == 0) visit(d);
      }
    }
    path.pop_back();
    // Marking it done keeps shared dependencies legal: if a needs b and c, and both need d, the
    // second arrival at d finds 2 and moves on.
    state[b] = 2;
  };
  for (const auto& [b, unused] : deps) {
    if (state[b] == 0) visit(b);
  }
}

}  // namespace

// Matches the exact, lower-case name and returns null when there is none. The pointer refers into
// `bundles`, so it lasts only as long as that vector is unchanged.
const BuiltBundle* BuiltContent::Find(const std::string& name) const {
  for (const auto& b : bundles) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

std::string ResolveScriptKey(const std::string& contentDir, const std::string& commandLineKey) {
  if (!commandLineKey.empty()) return commandLineKey;
  // A variable that is set but empty counts as not set, so the search goes on to settings.json.
  if (const char* env = std::getenv("SHELLPACK_SCRIPT_KEY"); env && *env) return env;
  fs::path settings = fs::path(contentDir) / "settings.json";
  if (fs::exists(settings)) {
    // Malformed JSON yields no key here instead of an error; BuildContent does its own check of
    // the settings. The key's length is not checked here either.
    auto doc = nlohmann::json::parse(ReadWhole(settings), nullptr, false);
    if (doc.is_object() && doc.contains("scriptKey") && doc["scriptKey"].is_string()) {
      return doc["scriptKey"].get<std::string>();
    }
  }
  return {};
}

// Works in a fixed order: walk the folder, read the rules and settings, add each file to its
// bundle's writer, turn declarations and references into dependencies, check for cycles, then
// build the files. Nothing is built until every check before it has passed.
BuiltContent BuildContent(const std::string& contentDir, const std::string& version,
                          const std::string& scriptKey) {
  fs::path root(contentDir);
  if (!fs::is_directory(root)) throw PackError("content folder '" + contentDir + "' does not exist");
  // The walk comes first: settings.json and bundles.json are read only once no link leaves the folder.
  std::vector<std::string> files = ContentWalk(root).Files();
  // Only these two names at the top of the folder are special; "ui/settings.json" is packed like
  // any other file.
  std::erase_if(files,
                [](const std::string& rel) { return rel == "settings.json" || rel == "bundles.json"; });
  Rules rules = ReadRules(root);
  std::optional<std::string> settings;
  if (fs::exists(root / "settings.json")) {
    // The game refuses a settings file it cannot take; so does the packer, before building anything.
    settings = ReadWhole(root / "settings.json");
    if (auto problem = engine::Settings::ProblemWithJson(*settings))
      throw PackError("settings.json: " + *problem);
  }

  // The sorted map fixes the order of the bundles and of the manifest rows.
  std::map<std::string, engine::AssetBundleWriter> writers;
  std::map<std::string, std::set<std::string>> deps;
  std::map<std::string, std::string> luaNames;                 // asset name -> content path
  std::map<std::string, std::vector<std::string>> references;  // bundle -> asset paths its documents name

  // Used both for placing files and for resolving references, so the two can't disagree. Scripts
  // are decided first: a script in any subfolder goes to the one script bundle even if "ownBundle"
  // lists it.
  auto bundleOf = [&](const std::string& lowerRel) {
    if (lowerRel.starts_with("scripts/lua/") && EndsWith(lowerRel, ".lua"))
      return std::string("scripts/lua.ab");
    return rules.ownBundle.count(lowerRel) ? OwnBundle(lowerRel) : DirectoryBundle(lowerRel);
  };

  // A skeleton's atlas is packed inside the skeleton's own asset, so skeleton and atlas always travel
  // together; an atlas with no skeleton beside it stays a JSON asset.
  std::map<std::string, std::string> byLowerPath;
  for (const auto& rel : files)
    byLowerPath[Lower(rel)] = rel;
  // Drops the 10 characters of ".skel.json": "ui/hero.skel.json" gives "ui/hero.atlas.json".
  auto atlasBeside = [&](const std::string& lowerSkeleton) {
    return lowerSkeleton.substr(0, lowerSkeleton.size() - 10) + ".atlas.json";
  };

  for (const auto& rel : files) {
    std::string lowerRel = Lower(rel);
    if (EndsWith(lowerRel, ".atlas.json") &&
        byLowerPath.count(lowerRel.substr(0, lowerRel.size() - 11) + ".skel.json"))
      continue;
    std::string bytes = ReadWhole(root / rel);
    std::string bundle = bundleOf(lowerRel);
    Classified c = Classify(lowerRel);
    if (lowerRel.starts_with("scripts/lua/") && EndsWith(lowerRel, ".lua")) {
      // Scripts keep their extension in the asset name, unlike other assets:
      // "scripts/lua/ui/Main.lua" becomes "main.lua". Folders are dropped, so equal file names
      // collide even across folders.
      c.name = lowerRel.substr(lowerRel.find_last_of('/') + 1);
      // emplace leaves an existing entry alone, so it->second is still the earlier file when the
      // message names both.
      if (auto [it, fresh] = luaNames.emplace(c.name, rel); !fresh) {
        throw PackError(
            fmt::format("'{}' and '{}' share the script name '{}'; scripts are found by file name "
                        "alone, so rename one",
                        it->second, rel, c.name));
      }
      // Checked only when a script is met, so content without scripts can be built with no key.
      // The size counts bytes, so a non-ASCII character takes more than one of the 16.
      if (scriptKey.size() != 16) {
        throw PackError(
            fmt::format("the script key must be 16 ASCII characters (it has {} bytes); give it with "
                        "--script-key, SHELLPACK_SCRIPT_KEY or \"scriptKey\" in settings.json",
                        scriptKey.size()));
      }
      bytes = MyUtils::MySecurity::AesEncrypt(std::string_view(bytes), scriptKey);
      c.type = engine::AssetType::Text;
    } else if (c.type == engine::AssetType::SkeletonData) {
      auto atlas = byLowerPath.find(atlasBeside(lowerRel));
      if (atlas == byLowerPath.end()) {
        throw PackError(fmt::format("'{}' needs its atlas '{}' beside it", rel,
                                    rel.substr(0, rel.size() - 10) + ".atlas.json"));
      }
      nlohmann::ordered_json stored;
      stored["skeleton"] = ParseJsonFile(bytes, rel);
      stored["atlas"] = ParseJsonFile(ReadWhole(root / atlas->second), atlas->second);
      // The stored asset is one object with "skeleton" and "atlas" members, written without the
      // source files' whitespace.
      bytes = stored.dump();
      // The game would refuse a document it cannot read; so does the packer.
      try {
        engine::skeleton::SkeletonDataAsset::Read(c.name, bytes);
      } catch (const engine::skeleton::SkeletonDataException& e) {
        throw PackError("'" + rel + "': " + e.what());
      }
    } else if (c.type == engine::AssetType::Json || c.type == engine::AssetType::Scene ||
               c.type == engine::AssetType::ObjectTemplate ||
               c.type == engine::AssetType::AnimatorController ||
               c.type == engine::AssetType::AnimationClip) {
      // Plain JSON is parsed only to reject malformed files, and its "asset" members are not
      // treated as references. In each of these cases the original bytes are packed, not the
      // parsed form.
      auto doc = ParseJsonFile(bytes, rel);
      if (c.type != engine::AssetType::Json) CollectAssetPaths(doc, references[bundle]);
    }
    try {
      writers[bundle].Add(c.name, c.type, std::move(bytes));
    } catch (const std::invalid_argument& e) {
      throw PackError("'" + rel + "': " + e.what());
    }
    // Gives each bundle an entry even if it depends on nothing.
    deps[bundle];
  }

  for (const auto& [bundle, list] : rules.dependencies) {
    if (!writers.count(bundle)) {
      throw PackError("bundles.json declares dependencies of '" + bundle + "', which has no files");
    }
    for (const auto& d : list) {
      if (!writers.count(d))
        throw PackError("bundles.json: '" + bundle + "' depends on '" + d + "', which has no files");
      // A bundle's dependency on itself is dropped; kept, it would be reported as a cycle.
      if (d != bundle) deps[bundle].insert(d);
    }
  }
  for (const auto& [bundle, paths] : references) {
    for (const auto& p : paths) {
      // Resolves the reference by the same rules as a file: "UI/Icons/Star.png" leads to
      // "ui/icons.ab" unless it has its own bundle.
      std::string target = bundleOf(Lower(p));
      if (!writers.count(target)) {
        throw PackError(fmt::format("a document in '{}' names the asset '{}', whose bundle '{}' has no files",
                                    bundle, p, target));
      }
      if (target != bundle) deps[bundle].insert(target);
    }
  }
  // Has to come after both loops, since a declared dependency and one found in a document can form
  // a cycle together.
  CheckNoCycle(deps);

  BuiltContent out;
  engine::AssetBundleManifest::Bundles manifestRows;
  for (auto& [name, writer] : writers) {
    BuiltBundle b;
    b.name = name;
    b.dependencies.assign(deps[name].begin(), deps[name].end());
    // Puts zero bytes before the bundle image, as many as GetOffset returns for the name, so
    // renaming a bundle can change its file even when its assets stay the same.
    b.file = std::string(static_cast<size_t>(MyUtils::Common::GetOffset(name)), '\0') + writer.Build();
    // The row takes its copy of the dependencies before b is moved from on the next line.
    manifestRows.emplace_back(name, b.dependencies);
    out.bundles.push_back(std::move(b));
  }
  engine::AssetBundleManifest manifest(std::move(manifestRows), version);
  engine::AssetBundleWriter manifestWriter;
  manifestWriter.Add(engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest, manifest.ToJson());
  // The manifest file gets no filler in front and is kept apart from `bundles`, so Find doesn't
  // return it.
  out.manifestFile = manifestWriter.Build();
  out.settings = std::move(settings);
  return out;
}

}  // namespace shellpack
