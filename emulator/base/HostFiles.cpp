/*
 * Locates files by a path matched case-insensitively, and reads files with a byte cap.
 * FindFileNoCase walks the relative path one component at a time. It takes the exact name when it
 * exists and otherwise scans the folder for a case-insensitive match. ReadWholeFile builds on
 * ReadFileBytes by asking for one byte more than it accepts.
 */
#include "emulator/base/HostFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace velmox {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool IsKind(const fs::path& p, bool file) {
  std::error_code ec;
  return file ? fs::is_regular_file(p, ec) : fs::is_directory(p, ec);
}

std::string HostReason(int error) {
  return std::strerror(error);
}

}  // namespace

std::string FindFileNoCase(const std::string& folder, const std::string& relative) {
  // An empty folder means the current directory.
  fs::path current = folder.empty() ? fs::path("./") : fs::path(folder);
  std::vector<std::string> parts;
  // Empty components are skipped, so "a//b/" gives "a" and "b". An empty or all-slash path gives
  // no parts and returns the folder itself.
  for (size_t at = 0; at <= relative.size();) {
    const size_t slash = std::min(relative.find('/', at), relative.size());
    if (slash > at) parts.push_back(relative.substr(at, slash - at));
    at = slash + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    // Only the final component must be a regular file; every earlier one must be a folder.
    const bool last = i + 1 == parts.size();
    std::error_code ec;
    std::string found;
    if (fs::exists(current / parts[i], ec)) {
      found = parts[i];
    } else {
      // The first matching name in sorted order, so the choice does not depend on the folder's order.
      for (const auto& entry : fs::directory_iterator(current, ec)) {
        const std::string name = entry.path().filename().string();
        if (SameIgnoringCase(name, parts[i]) && IsKind(entry.path(), last) && (found.empty() || name < found))
          found = name;
      }
    }
    if (found.empty()) return {};
    current /= found;
    // An exact name of the wrong kind is refused here rather than falling back to the
    // case-insensitive scan.
    if (!IsKind(current, last)) return {};
  }
  return current.string();
}

bool ReadFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* reason) {
  out.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    if (reason) *reason = HostReason(errno);
    return false;
  }
  constexpr size_t kBlock = 1 << 16;
  // Reads in 64 KiB blocks until limit is reached. A short read without ferror means end of file;
  // with ferror, out is emptied.
  while (out.size() < limit) {
    const size_t at = out.size(), want = std::min(kBlock, limit - at);
    out.resize(at + want);
    const size_t got = std::fread(out.data() + at, 1, want, file.get());
    // Shrinks to the bytes that actually arrived, so out never holds unread zero padding.
    out.resize(at + got);
    if (got < want) {
      if (!std::ferror(file.get())) break;
      if (reason) *reason = HostReason(errno);
      out.clear();
      return false;
    }
  }
  return true;
}

bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out) {
  std::vector<uint8_t> data;
  // With maxSize 100, up to 101 bytes are read, and getting 101 back means the file is too large.
  // On any failure out is left unchanged.
  if (!ReadFileBytes(path, maxSize + 1, data) || data.size() > maxSize) return false;
  out = std::move(data);
  return true;
}

}  // namespace velmox
