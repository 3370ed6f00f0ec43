#pragma once
// Source and include files: read once per run, found again by name in pass 2.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tasm {

// Loads a source or include file whole. `includer` is the resolved path of the including file
// (empty for the main source). Returns false when the file cannot be read.
using TFileLoader = std::function<bool(const std::string& name, const std::string& includer,
                                       std::string& text, std::string& resolved)>;
bool LoadFileFromDisk(const std::string& name, const std::string& includer, std::string& text,
                      std::string& resolved);

struct TSourceFile {
  std::string Name;      // as given (used in error lines)
  std::string Includer;  // resolved path of the file that included it
  std::string Resolved;  // path it was read from
  std::string Text;
};

class TSourceFiles {
 public:
  TSourceFiles() : FLoader(LoadFileFromDisk) {}
  void SetLoader(TFileLoader loader) { FLoader = std::move(loader); }
  // Index of the file, reading it the first time; -1 when it cannot be read.
  int Load(const std::string& name, const std::string& includer);
  const TSourceFile& operator[](int index) const { return *FFiles[static_cast<size_t>(index)]; }
  std::vector<std::string> ResolvedPaths() const;

 private:
  TFileLoader FLoader;
  std::vector<std::unique_ptr<TSourceFile>> FFiles;
};

}  // namespace tasm
