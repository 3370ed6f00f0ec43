#pragma once
// VELMOX.INI: a header line, one line per option ("Title == stored choice"), the window positions
// as 8 hexadecimal digits and the two emulated joysticks' key codes, CR LF line ends.
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/shell/VelmoxOptions.h"

namespace velmox {

inline constexpr const char* kVelmoxIniName = "VELMOX.INI";
inline constexpr const char* kVelmoxIniHeader = ";velmox 1.4 generated config file - do not edit";
// Larger files are not ours: read no further than this.
inline constexpr size_t kVelmoxIniMaxSize = 64 * 1024;

// Lays the file's lines over options: lines starting with ';' or a control character are skipped,
// unknown lines and unknown choices are ignored (what was there stays), a 1Ah byte ends the file.
void ReadVelmoxIni(const std::vector<uint8_t>& bytes, TVelmoxOptions& options);
// The whole file as written.
std::string VelmoxIniText(const TVelmoxOptions& options);

// A missing file leaves the options as they are (true). False with the reason when the file exists
// but cannot be read.
bool LoadVelmoxIni(const std::string& path, TVelmoxOptions& options, std::string* error = nullptr);
// Replaces the file only when the whole text was written.
bool SaveVelmoxIni(const std::string& path, const TVelmoxOptions& options, std::string* error = nullptr);

}  // namespace velmox
