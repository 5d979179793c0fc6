// shellpack: the content pipeline. Builds packages from content folders, patch directories for newer
// content versions, serves folders over loopback HTTP, and lists bundles.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "assets/PatchIntegrity.h"
#include "engine/core/MainThread.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/Inspect.h"
#include "tools/shellpack/PackageWriter.h"
#include "tools/shellpack/PatchWriter.h"
#include "tools/shellpack/StaticServer.h"

namespace {

// Runs the shellpack command line: one subcommand per call, which packs content, writes and
// optionally signs a patch, makes a key pair, serves a folder or lists a bundle. main declares the
// options, lets CLI11 fill shared local variables and then runs the branch of the chosen
// subcommand. The helpers above it do the work of `serve`, of `keygen` and of reading a signing
// key. Failures below them arrive as exceptions, which main turns into a message on stderr and
// exit code 1.
int Serve(const std::string& dir, int port) {
  // Block the stop signals before the server thread starts, so only sigwait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // A new thread inherits the signal mask, so this has to come before Start. With the signals
  // blocked, SIGINT and SIGTERM stay pending for sigwait instead of killing the process.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  shellpack::StaticServer server(dir);
  int bound = server.Start(port);
  fmt::print("serving {} at http://127.0.0.1:{}/\n", dir, bound);
  std::cout.flush();
  // The process now waits without printing, so a script reading the port through a pipe would see
  // nothing until exit if the line stayed in the buffer.
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  // Reached after SIGINT or SIGTERM, so an interrupted server still joins its thread and exits
  // with 0.
  server.Stop();
  return 0;
}

}  // namespace

// The private key file holds the Base64 text of a 32-byte Ed25519 key (as `keygen` writes it).
std::string ReadKeyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw shellpack::PackError("cannot read the signing key file '" + path + "'");
  std::stringstream text;
  text << in.rdbuf();
  std::string key = text.str();
  // Keygen ends the file with a newline and editors may add more, so trailing line ends and spaces
  // go. Anything else, such as a leading space or a tab, stays in the key text. An empty file
  // gives an empty string.
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' '))
    key.pop_back();
  return key;
}

