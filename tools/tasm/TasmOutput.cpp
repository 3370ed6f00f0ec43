// Object files (Intel, MOS Technology, Motorola hex, binary image), symbol and export files,
// and the end of the listing (label table, hex dump, error count).
#include <algorithm>

#include "tools/tasm/TasmAssembler.h"
#include "tools/tasm/TasmText.h"

namespace tasm {

namespace {

void Pad(std::string& out, size_t width, size_t used) {
  for (; used < width; ++used) out += ' ';
}

}  // namespace

std::vector<uint8_t> TTasmAssembler::BinaryImage() const {
  if (fLowest > fHighest) return {};
  // Lowest to highest byte written, gaps included (pre-filled with -f or 00).
  return std::vector<uint8_t>(fImage.begin() + fLowest, fImage.begin() + fHighest + 1);
}

std::string TTasmAssembler::ObjectFile() const {
  // Runs of bytes to write: one block with -c, otherwise in the order they were produced.
  std::vector<TSegment> runs;
  bool produced = false;  // data from fProduced rather than the final image
  if (fLowest <= fHighest) {
    if (fOpt.contiguous) {
      runs.push_back({static_cast<uint16_t>(fLowest), fHighest - fLowest + 1, 0});
    } else {
      runs = fSegments;
      produced = true;
    }
  }
  std::string out;
  size_t per = static_cast<size_t>(fOpt.recordSize);
  int fmt = fOpt.objectFormat;
  auto byteAt = [&](const TSegment& run, uint32_t k) {
    return produced ? fProduced[run.offset + k] : fImage[(run.start + k) & 0xFFFF];
  };
  for (const TSegment& run : runs) {
    for (uint32_t off = 0; off < run.length; off += static_cast<uint32_t>(per)) {
      uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(per), run.length - off);
      uint32_t addr = (run.start + off) & 0xFFFF;
      if (fmt == 1) {  // MOS Technology: ;NNAAAA<data>CCCC
        unsigned sum = n + (addr >> 8) + (addr & 0xFF);
        out += ';';
        AppendHex2(out, n);
        AppendHex4(out, addr);
        for (uint32_t k = 0; k < n; ++k) {
          uint8_t b = byteAt(run, off + k);
          AppendHex2(out, b);
          sum += b;
        }
        AppendHex4(out, sum & 0xFFFF);
      } else if (fmt == 2) {  // Motorola S1
        unsigned sum = (n + 3) + (addr >> 8) + (addr & 0xFF);
        out += "S1";
        AppendHex2(out, n + 3);
        AppendHex4(out, addr);
        for (uint32_t k = 0; k < n; ++k) {
          uint8_t b = byteAt(run, off + k);
          AppendHex2(out, b);
          sum += b;
        }
        AppendHex2(out, ~sum & 0xFF);
      } else {  // Intel (-g4: word addresses)
        uint32_t a = fmt == 4 ? addr / 2 : addr;
        unsigned sum = n + (a >> 8) + (a & 0xFF);
        out += ':';
        AppendHex2(out, n);
        AppendHex4(out, a);
        out += "00";
        for (uint32_t k = 0; k < n; ++k) {
          uint8_t b = byteAt(run, off + k);
          AppendHex2(out, b);
          sum += b;
        }
        AppendHex2(out, (0x100 - (sum & 0xFF)) & 0xFF);
      }
      out += '\n';
    }
  }
  if (fmt == 1) {
    out += ";00\n";
  } else if (fmt == 2) {
    unsigned e = static_cast<unsigned>(fEndAddress) & 0xFFFF;
    out += "S903";
    AppendHex4(out, e);
    AppendHex2(out, ~(3 + (e >> 8) + (e & 0xFF)) & 0xFF);
    out += '\n';
  } else {
    out += ":00000001FF\n";
  }
  return out;
}

namespace {

std::vector<const TLabel*> SortedLabels(const std::vector<TLabel>& labels, bool locals) {
  std::vector<const TLabel*> v;
  for (const TLabel& l : labels)
    if (l.defined && (locals || !l.local)) v.push_back(&l);
  std::sort(v.begin(), v.end(), [](const TLabel* a, const TLabel* b) { return a->name < b->name; });
  return v;
}

void AppendValue(std::string& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  if (u > 0xFFFF) AppendHex4(out, u >> 16);
  AppendHex4(out, u & 0xFFFF);
}

}  // namespace

std::string TTasmAssembler::SymbolFile() const {
  std::string out;
  for (const TLabel* l : SortedLabels(fLabels, true)) {
    out += l->name;
    Pad(out, 15, l->name.size());
    if (l->name.size() >= 15) out += ' ';
    AppendHex4(out, static_cast<uint32_t>(l->value) & 0xFFFF);
    out += '\n';
  }
  return out;
}

std::string TTasmAssembler::AvocetSymbolFile() const {
  std::string out;
  for (const TLabel* l : SortedLabels(fLabels, true)) {
    out += "AS     ";
    out += l->name;
    Pad(out, 15, l->name.size());
    if (l->name.size() >= 15) out += ' ';
    out += l->segment;
    out += ':';
    AppendHex4(out, static_cast<uint32_t>(l->value) & 0xFFFF);
    out += '\n';
  }
  return out;
}

std::string TTasmAssembler::ExportFile() const {
  std::string out;
  for (const TExportName& e : fExports) {
    out += e.name;
    Pad(out, 15, e.name.size());
    if (e.name.size() >= 15) out += ' ';
    out += ".EQU   $";
    AppendHex4(out, static_cast<uint32_t>(e.value) & 0xFFFF);
    out += '\n';
  }
  return out;
}

void TTasmAssembler::FinishListing() {
  if (fOpt.listLabels) {
    auto labels = SortedLabels(fLabels, fOpt.listLocals);
    fListing += '\n';
    if (fOpt.listLong) {
      // One label a line, full names.
      fListing += "Label                            Value\n";
      fListing += "--------------------------------------\n";
      for (const TLabel* l : labels) {
        fListing += l->name;
        Pad(fListing, 33, l->name.size());
        if (l->name.size() >= 33) fListing += ' ';
        AppendValue(fListing, l->value);
        fListing += '\n';
      }
    } else {
      // Three columns, names cut to 13 characters.
      fListing += "Label        Value      Label        Value      Label        Value\n";
      fListing += "------------------      ------------------      ------------------\n";
      for (size_t i = 0; i < labels.size(); ++i) {
        std::string_view name = labels[i]->name;
        name = name.substr(0, 13);
        fListing += name;
        Pad(fListing, 14, name.size());
        size_t before = fListing.size();
        AppendValue(fListing, labels[i]->value);
        size_t width = fListing.size() - before;
        bool last = i + 1 == labels.size() || i % 3 == 2;
        if (!last) Pad(fListing, 10, width);
        if (last) fListing += '\n';
      }
    }
  }
  if (fOpt.hexDump && fLowest <= fHighest) {
    fListing += '\n';
    for (uint32_t a = fLowest & ~0xFu; a <= fHighest; a += 16) {
      AppendHex4(fListing, a);
      fListing += ' ';
      for (uint32_t k = 0; k < 16 && a + k <= 0xFFFF; ++k) {
        fListing += ' ';
        AppendHex2(fListing, fImage[a + k]);
      }
      fListing += '\n';
    }
  }
  fListing += "tasm: Number of errors = ";
  fListing += std::to_string(fErrors);
  fListing += '\n';
}

}  // namespace tasm
