/*
 * Keeps at most kMaxFiles paths, newest first and each once, and reads and writes them as one path
 * per line.
 */
#include "emulator/shell/RecentFiles.h"

#include <algorithm>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"

namespace velmox {

void TRecentFiles::Add(const std::string& path) {
  // Removing first makes Add a move: an existing path leaves its old place, so only a new path can
  // push the last one off.
  Remove(path);
  FFiles.insert(FFiles.begin(), path);
  if (FFiles.size() > kMaxFiles) FFiles.resize(kMaxFiles);
}

void TRecentFiles::Remove(const std::string& path) {
  std::erase(FFiles, path);
}

void TRecentFiles::Load(const std::string& path) {
  FFiles.clear();
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, 64 * 1024, bytes)) return;
  std::string line;
  // The loop runs one past the end and feeds a final newline, so a last line without one is kept.
  // CR and LF both end a line and empty lines are skipped, so CRLF files give no blank entries.
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const char c = i < bytes.size() ? char(bytes[i]) : '\n';
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && FFiles.size() < kMaxFiles &&
        std::find(FFiles.begin(), FFiles.end(), line) == FFiles.end())
      FFiles.push_back(line);
    line.clear();
  }
}

bool TRecentFiles::Save(const std::string& path, std::string* error) const {
  std::string text;
  for (const std::string& f : FFiles) text += f + "\r\n";
  std::string reason;
  if (common::SaveWholeFile(path, text, &reason)) return true;
  if (error) *error = "Cannot write " + reason;
  return false;
}

}  // namespace velmox
