#pragma once
// The small command channel between the IDE and a running velmox: a local socket in the user's
// private runtime folder, text lines (UTF-8, LF, at most kMaxLine bytes). The IDE sends
//
//   program PATH       the program to run (a BASIC binary or a ROM image)
//   symbols PATH       a label table for the debugger (optional)
//   break WHERE        a breakpoint, an address or a label (repeatable, at most kMaxBreaks)
//   run                the end of the request: velmox loads the program and runs it
//
// and velmox answers each request with "ok" or "error TEXT", and tells every connected peer
// "stopped HHHH" (the PC, four hexadecimal digits) whenever emulation stops.
// Plain C++, shared by both programs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr size_t kMaxVelmoxLine = 4096;
inline constexpr size_t kMaxVelmoxBreaks = 50;

// The channel's socket: per user and per settings folder. Empty when the user has no private
// runtime folder.
std::string VelmoxChannelPath();

struct TVelmoxRequest {
  std::string Program;
  std::string Symbols;
  std::vector<std::string> Breaks;
};

// The request as lines; empty with the reason when a field cannot travel (a line break in it, too
// long, too many breakpoints, no program).
std::string EncodeVelmoxRequest(const TVelmoxRequest& request, std::string* error);

// Splits what arrives into lines; a line longer than kMaxVelmoxLine breaks the stream.
class TLineReader {
 public:
  // False once the stream is broken (nothing more is taken).
  bool Add(std::string_view bytes);
  // The next whole line (without its LF or a CR before it).
  bool Next(std::string& line);
  bool Broken() const { return FBroken; }

 private:
  std::string FBuffer;
  size_t FStart = 0;
  bool FBroken = false;
};

// Collects a request line by line (velmox's side).
class TVelmoxRequestReader {
 public:
  enum class TResult { More, Request, Error };
  // One line: More while the request goes on; Request when "run" ended it (taken by Take); Error
  // with the reason for a line that is no part of a request (the request so far is dropped).
  TResult Line(const std::string& line, std::string* error);
  TVelmoxRequest Take();

 private:
  TVelmoxRequest FRequest;
};

// A line from velmox (the IDE's side).
struct TVelmoxReply {
  enum class TKind { Ok, Error, Stopped, Unknown } Kind = TKind::Unknown;
  std::string Text;      // Error: the reason
  uint16_t Address = 0;  // Stopped: the PC
};
TVelmoxReply ParseVelmoxReply(std::string_view line);
std::string VelmoxStoppedLine(uint16_t pc);

}  // namespace common
