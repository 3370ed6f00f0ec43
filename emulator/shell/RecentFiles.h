#pragma once
// The files used last (cartridges, disk images, snapshots), most recent first, kept in RECENT.LST
// beside VELMOX.INI, one path a line.
#include <string>
#include <vector>

namespace velmox {

class TRecentFiles {
 public:
  static constexpr size_t kMaxFiles = 8;
  static constexpr const char* kFileName = "RECENT.LST";

  // Moves a path to the front (each path once).
  void Add(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Files() const { return FFiles; }

  // A missing or unreadable file leaves the list empty.
  void Load(const std::string& path);
  bool Save(const std::string& path, std::string* error = nullptr) const;

 private:
  std::vector<std::string> FFiles;
};

}  // namespace velmox
