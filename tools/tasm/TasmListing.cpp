/*
 * Builds the pass-2 listing text. Each source line gets a head with line number, include depth and
 * address, then up to four spaced or six packed code bytes, with further bytes on continuation
 * lines. Page headers are inserted when paging is on, and Finish appends the label table, hex dump
 * and error count. Text collects in a buffer that goes to the sink once it reaches 64K, and what
 * remains goes out in Finish.
 */
#include "tools/tasm/TasmListing.h"

#include <algorithm>

namespace tasm {

namespace {
const char kHex[] = "0123456789ABCDEF";
constexpr size_t kSpillSize = 1 << 16;  // text kept before it goes to the sink
}  // namespace

void TListing::Spill(size_t atLeast) {
  // Without a sink the text keeps growing; Finish passes 0 so whatever is left is written.
  if (!FSink || FText.size() < atLeast) return;
  FSink->Write(FText);
  FText.clear();
}

void TListing::StartPass() {
  FListOn = !FOpt.Quiet;
  FCodesOn = true;
  FPaging = FOpt.PageLength > 0;
  FPageLength = FOpt.PageLength > 0 ? FOpt.PageLength : 60;
  FPageLines = 0;
  FPageNumber = 0;
  FTitle.clear();
}

void TListing::Eject() {
  // Setting the line count to the page length makes the next listed line begin a new page.
  if (FPaging && FState.Pass == 2 && FListOn) FPageLines = FPageLength;
}

void TListing::PageHeader() {
  ++FPageNumber;
  if (FPageNumber > 1) FText += '\f';
  FText += "tasm Z80 assembler (Korvane)   " + FOpt.SourceName + "   page " + std::to_string(FPageNumber);
  FText += '\n';
  if (!FTitle.empty()) {
    FText += FTitle;
    FText += '\n';
  }
  FText += '\n';
  FPageLines = 0;
}

void TListing::Raw(std::string_view text) {
  if (FState.Pass != 2) return;
  // The first output of a pass, or a full page, starts with a page header.
  if (FPaging && (FPageNumber == 0 || FPageLines >= FPageLength)) PageHeader();
  FText += text;
  ++FPageLines;
  Spill(kSpillSize);
}

// "NNNN+++AAAA~": line number (at least four digits), include depth, address, skip mark.
size_t TListing::LineHead(char* buf, const TListedLine& line, uint16_t a, bool tilde) const {
  size_t n = 0;
  int number = line.Number;
  // Numbers below 10000 are zero-padded to four digits, so 42 gives 0042; larger ones are written
  // in full after reversing their digits.
  if (number < 10000) {
    buf[0] = static_cast<char>('0' + number / 1000);
    buf[1] = static_cast<char>('0' + number / 100 % 10);
    buf[2] = static_cast<char>('0' + number / 10 % 10);
    buf[3] = static_cast<char>('0' + number % 10);
    n = 4;
  } else {
    char digits[12];
    size_t k = 0;
    for (unsigned u = static_cast<unsigned>(number); u; u /= 10)
      digits[k++] = static_cast<char>('0' + u % 10);
    while (k) buf[n++] = digits[--k];
  }
  // Include depth shows as up to three plus signs, padded with spaces so the address column stays
  // fixed.
  for (size_t k = 0; k < 3; ++k) buf[n++] = k < line.Depth ? '+' : ' ';
  buf[n++] = kHex[a >> 12];
  buf[n++] = kHex[(a >> 8) & 15];
  buf[n++] = kHex[(a >> 4) & 15];
  buf[n++] = kHex[a & 15];
  buf[n++] = tilde ? '~' : ' ';
  return n;
}

void TListing::Line(const TListedLine& line) {
  if (FState.Pass != 2 || !FListOn) return;
  if (FPaging && (FPageNumber == 0 || FPageLines >= FPageLength)) PageHeader();
  if (!FCodesOn) {
    FText += line.Source;
    FText += '\n';
    ++FPageLines;
    Spill(kSpillSize);
    return;
  }
  // Built in a local buffer and appended once: this runs for every line of every source.
  const std::string& bytes = FCode.LineBytes();
  char buf[64];
  // Instructions show up to four spaced bytes a line, and so does data of one to four bytes;
  // from five bytes on data is packed, six a line. The rest go on lines of their own.
  const size_t count = bytes.size();
  // Example: a 10-byte data line is packed, so six bytes share the source line and a continuation
  // line holds the last four; a 3-byte instruction shows as three spaced bytes.
  const bool packed = FLineHasData && count >= 5;
  const size_t per = packed ? 6 : 4, first = std::min(count, per);
  size_t n = LineHead(buf, line, line.Address, line.Skipped), col = 0;
  for (size_t k = 0; k < first; ++k) {
    uint8_t b = static_cast<uint8_t>(bytes[k]);
    buf[n++] = kHex[b >> 4];
    buf[n++] = kHex[b & 15];
    col += 2;
    if (!packed) buf[n++] = ' ', ++col;
  }
  // Pads the byte field to 12 columns, which six packed bytes fill exactly, so the source text
  // lines up.
  for (; col < 12; ++col) buf[n++] = ' ';
  FText.append(buf, n);
  FText += line.Source;
  FText += '\n';
  ++FPageLines;
  for (size_t k = first; k < count; k += per) {
    if (FPaging && FPageLines >= FPageLength) PageHeader();
    // Continuation lines carry the address of their own first byte and never the skip mark.
    n = LineHead(buf, line, static_cast<uint16_t>(line.Address + k), false);
    for (size_t m = k, e = std::min(count, k + per); m < e; ++m) {
      uint8_t b = static_cast<uint8_t>(bytes[m]);
      buf[n++] = kHex[b >> 4];
      buf[n++] = kHex[b & 15];
      if (!packed && m + 1 < e) buf[n++] = ' ';
    }
    buf[n++] = '\n';
    FText.append(buf, n);
    ++FPageLines;
  }
  Spill(kSpillSize);
}

namespace {

void AppendValue(std::string& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  // Values beyond 16 bits, negative ones included, print their high 16 bits before the low 16
  // bits.
  if (u > 0xFFFF) AppendHex4(out, u >> 16);
  AppendHex4(out, u & 0xFFFF);
}

}  // namespace

void TListing::LabelTable(const std::vector<TLabel>& all) {
  auto labels = SortedLabels(all, FOpt.ListLocals);
  FText += '\n';
  if (FOpt.ListLong) {
    // One label a line, full names.
    FText += "Label                            Value\n";
    FText += "--------------------------------------\n";
    for (const TLabel* l : labels) {
      FText += l->Name;
      Pad(FText, 33, l->Name.size());
      if (l->Name.size() >= 33) FText += ' ';
      AppendValue(FText, l->Value);
      FText += '\n';
    }
    return;
  }
  // Three columns, names cut to 13 characters.
  FText += "Label        Value      Label        Value      Label        Value\n";
  FText += "------------------      ------------------      ------------------\n";
  for (size_t i = 0; i < labels.size(); ++i) {
    std::string_view name = std::string_view(labels[i]->Name).substr(0, 13);
    FText += name;
    Pad(FText, 14, name.size());
    size_t before = FText.size();
    AppendValue(FText, labels[i]->Value);
    size_t width = FText.size() - before;
    // A row ends after its third column or the last label; other entries pad their value to 10
    // columns.
    bool last = i + 1 == labels.size() || i % 3 == 2;
    if (!last) Pad(FText, 10, width);
    if (last) FText += '\n';
  }
}

void TListing::HexDump() {
  FText += '\n';
  // Rows start on a 16-byte boundary and the inner loop stops at FFFFh, so the last row can be
  // short.
  for (uint32_t a = FCode.Lowest() & ~0xFu; a <= FCode.Highest(); a += 16) {
    AppendHex4(FText, a);
    FText += ' ';
    for (uint32_t k = 0; k < 16 && a + k <= 0xFFFF; ++k) {
      FText += ' ';
      AppendHex2(FText, FCode.At(a + k));
    }
    FText += '\n';
  }
}

void TListing::Finish(const std::vector<TLabel>& labels, int errors) {
  if (FOpt.ListLabels) LabelTable(labels);
  if (FOpt.HexDump && FCode.HasCode()) HexDump();
  FText += "tasm: Number of errors = ";
  FText += std::to_string(errors);
  FText += '\n';
  Spill(0);
}

}  // namespace tasm
