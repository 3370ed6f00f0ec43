// FILES.LST reader: any bytes give entries with a disk name each, no line breaks inside a field,
// and the list written back from them reads to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulator/shell/FilesList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmox;
  if (size > kFilesListMaxSize) return 0;
  const std::vector<TFilesListEntry> entries = ParseFilesList(std::vector<uint8_t>(data, data + size));
  std::string text;
  for (const TFilesListEntry& e : entries) {
    if (e.DskName.empty() || e.RunName.empty()) std::abort();
    for (const std::string* field : {&e.Description, &e.DskName, &e.RunName})
      if (field->find_first_of("\r\n\x1A") != std::string::npos) std::abort();
    text += e.Description + ">" + e.DskName + " " + e.RunName + "\r\n";
  }
  if (ParseFilesList(std::vector<uint8_t>(text.begin(), text.end())) != entries) std::abort();
  return 0;
}
