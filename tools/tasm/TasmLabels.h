#pragma once
// Labels: the table both passes fill, with module-qualified local labels, case folding (-i),
// duplicate and phase checks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tasm/TasmContext.h"
#include "tools/tasm/TasmOptions.h"

namespace tasm {

struct TLabel {
  std::string Key;   // lookup key (module-qualified for locals, upper-cased with -i)
  std::string Name;  // as written (with its module for local labels)
  int32_t Value = 0;
  int32_t Pass1Value = 0;
  int64_t DefSeq = -1;  // statement number of the (last) definition in pass 1
  bool Defined = false;
  bool Local = false;
  bool IsPC = false;   // defined from the location counter (phase check)
  char Segment = 'C';  // for the Avocet symbol file
};

// Open-addressing index from label keys to positions in the label vector: one probe array
// of (hash, index) pairs, so a lookup touches one cache line before the key compare.
class TLabelIndex {
 public:
  // Returns the index for key, or -1.
  int Find(std::string_view key, const std::vector<TLabel>& labels) const {
    if (FSlots.empty()) return -1;
    uint32_t h = Hash(key);
    for (size_t i = h & FMask;; i = (i + 1) & FMask) {
      const TSlot& s = FSlots[i];
      if (s.Index < 0) return -1;
      if (s.Hash == h && labels[static_cast<size_t>(s.Index)].Key == key) return s.Index;
    }
  }
  void Insert(std::string_view key, int index);

 private:
  struct TSlot {
    uint32_t Hash = 0;
    int Index = -1;
  };
  static uint32_t Hash(std::string_view s) {
    uint64_t h = HashName(s);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }
  void Grow();
  std::vector<TSlot> FSlots;
  size_t FMask = 0;
  size_t FCount = 0;
};

class TLabelTable {
 public:
  TLabelTable(const TTasmOptions& options, const TAsmState& state, IErrorSink& errors)
      : FOpt(options), FState(state), FErrors(errors) {}

  // Module and segment start afresh in each pass.
  void StartPass() {
    FModule = "noname";
    FSegment = 'C';
  }
  void SetModule(std::string_view module) { FModule = module.empty() ? "noname" : std::string(module); }
  void SetSegment(char segment) { FSegment = segment; }

  TLabel* Find(std::string_view name) {
    int i = FIndex.Find(Key(name, FScratch), FLabels);
    return i < 0 ? nullptr : &FLabels[static_cast<size_t>(i)];
  }
  // Defines a label in pass 1 (a duplicate is an error with -a4) and checks in pass 2 that a
  // location label kept its pass 1 value.
  void Define(std::string_view name, int32_t value, bool isPC);
  const std::vector<TLabel>& Labels() const { return FLabels; }

 private:
  bool IsLocalName(std::string_view name) const { return !name.empty() && name[0] == FState.LocalChar; }
  std::string_view Key(std::string_view name, std::string& buffer) const;

  const TTasmOptions& FOpt;
  const TAsmState& FState;
  IErrorSink& FErrors;
  TLabelIndex FIndex;
  std::vector<TLabel> FLabels;
  std::string FModule = "noname";
  char FSegment = 'C';
  std::string FScratch;
};

// Defined labels sorted by name; local ones only when asked.
std::vector<const TLabel*> SortedLabels(const std::vector<TLabel>& labels, bool locals);

}  // namespace tasm
