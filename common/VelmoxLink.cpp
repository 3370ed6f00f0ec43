/*
 * Builds and parses the line protocol between the IDE and velmox. The IDE turns a TVelmoxRequest
 * into lines ending in "run" with EncodeVelmoxRequest. The receiving side feeds socket bytes to
 * TLineReader::Add and pulls whole lines with Next. It hands each line to
 * TVelmoxRequestReader::Line until that returns Request, and then calls Take. Replies travel the
 * other way, built by VelmoxStoppedLine and read by ParseVelmoxReply.
 */
#include "common/VelmoxLink.h"

#include <unistd.h>

#include <cstdio>

#include "common/UserChannel.h"

namespace common {

std::string VelmoxChannelPath() {
  const std::string runtime = PrivateRuntimeFolder();
  if (runtime.empty()) return {};
  // The name is "velmox-<uid>-" plus 12 hex digits of ConfigHome(). It is empty exactly when
  // PrivateRuntimeFolder finds no folder.
  return runtime + "/velmox-" + std::to_string(::getuid()) + "-" + TextMark(ConfigHome());
}

std::string EncodeVelmoxRequest(const TVelmoxRequest& request, std::string* error) {
  std::string why;
  if (request.Program.empty()) why = "no program to run";
  // This check overwrites the reason set above, so a request with no program and 51 breakpoints
  // reports the breakpoint count.
  if (request.Breaks.size() > kMaxVelmoxBreaks)
    why = "more than " + std::to_string(kMaxVelmoxBreaks) + " breakpoints";
  std::string out;
  const auto add = [&](const char* key, const std::string& value) {
    const std::string line = std::string(key) + " " + value;
    // Once a reason is set, later fields are skipped, so the first failing field's reason stands.
    if (!why.empty()) return;
    if (value.find_first_of("\r\n") != std::string::npos)
      why = line + ": a line break cannot travel";
    else if (line.size() > kMaxVelmoxLine)
      why = std::string(key) + ": longer than the channel takes";
    else
      out += line + "\n";
  };
  add("program", request.Program);
  if (!request.Symbols.empty()) add("symbols", request.Symbols);
  for (const std::string& b : request.Breaks) add("break", b);
  if (!why.empty()) {
    if (error) *error = why;
    return {};
  }
  // The length check counts key, blank and value but not the LF. TLineReader measures lines the
  // same way, so any line accepted here passes there.
  return out + "run\n";
}

bool TLineReader::Add(std::string_view bytes) {
  if (FBroken) return false;
  // Drops the lines Next has already returned before appending, so FStart always indexes the first
  // unread byte.
  FBuffer.erase(0, FStart);
  FStart = 0;
  FBuffer.append(bytes);
  // Every line still open must fit.
  size_t from = 0;
  // Measures every complete line, then the unfinished tail. One longer than kMaxVelmoxLine (4097
  // bytes before its LF, CR included) breaks the stream for good.
  for (size_t lf; (lf = FBuffer.find('\n', from)) != std::string::npos; from = lf + 1)
    if (lf - from > kMaxVelmoxLine) FBroken = true;
  if (FBuffer.size() - from > kMaxVelmoxLine) FBroken = true;
  return !FBroken;
}

bool TLineReader::Next(std::string& line) {
  if (FBroken) return false;
  const size_t lf = FBuffer.find('\n', FStart);
  if (lf == std::string::npos) return false;
  size_t end = lf;
  // A CR is removed only directly before the LF, so senders using CRLF and senders using LF both
  // work.
  if (end > FStart && FBuffer[end - 1] == '\r') --end;
  line.assign(FBuffer, FStart, end - FStart);
  FStart = lf + 1;
  return true;
}

TVelmoxRequestReader::TResult TVelmoxRequestReader::Line(const std::string& line, std::string* error) {
  const size_t blank = line.find(' ');
  const std::string key = line.substr(0, blank);
  const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  const auto fail = [&](const std::string& why) {
    FRequest = {};
    if (error) *error = why;
    return TResult::Error;
  };
  if (key == "run") {
    if (FRequest.Program.empty()) return fail("run: no program given");
    return TResult::Request;
  }
  // "run" was handled above, so every other key needs a value. An empty line gives an empty key
  // and fails here.
  if (value.empty()) return fail(key.empty() ? "an empty line" : key + ": a value is missing");
  if (key == "program") {
    FRequest.Program = value;
  } else if (key == "symbols") {
    FRequest.Symbols = value;
  } else if (key == "break") {
    // The receiver enforces the same cap as EncodeVelmoxRequest, so a sender that skips encoding
    // cannot grow the list without bound.
    if (FRequest.Breaks.size() >= kMaxVelmoxBreaks)
      return fail("more than " + std::to_string(kMaxVelmoxBreaks) + " breakpoints");
    FRequest.Breaks.push_back(value);
  } else {
    return fail("unknown command " + key);
  }
  return TResult::More;
}

TVelmoxRequest TVelmoxRequestReader::Take() {
  TVelmoxRequest r = std::move(FRequest);
  // Clears the collected request so the next request on the same connection starts empty.
  FRequest = {};
  return r;
}

TVelmoxReply ParseVelmoxReply(std::string_view line) {
  TVelmoxReply r;
  if (line == "ok") {
    r.Kind = TVelmoxReply::TKind::Ok;
  } else if (line.substr(0, 6) == "error ") {
    r.Kind = TVelmoxReply::TKind::Error;
    r.Text = std::string(line.substr(6));
  } else if (line.size() == 12 && line.substr(0, 8) == "stopped ") {
    unsigned value = 0;
    for (const char c : line.substr(8)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return {};
      value = value * 16 + unsigned(digit);
    }
    r.Kind = TVelmoxReply::TKind::Stopped;
    r.Address = uint16_t(value);
  }
  return r;
}

std::string VelmoxStoppedLine(uint16_t pc) {
  char text[16];
  std::snprintf(text, sizeof text, "stopped %04X", pc);
  return text;
}

}  // namespace common