// Writes both halves of a new pair as text with a newline, which ReadKeyFile strips again, and
// prints the public half for the setting that needs it.
int Keygen(const std::string& dir) {
  auto keys = MyUtils::PatchSignature::Generate();
  std::filesystem::create_directories(dir);
  std::string secret = (std::filesystem::path(dir) / "patch-signing.key").string();
  MyUtils::WriteFileAtomically(secret, keys.privateKey + "\n");
  // Without an option argument the call replaces the whole mode, leaving read and write for the
  // owner and nothing for group and others.
  std::filesystem::permissions(secret,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  MyUtils::WriteFileAtomically((std::filesystem::path(dir) / "patch-signing.pub").string(),
                               keys.publicKey + "\n");
  fmt::print("wrote {0}/patch-signing.key (keep it secret) and {0}/patch-signing.pub\n", dir);
  fmt::print("set \"patchSigningPublicKey\" to {}\n", keys.publicKey);
  return 0;
}

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  CLI::App app{"shellpack: builds game packages, patch directories and serves them"};
  // Exactly one subcommand has to be given, so one branch of the chain below runs.
  app.require_subcommand(1);

  // Several subcommands bind the same variable: `content` is CONTENT_DIR for pack and NEW_CONTENT
  // for patch, and `dir` serves both keygen and serve. This works because only one subcommand is
  // parsed per run.
  std::string content, out, version, scriptKey, base, hashDir, dir, file, signKeyFile;
  bool folder = false;
  int port = 0;
  uint64_t offset = 0;

  auto* pack = app.add_subcommand(
      "pack", "Build a package (zip archive, or a folder with --folder) from a content folder");
  pack->add_option("CONTENT_DIR", content, "Content folder (see docs/shellpack.md)")
      ->required()
      ->check(CLI::ExistingDirectory);
  pack->add_option("--version", version, "Content version, two to four dotted numbers")->required();
  pack->add_option("--out", out, "Package file or folder to write")->required();
  pack->add_flag("--folder", folder, "Write a folder package (assets/...) instead of a zip archive");
  pack->add_option(
      "--script-key", scriptKey,
      "Script key (16 characters); otherwise SHELLPACK_SCRIPT_KEY or \"scriptKey\" in settings.json");

  auto* patch = app.add_subcommand(
      "patch", "Write the patch directory of a newer content version against the installed package");
  patch
      ->add_option("BASE", base,
                   "The installed package (zip or folder), or the content folder it was built from")
      ->required()
      ->check(CLI::ExistingPath);
  patch->add_option("NEW_CONTENT", content, "Content folder of the new version")
      ->required()
      ->check(CLI::ExistingDirectory);
  patch->add_option("--version", version, "The new content version, two to four dotted numbers")->required();
  patch->add_option("--out", out, "Patch directory to write")->required();
  patch->add_option("--hash-dir", hashDir, "Store bundles below this folder of word characters (e.g. ab)");
  patch->add_option("--script-key", scriptKey, "Script key, as for pack");
  patch
      ->add_option(
          "--sign-key-file", signKeyFile,
          "Sign patchList.json with this Ed25519 private key (see keygen): writes patchList.json.sig")
      ->check(CLI::ExistingFile);

  auto* keygen = app.add_subcommand("keygen", "Make an Ed25519 key pair for signing patch lists");
  keygen->add_option("--out", dir, "Folder for patch-signing.key and patch-signing.pub")->required();

  auto* serve = app.add_subcommand("serve", "Serve a folder over HTTP on 127.0.0.1 until interrupted");
  serve->add_option("DIR", dir, "Folder to serve")->required()->check(CLI::ExistingDirectory);
  serve->add_option("--port", port, "Port (0 picks a free one; the port is printed)")
      ->check(CLI::Range(0, 65535));

  auto* inspect = app.add_subcommand("inspect", "List a bundle file's assets, or a package's bundles");
  inspect->add_option("FILE", file, "Bundle file, package, or jar:file://PACKAGE!/assets/NAME")->required();
  // The option pointer is kept because `offset` is 0 both when omitted and when given as 0; its
  // count tells them apart.
  auto* offsetOption =
      inspect->add_option("--offset", offset, "Byte offset of the bundle (found when omitted)");

  // On a parse error or --help this macro prints the text and returns from main with CLI11's exit
  // code, so nothing below runs.
  CLI11_PARSE(app, argc, argv);

  try {
    // Checked before any content is built, so a mistyped version fails at once. For pack this is
    // the only version check in main or WritePackage.
    if ((*pack || *patch) && !MyUtils::PatchVersion::Parse(version)) {
      throw shellpack::PackError("--version '" + version +
                                 "' is not two to four dotted numbers (for example 1.0.3)");
    }
    if (*pack) {
      std::string key = shellpack::ResolveScriptKey(content, scriptKey);
      auto built = shellpack::BuildContent(content, version, key);
      shellpack::WritePackage(built, out, folder);
      fmt::print("packed {} bundles into {}\n", built.bundles.size(), out);
    } else if (*patch) {
      // This key is for the new content only. ReadInstalledBundles gets the raw option and
      // resolves it against `base`, so without --script-key each side can find its own key.
      std::string key = shellpack::ResolveScriptKey(content, scriptKey);
      auto next = shellpack::BuildContent(content, version, key);
      auto installed = shellpack::ReadInstalledBundles(base, scriptKey);
      auto result = shellpack::WritePatch(installed, next, out, {version, hashDir});
      if (!signKeyFile.empty()) {
        // Signs the exact bytes written to patchList.json, not a new serialization of the list.
        // Any later edit of that file, even of whitespace, makes the signature invalid.
        std::string signature = MyUtils::PatchSignature::Sign(result.listFile, ReadKeyFile(signKeyFile));
        MyUtils::WriteFileAtomically((std::filesystem::path(out) / "patchList.json.sig").string(),
                                     signature + "\n");
      }
      // Counts the listed bundles, new and changed alike; it is 0 when nothing differs from the
      // installed version.
      fmt::print("patch {}: {} changed bundles in {}{}\n", version, result.list.abList->size(), out,
                 signKeyFile.empty() ? "" : " (signed)");
    } else if (*keygen) {
      return Keygen(dir);
    } else if (*serve) {
      return Serve(dir, port);
    } else if (*inspect) {
      // Without --offset an empty optional is passed, which makes Inspect search for the bundle.
      // Its false becomes exit code 1, and the reason is already on stdout.
      return shellpack::Inspect(file, offsetOption->count() ? std::optional<uint64_t>(offset) : std::nullopt,
                                std::cout)
                 ? 0
                 : 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "shellpack: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
