/*
 * Reads the files list and resolves the names in it. ParseFilesList cuts the text at 1Ah, splits
 * it into lines and turns each usable line into a description, a disk name and a run name.
 * ResolveListedImage then finds the file a disk name stands for, trying several extensions with
 * case-insensitive lookup.
 */
#include "emulator/shell/FilesList.h"

#include <algorithm>
#include <string_view>

#include "emulator/base/HostFiles.h"

namespace velmox {

namespace {

// Only spaces and tabs are removed; other control characters stay.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Name(std::string_view s) {
  std::string name(s);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace

std::vector<TFilesListEntry> ParseFilesList(const std::vector<uint8_t>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const size_t eof = text.find('\x1A');
  // 1Ah ends the text even in mid-line.
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<TFilesListEntry> entries;
  size_t start = 0;
  while (start < text.size()) {
    // CR and LF each end a line, so CRLF yields an empty line between them, which has no '>' and
    // is skipped.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The first '>' splits the line: "Game One > GAME1.DSK RUN.BAS" gives "Game One", "GAME1.DSK"
    // and "RUN.BAS".
    const size_t mark = line.find('>');
    if (mark == std::string_view::npos) continue;
    const std::string_view names = Trim(line.substr(mark + 1));
    if (names.empty()) continue;
    const size_t blank = names.find_first_of(" \t");
    TFilesListEntry e;
    e.Description = std::string(Trim(line.substr(0, mark)));
    e.DskName = Name(names.substr(0, blank));
    // Everything after the first blank, trimmed, is the run name, blanks inside included; with no
    // blank the run name repeats the disk name.
    e.RunName = blank == std::string_view::npos ? e.DskName : Name(Trim(names.substr(blank)));
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string ResolveListedImage(const std::string& folder, const std::string& name) {
  if (name.empty()) return {};
  // A leading '/' makes the name absolute, looked up from the root instead of the list's folder.
  const bool absolute = name[0] == '/';
  const std::string base = absolute ? "/" : folder;
  const std::string relative = absolute ? name.substr(1) : name;
  // The first hit wins: "GAME" with both GAME.DSK and GAME.ROM present gives GAME.DSK. The empty
  // extension comes first, so a name written in full is found as written.
  for (const char* extension : {"", ".DSK", ".ROM", ".ARJ", ".ZIP"}) {
    const std::string found = FindFileNoCase(base, relative + extension);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace velmox
