#include "common/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

namespace common {

namespace {

constexpr size_t kBufferSize = 1 << 16;
constexpr int kMaxLinkHops = 40;  // as the kernel allows

// The file a chain of links ends at (which may not exist yet). ELOOP in error for a loop.
std::string FollowLinks(std::string path, int& error) {
  error = 0;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = ::readlink(path.c_str(), target.data(), PATH_MAX);
    if (n <= 0) return path;
    std::string next(target.data(), size_t(n));
    const size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = std::move(next);
  }
  error = ELOOP;
  return path;
}

bool WriteAll(int fd, const char* data, size_t size, int& error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool TSaveFile::Fail(int error) {
  if (!FFailed) {
    FReason = std::strerror(error);
    FError = FPath + ": " + FReason;
  }
  FFailed = true;
  return false;
}

bool TSaveFile::Open() {
  Cancel();
  FFailed = false;
  FThrough = false;
  FReason.clear();
  FError.clear();
  FBuffer.clear();
  int error = 0;
  FTarget = FollowLinks(FPath, error);
  if (error) return Fail(error);
  struct stat st;
  const bool exists = ::stat(FTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return OpenInPlace();
  // A file the user may not write is not replaced behind its back.
  if (exists && ::access(FTarget.c_str(), W_OK) != 0) return Fail(errno);
  return OpenBeside(exists, exists ? unsigned(st.st_mode & 07777) : 0666u);
}

// Devices and pipes: replacing them by a regular file would break what they stand for.
bool TSaveFile::OpenInPlace() {
  FThrough = true;
  do {
    FFd = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } while (FFd < 0 && errno == EINTR);
  return FFd >= 0 || Fail(errno);
}

bool TSaveFile::OpenBeside(bool exists, unsigned mode) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    FTempPath = FTarget + ".tmp" + std::to_string(random() % 1000000);
    // O_EXCL: never takes over a file that happens to have the name.
    FFd = ::open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (FFd >= 0) break;
    if (errno != EEXIST) break;
  }
  if (FFd < 0) {
    const int error = errno;
    FTempPath.clear();
    return Fail(error);
  }
  // The umask applied at creation; an existing file keeps exactly its bits. Metadata only, so a
  // file system that cannot store them does not stop the save.
  if (exists) (void)::fchmod(FFd, mode);
  FBuffer.reserve(kBufferSize);
  return true;
}

bool TSaveFile::FlushBuffer() {
  if (FFailed) return false;
  int error = 0;
  const bool ok = WriteAll(FFd, FBuffer.data(), FBuffer.size(), error);
  FBuffer.clear();
  return ok || Fail(error);
}

bool TSaveFile::Write(const void* data, size_t size) {
  if (FFd < 0 || FFailed) return false;
  const char* bytes = static_cast<const char*>(data);
  if (FBuffer.size() + size <= kBufferSize) {
    FBuffer.append(bytes, size);
    return true;
  }
  if (!FlushBuffer()) return false;
  if (size < kBufferSize) {
    FBuffer.append(bytes, size);
    return true;
  }
  int error = 0;
  return WriteAll(FFd, bytes, size, error) || Fail(error);
}

bool TSaveFile::Seek(uint64_t offset) {
  if (FFd < 0 || !FlushBuffer()) return false;
  return ::lseek(FFd, off_t(offset), SEEK_SET) >= 0 || Fail(errno);
}

bool TSaveFile::Commit() {
  if (FFd < 0) return false;
  bool ok = FlushBuffer();
  // A device may not sync (EINVAL): its bytes are already where they go.
  if (ok && ::fsync(FFd) != 0 && !(FThrough && (errno == EINVAL || errno == ENOTSUP))) ok = Fail(errno);
  if (::close(FFd) != 0 && ok) ok = Fail(errno);
  FFd = -1;
  if (ok && !FThrough && ::rename(FTempPath.c_str(), FTarget.c_str()) != 0) ok = Fail(errno);
  if (!ok && !FTempPath.empty()) ::unlink(FTempPath.c_str());
  if (ok && !FThrough) {
    // The rename itself reaches the disk with its folder.
    const size_t slash = FTarget.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : FTarget.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
  }
  FTempPath.clear();
  return ok;
}

void TSaveFile::Cancel() {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTempPath.empty()) {
    ::unlink(FTempPath.c_str());
    FTempPath.clear();
  }
  FBuffer.clear();
}

bool SaveWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  TSaveFile file(path);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  if (error) *error = file.ErrorText();
  return false;
}

}  // namespace common
