#pragma once
// Disk images packed in ARJ and ZIP archives. NAME.ARJ or NAME.ZIP must hold NAME.DSK, stored
// without a folder; the outside archivers (arj, unzip, zip, found through PATH) list the archive,
// extract that one member into a new private folder, and later put a written image back. The
// extracted file is taken only when it is the one regular file in that folder, so a member with a
// folder, a link or a second candidate is refused. Starting the archivers is the shell's part
// (IArchiveTool); everything else here is plain C++.
#include <string>
#include <vector>

namespace velmox {

class IArchiveTool {
 public:
  struct TResult {
    bool Started = false;  // false: the program was not found or could not start
    int ExitCode = -1;
    std::string Output;   // standard output and error
    std::string Problem;  // why it did not start or did not end
  };
  virtual ~IArchiveTool() = default;
  // Runs a program found through PATH with an argument list (never a shell command line) in
  // workFolder, and waits for it to end.
  virtual TResult Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workFolder) = 0;
};

enum class TArchiveKind { None, Arj, Zip };

inline constexpr const char* kArchiveFailed = "ARJ/ZIP-failed";

// By the file's extension (any case).
TArchiveKind ArchiveKindOf(const std::string& path);
// "LOADING ARJ..." or "LOADING PKUNZIP...".
const char* ArchiveLoadingText(TArchiveKind kind);
// NAME.DSK for NAME.ARJ / NAME.ZIP.
std::string ExpectedMemberName(const std::string& archivePath);

// Extracts NAME.DSK into a new private folder below scratch; *dskPath is the extracted file.
// False with kArchiveFailed and the reason on the next line.
bool ExtractDiskImage(IArchiveTool& tool, const std::string& archive, const std::string& scratch,
                      std::string* dskPath, std::string* error);
// Puts dskPath (named as the member) back into the archive it came from, with that archive's own
// format. The new archive is built on a copy below scratch and replaces the old file only when
// it is complete.
bool StoreDiskImage(IArchiveTool& tool, const std::string& archive, const std::string& dskPath,
                    const std::string& scratch, std::string* error);

// A new folder below parent that only the user can enter; empty on failure.
std::string MakePrivateFolder(const std::string& parent, const char* prefix);
// Removes a folder made by MakePrivateFolder with the files directly in it.
void RemovePrivateFolder(const std::string& folder);

}  // namespace velmox
