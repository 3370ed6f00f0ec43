#pragma once
// The files an assembly writes besides the listing: hex object records (Intel, MOS Technology,
// Motorola), the symbol files and the export file.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tasm/TasmImage.h"
#include "tools/tasm/TasmLabels.h"
#include "tools/tasm/TasmOptions.h"

namespace tasm {

struct TExportName {
  std::string Name;
  int32_t Value;
};

// Hex records in the format of -g (0 Intel, 1 MOS, 2 Motorola, 4 Intel word addresses): the
// runs as made, or one block with -c. endAddress goes in the Motorola end record.
std::string HexObjectFile(const TCodeImage& code, const TTasmOptions& options, int32_t endAddress);
std::string SymbolFileText(const std::vector<TLabel>& labels);
std::string AvocetSymbolFileText(const std::vector<TLabel>& labels);
std::string ExportFileText(const std::vector<TExportName>& exports);

}  // namespace tasm
