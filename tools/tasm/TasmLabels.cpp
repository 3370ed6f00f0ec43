/*
 * Labels live in a vector reached through a hash index of their keys. Define adds a label the
 * first time it is seen and refreshes it on each pass 1 definition. In pass 2 it only updates the
 * value, checking location labels for drift.
 */
#include "tools/tasm/TasmLabels.h"

#include <algorithm>

namespace tasm {

namespace {
constexpr size_t kMaxLabelLength = 32;
}  // namespace

void TLabelIndex::Insert(std::string_view key, int index) {
  // Keeps the table at most half full, so probing always reaches an empty slot; the first insert
  // grows it from nothing to 1024 slots.
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  uint32_t h = Hash(key);
  size_t i = h & FMask;
  while (FSlots[i].Index >= 0) i = (i + 1) & FMask;
  FSlots[i] = {h, index};
  ++FCount;
}

void TLabelIndex::Grow() {
  std::vector<TSlot> old = std::move(FSlots);
  // Sizes stay powers of two so FMask selects a slot, and old entries are placed again from their
  // stored hash without hashing keys again.
  FSlots.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
  FMask = FSlots.size() - 1;
  for (const TSlot& s : old) {
    if (s.Index < 0) continue;
    size_t i = s.Hash & FMask;
    while (FSlots[i].Index >= 0) i = (i + 1) & FMask;
    FSlots[i] = s;
  }
}

std::string_view TLabelTable::Key(std::string_view name, std::string& buffer) const {
  bool local = IsLocalName(name);
  // Global labels are used as written when case is kept, with no copy into the buffer.
  if (!local && !FOpt.IgnoreCase) return name;
  buffer.clear();
  if (local) {
    buffer += FModule;
    buffer += '.';
  }
  buffer += name;
  if (FOpt.IgnoreCase)
    for (char& c : buffer) c = Upper(c);
  return buffer;
}

void TLabelTable::Define(std::string_view name, int32_t value, bool isPC) {
  if (name.size() > kMaxLabelLength) FErrors.Error("Label too long.", Paren(name));
  std::string_view key = Key(name, FScratch);
  int found = FIndex.Find(key, FLabels);
  if (found < 0) {
    TLabel l;
    l.Local = IsLocalName(name);
    l.Name = l.Local ? FModule + "." + std::string(name) : std::string(name);
    l.Value = l.Pass1Value = value;
    l.DefSeq = FState.Seq;
    l.Defined = true;
    l.IsPC = isPC;
    l.Segment = FSegment;
    l.Key = std::string(key);
    FLabels.push_back(std::move(l));
    FIndex.Insert(key, static_cast<int>(FLabels.size() - 1));
    return;
  }
  TLabel& l = FLabels[static_cast<size_t>(found)];
  if (FState.Pass == 1) {
    // Reported in pass 1, like the original; the listing gets it before the line in pass 2.
    if (l.Defined && (FOpt.Checks & 4)) FErrors.EarlyError("Duplicate label", Paren(name));
    l.Value = l.Pass1Value = value;
    l.DefSeq = FState.Seq;
    l.Defined = true;
    l.IsPC = isPC;
    l.Segment = FSegment;
    return;
  }
  // Only a location label met at the same statement as its last pass 1 definition is compared, so
  // an earlier definition of a label defined again later in pass 1 is not flagged.
  if (isPC && l.IsPC && l.DefSeq == FState.Seq && l.Pass1Value != value)
    FErrors.Error("Label value misaligned", Paren(name));
  l.Value = value;
}

std::vector<const TLabel*> SortedLabels(const std::vector<TLabel>& labels, bool locals) {
  std::vector<const TLabel*> v;
  for (const TLabel& l : labels)
    if (l.Defined && (locals || !l.Local)) v.push_back(&l);
  std::sort(v.begin(), v.end(), [](const TLabel* a, const TLabel* b) { return a->Name < b->Name; });
  return v;
}

}  // namespace tasm
