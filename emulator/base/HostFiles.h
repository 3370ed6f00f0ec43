#pragma once
// Host files for the emulator's loaders, through the standard library only: finding a file
// whatever the case of its name, and bounded reads. Writers use common/SaveFile.h.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velmox {

// folder + relative (with '/' separators), matching every path component case-insensitively
// (user files often come from systems that ignore case). Empty when there is no such file.
std::string FindFileNoCase(const std::string& folder, const std::string& relative);

// Reads at most limit bytes from the start of a file: a caller that asks for one byte more than it
// accepts can tell a file that is too large, even one that reports no size (a pipe or a device).
// False with the host's reason when the file cannot be opened or read.
bool ReadFileBytes(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   std::string* reason = nullptr);
// Reads a whole file of at most maxSize bytes; false when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out);

}  // namespace velmox
