#pragma once
// Local sockets only the user's own processes may use: the folder they live in and the check of
// the process at the other end. Plain C++ and POSIX, for every program of the suite.
#include <string>
#include <string_view>

namespace common {

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is a folder, else a folder of our
// own in the temporary folder ($TMPDIR or /tmp), made when missing and accepted only when it is
// ours, no link and closed to others. Empty when there is none to be had.
std::string PrivateRuntimeFolder();

// The folder of the user's settings ($XDG_CONFIG_HOME, else ~/.config): channels carry a mark of
// it, so a run with a settings folder of its own (a test) has channels of its own.
std::string ConfigHome();

// A short stable mark of a text (12 hexadecimal digits).
std::string TextMark(std::string_view text);

// Whether the process connected to a local socket runs as the current user.
bool PeerIsCurrentUser(int socketDescriptor);

}  // namespace common
