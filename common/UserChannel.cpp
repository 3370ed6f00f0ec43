/*
 * Finds a per-user folder for local sockets, the settings folder, a short stable hash of a text,
 * and checks who is at the other end of a socket. PrivateRuntimeFolder prefers $XDG_RUNTIME_DIR.
 * Otherwise it makes a per-uid folder in the temporary folder, and accepts it only when lstat
 * shows a real folder (not a link), owned by this uid, with no group or other permission bits.
 */
#include "common/UserChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace common {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string PrivateRuntimeFolder() {
  const std::string xdg = Env("XDG_RUNTIME_DIR");
  if (IsFolder(xdg)) return xdg;
  std::string temp = Env("TMPDIR");
  if (temp.empty() || temp[0] != '/') temp = "/tmp";
  while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
  // With TMPDIR set to "/tmp/" and uid 1000, the trailing slash is trimmed first, giving
  // "/tmp/korvane-runtime-1000".
  const std::string own = temp + "/korvane-runtime-" + std::to_string(::getuid());
  ::mkdir(own.c_str(), 0700);
  struct stat st {};
  if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return own;
}

std::string ConfigHome() {
  const std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg[0] == '/') return xdg;
  return Env("HOME") + "/.config";
}

std::string TextMark(std::string_view text) {
  // FNV-1a: the same mark in every program and every run.
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= uint8_t(c);
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  // Keeps the first 12 of the 16 hex digits, that is, the top 48 bits of the hash.
  return std::string(digits, 12);
}

bool PeerIsCurrentUser(int socketDescriptor) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == ::getuid();
}

}  // namespace common
