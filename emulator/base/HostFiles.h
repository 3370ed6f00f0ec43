#pragma once
// Host files for the emulator's loaders and writers, through the standard library only: finding a
// file whatever the case of its name, bounded reads, and files replaced only by a complete write.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velmox {

// folder + relative (with '/' separators), matching every path component case-insensitively
// (user files often come from systems that ignore case). Empty when there is no such file.
std::string FindFileNoCase(const std::string& folder, const std::string& relative);

// Reads at most limit bytes from the start of a file: a caller that asks for one byte more than it
// accepts can tell a file that is too large, even one that reports no size (a pipe or a device).
// False with the host's reason when the file cannot be opened or read.
bool ReadFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   std::string* reason = nullptr);
// Reads a whole file of at most maxSize bytes; false when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out);

// A file written beside its destination under a temporary name, which replaces the destination
// only at Commit, so a failed or abandoned write never leaves half a file in place of a whole one.
// Through a link, the file the link names is replaced and the link stays.
class TSaveFile {
 public:
  explicit TSaveFile(std::string path) : FPath(std::move(path)) {}
  ~TSaveFile() { Cancel(); }
  TSaveFile(const TSaveFile&) = delete;
  TSaveFile& operator=(const TSaveFile&) = delete;

  bool Open();
  bool IsOpen() const { return FFile != nullptr; }
  bool Write(const void* data, size_t size);
  bool Seek(uint64_t offset);
  // Completes the file and puts it in place of the destination (keeping the old one's permissions).
  bool Commit();
  // Drops the temporary file; the destination stays as it was.
  void Cancel();
  // The host's reason for the first failure.
  const std::string& ErrorText() const { return FError; }

 private:
  bool Fail();

  std::string FPath;
  std::string FTempPath;
  std::FILE* FFile = nullptr;
  bool FFailed = false;
  std::string FError;
};

}  // namespace velmox
