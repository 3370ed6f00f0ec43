/*
 * Moves disk images in and out of ARJ and ZIP archives by running the outside archivers through
 * IArchiveTool and checking what they produce. ExtractDiskImage lists the archive and takes its
 * listing as text. It looks for exactly one member whose base name matches NAME.DSK in any case
 * and which has no folder in its path. It extracts that member into a new private folder and
 * accepts the result only if that folder then holds that one regular file and nothing else.
 * StoreDiskImage copies the archive into a second private folder and adds the image to that copy
 * there. Only a copy that was built fully and read back replaces the original file. Private
 * folders come from mkdtemp, and RemovePrivateFolder clears them again.
 */
#include "emulator/disk/DiskArchive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"

namespace velmox {

namespace {

// 64 MB (64 << 20 bytes), the largest archive StoreDiskImage will copy.
constexpr size_t kMaxArchiveSize = size_t(64) << 20;

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder part of a path: "a/b.zip" gives "a", "/b.zip" gives "/" because at least one
// character is kept, and a bare name gives ".".
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
}

bool Failed(std::string* error, const std::string& why) {
  if (error) *error = std::string(kArchiveFailed) + "\n" + why;
  return false;
}

// The loop runs while start is still within the text, so text ending in a newline yields a final
// empty line: "a\nb\n" gives "a", "b", "". CR before LF is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Member names in an archive listing. arj's verbose listing gives each as "001) path"; unzip's
// zipinfo mode (-Z1) gives one name a line.
std::vector<std::string> Members(TArchiveKind kind, const std::string& listing) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(listing)) {
    if (kind == TArchiveKind::Zip) {
      if (!line.empty()) names.push_back(line);
      continue;
    }
    // Lines that match the arj form are three digits, then ')' and a space, then the name from
    // character 5 on; header and summary lines do not match.
    if (line.size() > 5 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) &&
        std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ')' && line[4] == ' ')
      names.push_back(line.substr(5));
  }
  return names;
}

std::string ProgramName(TArchiveKind kind, bool packing) {
  // arj both lists and packs; ZIP lists and extracts with unzip and packs with zip.
  return kind == TArchiveKind::Arj ? "arj" : packing ? "zip" : "unzip";
}

// The archiver ran and ended well; otherwise why not.
bool RanWell(const IArchiveTool::TResult& r, const std::string& program, std::string* why) {
  if (!r.Started) {
    *why = program + ": " + (r.Problem.empty() ? "not found on PATH" : r.Problem) + " (Debian package " +
           (program == "unzip" ? "unzip" : program) + ")";
    return false;
  }
  // A nonzero exit that comes with a Problem reports that Problem and not the output.
  if (r.ExitCode != 0 && !r.Problem.empty()) {
    *why = program + ": " + r.Problem;
    return false;
  }
  if (r.ExitCode != 0) {
    // Only the last 400 characters of the output are shown, with trailing whitespace trimmed; when
    // nothing is left, just the exit code is reported.
    std::string tail = r.Output.size() > 400 ? r.Output.substr(r.Output.size() - 400) : r.Output;
    while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back()))) tail.pop_back();
    *why = program + " ended with code " + std::to_string(r.ExitCode) + (tail.empty() ? "" : ":\n" + tail);
    return false;
  }
  return true;
}

// The entries of a folder other than "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list.
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(dir);
  }
  return names;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file also passes.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TArchiveKind ArchiveKindOf(const std::string& path) {
  // Only the base name's extension counts, so a dot in a folder name does not decide the kind.
  const std::string name = Upper(BaseName(path));
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return TArchiveKind::None;
  const std::string ext = name.substr(dot + 1);
  return ext == "ARJ" ? TArchiveKind::Arj : ext == "ZIP" ? TArchiveKind::Zip : TArchiveKind::None;
}

const char* ArchiveLoadingText(TArchiveKind kind) {
  return kind == TArchiveKind::Arj ? "LOADING ARJ..." : "LOADING PKUNZIP...";
}

std::string ExpectedMemberName(const std::string& archivePath) {
  const std::string name = BaseName(archivePath);
  const size_t dot = name.find_last_of('.');
  // The stem keeps its case: "games/Game.arj" gives "Game.DSK", and the member search compares it
  // in upper case.
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".DSK";
}

