#pragma once
// Writing user data without losing it. A regular file (or a new name) is written beside its
// destination under a temporary name and put in its place only when every write, the flush to
// disk and the close have succeeded: on any failure the old file stays whole and the error names
// the path and the system's reason. A link is followed (the file it names is replaced, the link
// stays); a device or a pipe is written in place, never replaced by a regular file.
// Plain C++ and POSIX, for every program of the suite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Whether both paths name one existing file (links followed, hard links found too): an output
// must not be one of the inputs.
bool SameFile(const std::string& a, const std::string& b);

class TSaveFile {
 public:
  explicit TSaveFile(std::string path) : FPath(std::move(path)) {}
  ~TSaveFile() { Cancel(); }
  TSaveFile(const TSaveFile&) = delete;
  TSaveFile& operator=(const TSaveFile&) = delete;

  // Starts the write. Refuses a folder and an existing file the user may not write.
  bool Open();
  bool IsOpen() const { return FFd >= 0; }
  // Writes are buffered: a failure may show only at a later Write, Seek or at Commit.
  bool Write(const void* data, size_t size);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // Moves the write position (to fill in a header); fails on a pipe.
  bool Seek(uint64_t offset);
  // Flushes, syncs and closes, then puts the file in place of the destination keeping the old
  // one's permissions. False, with the reason, when any step failed; the old file is untouched.
  bool Commit();
  // Drops what was written; the destination stays as it was. A device or pipe already got the
  // bytes written so far: those cannot be taken back.
  void Cancel();

  // The destination is a device or a pipe, written in place.
  bool WritesThrough() const { return FThrough; }
  const std::string& Path() const { return FPath; }
  // "<path>: <system's reason>" for the first failure; empty while all went well.
  const std::string& ErrorText() const { return FError; }
  // The system's reason alone ("No space left on device").
  const std::string& Reason() const { return FReason; }

 private:
  bool Fail(int error);
  bool OpenInPlace();
  bool OpenBeside(bool exists, unsigned mode);
  bool FlushBuffer();

  std::string FPath;      // as given, for messages
  std::string FTarget;    // the file written: links followed
  std::string FTempPath;  // empty when writing in place
  std::string FBuffer;
  int FFd = -1;
  bool FThrough = false;
  bool FFailed = false;
  std::string FReason;
  std::string FError;
};

// The whole file in one call; on failure *error gets ErrorText().
bool SaveWholeFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace common
