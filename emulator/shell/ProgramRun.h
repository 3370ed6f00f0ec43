#pragma once
// Running a program file with its labels and breakpoints: velmox PROGRAM, --run PROGRAM (window
// and headless) and the IDE's requests over the command channel. Everything is read and checked
// first; only then is the machine changed, so a bad request leaves the running one as it was.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "emulator/debugger/Symbols.h"
#include "emulator/machine/BasicBinary.h"

namespace velmox {

class TDebugSession;
class TScanlineLoop;

struct TProgramLaunch {
  QString Program;     // a BASIC binary or a ROM image; empty: labels and breakpoints only
  QString Symbols;     // a label table; empty: none
  QStringList Breaks;  // addresses or labels
  bool Empty() const { return Program.isEmpty() && Symbols.isEmpty() && Breaks.isEmpty(); }
};

// Frames the machine runs from its reset before a binary is put in place: long enough for the
// BIOS (and BASIC, with the user's own ROMs) to set up its work area and screen.
inline constexpr uint64_t kBootFrames = 300;

// The part of a launch a message is about.
enum class TLaunchPart { Program, Symbols, Break };

class TProgramStart {
 public:
  // Reads the program (a binary's header and bytes; a ROM is tried in a cartridge slot of its
  // own), the label table and the breakpoints' addresses. False with a message naming the file or
  // the breakpoint at fault, and the part it belongs to.
  bool Prepare(const TProgramLaunch& launch, QString* error, TLaunchPart* part = nullptr);

  // Puts the launch into effect. A binary: the cartridge slot is emptied, the machine reset and
  // booted for kBootFrames, the binary started as BLOAD,R leaves it. A ROM: it goes into the
  // cartridge slot and the machine resets. The session's labels and breakpoints are replaced by
  // the launch's (a breakpoint from 4000h to BFFFh of a ROM goes into the cartridge). False with a
  // message when the machine refused; breakpoints that found no memory are told in Warnings.
  bool Apply(TDebugSession& session, TScanlineLoop& loop, QString* error);
  const QStringList& Warnings() const { return FWarnings; }

  bool HasProgram() const { return !FProgram.isEmpty(); }
  const std::vector<uint16_t>& Breaks() const { return FBreaks; }

 private:
  bool PlaceProgram(TDebugSession& session, TScanlineLoop& loop, QString* error);
  void PlantBreaks(TDebugSession& session);

  QString FProgram;
  TProgramKind FKind = TProgramKind::BasicBinary;
  TBasicBinary FBinary;
  bool FHasSymbols = false;
  TSymbolTable FSymbols;
  std::vector<uint16_t> FBreaks;
  QStringList FWarnings;
};

// "9004" or "9004 (loop)": an address with its label, as reports name it.
QString AddressWithLabel(uint16_t address, const TSymbolTable& symbols);

}  // namespace velmox