std::string MakePrivateFolder(const std::string& parent, const char* prefix) {
  std::string pattern = parent;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += std::string(prefix) + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700. An empty result
  // leaves errno set for the caller's message.
  return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

void RemovePrivateFolder(const std::string& folder) {
  if (folder.empty()) return;
  // Each entry is unlinked and nothing is entered below it, so rmdir succeeds only once the folder
  // holds plain files alone.
  for (const std::string& name : FolderEntries(folder)) ::unlink((folder + "/" + name).c_str());
  ::rmdir(folder.c_str());
}

bool ExtractDiskImage(IArchiveTool& tool, const std::string& archive, const std::string& scratch,
                      std::string* dskPath, std::string* error) {
  const TArchiveKind kind = ArchiveKindOf(archive);
  const std::string expected = ExpectedMemberName(archive);
  if (kind == TArchiveKind::None) return Failed(error, archive + " is neither an ARJ nor a ZIP archive");
  if (!IsRegularFile(archive)) return Failed(error, archive + " is not an archive file");
  // The archivers read these names as patterns or options.
  if (expected.find_first_of("*?[]\\") != std::string::npos || expected[0] == '-')
    return Failed(error, archive + ": the name is not a DOS file name");

  const std::string program = ProgramName(kind, false);
  // The listing runs in the archive's own folder.
  const std::vector<std::string> list = kind == TArchiveKind::Arj
                                            ? std::vector<std::string>{"v", "-y", archive}
                                            : std::vector<std::string>{"-Z1", archive};
  std::string why;
  const IArchiveTool::TResult listed = tool.Run(program, list, Folder(archive));
  if (!RanWell(listed, program, &why)) return Failed(error, why);
  std::vector<std::string> candidates;
  // Matching is done on base names in upper case, so a member stored as "sub/game.dsk" is also
  // found and then refused below rather than passed over.
  for (const std::string& m : Members(kind, listed.Output))
    if (Upper(BaseName(m)) == Upper(expected)) candidates.push_back(m);
  if (candidates.empty()) return Failed(error, BaseName(archive) + " holds no " + expected);
  // A duplicate or a member with a folder is refused, because extraction must produce exactly the
  // one file name checked below.
  if (candidates.size() > 1 || candidates[0].find_first_of("/\\") != std::string::npos)
    return Failed(error, BaseName(archive) + ": " + expected + " must be stored once, without a folder");
  const std::string member = candidates[0];

  const std::string folder = MakePrivateFolder(scratch, "dsk");
  if (folder.empty())
    return Failed(error, "cannot make a folder in " + scratch + ": " + std::strerror(errno));
  // arj "e" extracts without paths into the working folder; unzip gets -qq for quiet output, -o to
  // overwrite without asking, and -d for the target folder.
  const IArchiveTool::TResult extracted =
      kind == TArchiveKind::Arj ? tool.Run(program, {"e", "-y", archive, member}, folder)
                                : tool.Run(program, {"-qq", "-o", archive, member, "-d", folder}, folder);
  const std::vector<std::string> got = FolderEntries(folder);
  const std::string path = folder + "/" + member;
  struct stat st {};
  // lstat does not follow links, so a symbolic link named like the member is refused. Any extra
  // file in the folder is refused as well.
  const bool taken =
      got.size() == 1 && got[0] == member && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // A failed run keeps the archiver's reason; a clean run that produced the wrong contents is
  // reported as not a plain file. Either way the private folder is removed first.
  if (!RanWell(extracted, program, &why) || !taken) {
    RemovePrivateFolder(folder);
    return Failed(error, why.empty() ? BaseName(archive) + ": " + expected + " is not a plain file" : why);
  }
  *dskPath = path;
  return true;
}

bool StoreDiskImage(IArchiveTool& tool, const std::string& archive, const std::string& dskPath,
                    const std::string& scratch, std::string* error) {
  const TArchiveKind kind = ArchiveKindOf(archive);
  auto fail = [&](const std::string& why) {
    if (error) *error = archive + " was not updated: " + why;
    return false;
  };
  if (kind == TArchiveKind::None) return fail("not an ARJ or ZIP archive");
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!IsRegularFile(archive)) return fail("it is no longer a file");
  // Reading allows one byte past the limit so that an oversized archive shows up in the size check
  // on the next line.
  if (!ReadFileBytes(archive, kMaxArchiveSize + 1, bytes, &reason)) return fail(reason);
  if (bytes.size() > kMaxArchiveSize) return fail("it is larger than 64 MB");

  const std::string folder = MakePrivateFolder(scratch, "arc");
  if (folder.empty()) return fail(std::string("cannot make a scratch folder: ") + std::strerror(errno));
  // The archive is updated only through this copy, so an archiver that fails halfway never touches
  // the original file.
  const std::string work = folder + (kind == TArchiveKind::Arj ? "/work.arj" : "/work.zip");
  bool ok = common::SaveWholeFile(
      work, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &reason);
  const std::string program = ProgramName(kind, true);
  const std::string member = BaseName(dskPath);
  if (ok) {
    // The archiver runs in the image's folder with only its base name, so the member is stored
    // without a folder. zip's -X leaves out extra file attributes.
    const IArchiveTool::TResult r = kind == TArchiveKind::Arj
                                        ? tool.Run(program, {"a", "-y", work, member}, Folder(dskPath))
                                        : tool.Run(program, {"-q", "-X", work, member}, Folder(dskPath));
    ok = RanWell(r, program, &reason);
  }
  // The finished copy is read back with the same size limit before it overwrites the archive in
  // one whole-file save.
  if (ok) ok = ReadFileBytes(work, kMaxArchiveSize + 1, bytes, &reason);
  if (ok)
    ok = common::SaveWholeFile(
        archive, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &reason);
  // The scratch folder is removed whether the steps failed or succeeded.
  RemovePrivateFolder(folder);
  return ok || fail(reason);
}

}  // namespace velmox
