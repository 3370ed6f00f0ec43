#include "tools/tasm/TasmSource.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tools/tasm/TasmText.h"

namespace tasm {

bool LoadFileFromDisk(const std::string& name, const std::string& includer, std::string& text,
                      std::string& resolved) {
  auto tryRead = [&](const std::string& path) {
    // Only regular files: a folder opens as a stream on Linux and reports a huge size.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    text.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(text.data(), size)) return false;
    resolved = path;
    return true;
  };
  // Includes are found as written (relative to the current folder, as with DOS builds), then
  // beside the including file. Sources written on DOS may say "inc\\bios.inc" for a file
  // stored as inc/BIOS.INC: backslashes become slashes and a name that is not found exactly
  // is matched without regard to case.
  std::string unix = name;
  for (char& c : unix)
    if (c == '\\') c = '/';
  std::vector<std::string> candidates = {name};
  if (unix != name) candidates.push_back(unix);
  if (!includer.empty() && !unix.empty() && unix[0] != '/') {
    auto slash = includer.find_last_of('/');
    if (slash != std::string::npos) candidates.push_back(includer.substr(0, slash + 1) + unix);
  }
  auto tryAll = [&](const std::vector<std::string>& paths) {
    for (const auto& c : paths)
      if (tryRead(c)) return true;
    for (const auto& c : paths) {
      std::error_code ec;
      std::filesystem::path p(c);
      std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
      std::string want = UpperCopy(p.filename().string());
      for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (UpperCopy(it->path().filename().string()) != want) continue;
        std::string found =
            p.has_parent_path() ? (dir / it->path().filename()).string() : it->path().filename().string();
        if (tryRead(found)) return true;
      }
    }
    return false;
  };
  if (tryAll(candidates)) return true;
  // Then the folders named by TASMINCLUDE (':'-separated), in order: the IDE hands over the
  // default project folder and its macro library's folder there.
  const char* includePath = std::getenv("TASMINCLUDE");
  if (includer.empty() || unix.empty() || unix[0] == '/' || !includePath) return false;
  std::vector<std::string> folders;
  for (std::string rest = includePath;;) {
    const size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    if (!folder.empty()) folders.push_back(folder + "/" + unix);
    if (colon == std::string::npos) break;
    rest.erase(0, colon + 1);
  }
  return tryAll(folders);
}

int TSourceFiles::Load(const std::string& name, const std::string& includer) {
  for (size_t i = 0; i < FFiles.size(); ++i)
    if (FFiles[i]->Name == name && FFiles[i]->Includer == includer) return static_cast<int>(i);
  std::string text, resolved;
  if (!FLoader || !FLoader(name, includer, text, resolved)) return -1;
  auto f = std::make_unique<TSourceFile>();
  f->Name = name;
  f->Includer = includer;
  f->Resolved = resolved;
  f->Text = std::move(text);
  FFiles.push_back(std::move(f));
  return static_cast<int>(FFiles.size() - 1);
}

std::vector<std::string> TSourceFiles::ResolvedPaths() const {
  std::vector<std::string> paths;
  for (const auto& f : FFiles) paths.push_back(f->Resolved);
  return paths;
}

}  // namespace tasm
