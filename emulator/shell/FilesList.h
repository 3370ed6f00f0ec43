#pragma once
// FILES.LST (or VELMOX.LST): the files list, one entry a line, "Description>DskName RunName";
// RunName may be left out when it equals DskName.
#include <cstdint>
#include <string>
#include <vector>

namespace velmox {

inline constexpr const char* kFilesListNames[2] = {"FILES.LST", "VELMOX.LST"};
inline constexpr size_t kFilesListMaxSize = 1 << 20;
// Shown in place of the list when there is no file.
inline constexpr const char* kFilesListMissingText =
    "FILES.LST not found\r\n"
    "Files.lst is a raw ascii/text file, entries as follows:\r\n"
    "  Description>DskName RunName\r\n"
    "There is no need to specify both names\r\n"
    "if DskName and RunName are identical.\r\n";

struct TFilesListEntry {
  std::string Description;
  std::string DskName;
  std::string RunName;
  bool operator==(const TFilesListEntry&) const = default;
};

// Lines without '>' or without a name after it are skipped; reading stops at a 1Ah byte.
// Backslashes in names (lists made on other systems) become '/'.
std::vector<TFilesListEntry> ParseFilesList(const std::vector<uint8_t>& bytes);

// The file a name in the list stands for, relative to the list's folder (with a trailing '/'):
// as written, else with ".DSK", ".ROM", ".ARJ" or ".ZIP" added, names in any case. Empty when
// there is none.
std::string ResolveListedImage(const std::string& folder, const std::string& name);

}  // namespace velmox
