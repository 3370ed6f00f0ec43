/*
 * Renders assembled code and labels as the text of the object, symbol and export files.
 * HexObjectFile picks the runs to write and cuts each into records of -o bytes. AppendRecord
 * formats each record with its checksum, reading bytes through a callback, and AppendEndRecord
 * closes the file. The symbol files list labels in SortedLabels order, with names padded by
 * AppendName.
 */
#include "tools/tasm/TasmOutput.h"

#include <algorithm>

#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {

// One record of n bytes at addr in the given format, with its checksum.
template <typename ByteAt>
void AppendRecord(std::string& out, int format, uint32_t addr, uint32_t n, ByteAt byteAt) {
  if (format == 1) {  // MOS Technology: ;NNAAAA<data>CCCC
    // The checksum is the 16-bit sum of the count, the address bytes and the data. Two bytes 01 02
    // at 0x1000 give ";02100001020015".
    unsigned sum = n + (addr >> 8) + (addr & 0xFF);
    out += ';';
    AppendHex2(out, n);
    AppendHex4(out, addr);
    for (uint32_t k = 0; k < n; ++k) {
      uint8_t b = byteAt(k);
      AppendHex2(out, b);
      sum += b;
    }
    AppendHex4(out, sum & 0xFFFF);
  } else if (format == 2) {  // Motorola S1
    // The count also covers the two address bytes and the checksum byte. The checksum is the ones'
    // complement of the low byte of the sum.
    unsigned sum = (n + 3) + (addr >> 8) + (addr & 0xFF);
    out += "S1";
    AppendHex2(out, n + 3);
    AppendHex4(out, addr);
    for (uint32_t k = 0; k < n; ++k) {
      uint8_t b = byteAt(k);
      AppendHex2(out, b);
      sum += b;
    }
    AppendHex2(out, ~sum & 0xFF);
  } else {  // Intel (-g4: word addresses)
    uint32_t a = format == 4 ? addr / 2 : addr;
    // The checksum is the two's complement of the low byte of the sum: one byte 3E at 0x0100 gives
    // ":010100003EC0".
    unsigned sum = n + (a >> 8) + (a & 0xFF);
    out += ':';
    AppendHex2(out, n);
    AppendHex4(out, a);
    out += "00";
    for (uint32_t k = 0; k < n; ++k) {
      uint8_t b = byteAt(k);
      AppendHex2(out, b);
      sum += b;
    }
    AppendHex2(out, (0x100 - (sum & 0xFF)) & 0xFF);
  }
  out += '\n';
}

void AppendEndRecord(std::string& out, int format, int32_t endAddress) {
  if (format == 1) {
    out += ";00\n";
  } else if (format == 2) {
    unsigned e = static_cast<unsigned>(endAddress) & 0xFFFF;
    out += "S903";
    AppendHex4(out, e);
    AppendHex2(out, ~(3 + (e >> 8) + (e & 0xFF)) & 0xFF);
    out += '\n';
  } else {
    out += ":00000001FF\n";
  }
}

// "name           value": names padded to 15 columns, a blank after longer ones.
void AppendName(std::string& out, const std::string& name) {
  out += name;
  Pad(out, 15, name.size());
  if (name.size() >= 15) out += ' ';
}

}  // namespace

std::string HexObjectFile(const TCodeImage& code, const TTasmOptions& options, int32_t endAddress) {
  // Runs of bytes to write: one block with -c, otherwise in the order they were produced.
  std::vector<TCodeRun> runs;
  // With -c, one block spans Lowest to Highest and is read from the final image. Otherwise each
  // run is read from the produced bytes at its Offset, in the order it was produced.
  bool produced = false;  // data from Produced() rather than the final image
  if (code.HasCode()) {
    if (options.Contiguous) {
      runs.push_back({static_cast<uint16_t>(code.Lowest()), code.Highest() - code.Lowest() + 1, 0});
    } else {
      runs = code.Runs();
      produced = true;
    }
  }
  std::string out;
  uint32_t per = static_cast<uint32_t>(options.RecordSize);
  for (const TCodeRun& run : runs) {
    // A 50-byte run with -o24 gives records of 24, 24 and 2 bytes. An image with no code gives
    // only the end record.
    for (uint32_t off = 0; off < run.Length; off += per) {
      uint32_t n = std::min(per, run.Length - off);
      AppendRecord(out, options.ObjectFormat, (run.Start + off) & 0xFFFF, n, [&](uint32_t k) {
        return produced ? code.Produced()[run.Offset + off + k] : code.At(run.Start + off + k);
      });
    }
  }
  AppendEndRecord(out, options.ObjectFormat, endAddress);
  return out;
}

std::string SymbolFileText(const std::vector<TLabel>& labels) {
  std::string out;
  for (const TLabel* l : SortedLabels(labels, true)) {
    AppendName(out, l->Name);
    // Values are cut to 16 bits, so -1 prints as FFFF.
    AppendHex4(out, static_cast<uint32_t>(l->Value) & 0xFFFF);
    out += '\n';
  }
  return out;
}

std::string AvocetSymbolFileText(const std::vector<TLabel>& labels) {
  std::string out;
  for (const TLabel* l : SortedLabels(labels, true)) {
    out += "AS     ";
    AppendName(out, l->Name);
    out += l->Segment;
    out += ':';
    AppendHex4(out, static_cast<uint32_t>(l->Value) & 0xFFFF);
    out += '\n';
  }
  return out;
}

std::string ExportFileText(const std::vector<TExportName>& exports) {
  std::string out;
  for (const TExportName& e : exports) {
    AppendName(out, e.Name);
    out += ".EQU   $";
    AppendHex4(out, static_cast<uint32_t>(e.Value) & 0xFFFF);
    out += '\n';
  }
  return out;
}

}  // namespace tasm
