/*
 * Turns a launch request into a checked plan, then into changes to a running debug session.
 * Prepare reads and checks the program, the label table and every breakpoint expression, keeping
 * the results in this object. Apply later works only from that stored state, so it needs a
 * successful Prepare first. It places the program, replaces the labels and plants the breakpoints,
 * switching a ROM's cartridge into the page of each of its breakpoints.
 */
#include "emulator/shell/ProgramRun.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>

#include "emulator/debugger/DebugSession.h"
#include "emulator/machine/Cartridge.h"
#include "emulator/shell/ScanlineLoop.h"

namespace velmox {

namespace {

QString Hex4(unsigned v) {
  return QString("%1").arg(v, 4, 16, QChar('0')).toUpper();
}

// A file to read, not a folder, a pipe or a device (a pipe would hold the reader forever).
bool CheckReadable(const QString& path, QString* error) {
  std::error_code ec;
  const std::filesystem::path p(path.toStdString());
  if (!std::filesystem::exists(p, ec)) {
    *error = path + ": no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(p, ec)) {
    *error = path + (std::filesystem::is_directory(p, ec) ? ": a folder, not a file" : ": not a plain file");
    return false;
  }
  return true;
}

// The page of 4000h-BFFFh switched to the cartridge slot for the time of f.
template <class F>
void WithCartridgeAt(TMSXMachine& machine, uint16_t address, F&& f) {
  const uint8_t before = machine.SlotRegister();
  const int page = address >> 14;
  if (page == 1 || page == 2) {
    const int shift = page * 2;
    // The top two address bits give the 16 KiB page (8123h >> 14 is 2). Each page has a two-bit
    // field in the slot register, so page 2 shifts by 4 and only bits 4-5 change. For pages 0 and
    // 3, f runs with the register untouched.
    machine.WriteSlotRegister(uint8_t((before & ~(3 << shift)) | (TMSXMachine::kCartridgeSlot << shift)));
  }
  f();
  machine.WriteSlotRegister(before);
}

}  // namespace

QString AddressWithLabel(uint16_t address, const TSymbolTable& symbols) {
  const std::string* name = symbols.NameAt(address);
  return name ? QString("%1 (%2)").arg(Hex4(address), QString::fromStdString(*name)) : Hex4(address);
}

bool TProgramStart::Prepare(const TProgramLaunch& launch, QString* error, TLaunchPart* part) {
  const auto fail = [&](TLaunchPart at, const QString& why) {
    if (error) *error = why;
    if (part) *part = at;
    return false;
  };
  QString why;
  FProgram = launch.Program;
  if (!FProgram.isEmpty()) {
    if (!CheckReadable(FProgram, &why)) return fail(TLaunchPart::Program, why);
    FKind = ProgramKindOf(FProgram.toStdString());
    std::string reason;
    if (FKind == TProgramKind::BasicBinary && !ReadBasicBinary(FProgram.toStdString(), FBinary, &reason))
      return fail(TLaunchPart::Program, QString::fromStdString(reason));
    // The ROM is loaded into a throwaway cartridge state only to check it; the machine's own
    // cartridge stays as it is until Apply.
    TCartridgeState probe;
    if (FKind == TProgramKind::Rom && !probe.LoadFile(FProgram.toStdString(), &reason)) {
      const QString text = QString::fromStdString(reason);
      // The path is put in front of the reason only when the reason does not already name it, so
      // the file is named once.
      return fail(TLaunchPart::Program, text.contains(FProgram) ? text : FProgram + ": " + text);
    }
  }
  FHasSymbols = !launch.Symbols.isEmpty();
  FSymbols.Clear();
  if (FHasSymbols) {
    if (!CheckReadable(launch.Symbols, &why)) return fail(TLaunchPart::Symbols, why);
    std::string reason;
    if (!FSymbols.Load(launch.Symbols.toStdString(), &reason))
      return fail(TLaunchPart::Symbols, QString::fromStdString(reason));
  }
  FBreaks.clear();
  for (const QString& b : launch.Breaks) {
    const std::optional<uint16_t> at = EvaluateAddress(b.toStdString(), FSymbols);
    if (!at) return fail(TLaunchPart::Break, b + ": no address and no label of the table");
    // Duplicates are dropped, so "9000" given twice gives one entry and counts once against the
    // limit below.
    if (std::find(FBreaks.begin(), FBreaks.end(), *at) == FBreaks.end()) FBreaks.push_back(*at);
  }
  if (FBreaks.size() > size_t(TBreakpointList::kMaxBreakpoints))
    return fail(TLaunchPart::Break,
                QString("more than %1 breakpoints").arg(TBreakpointList::kMaxBreakpoints));
  return true;
}

bool TProgramStart::Apply(TDebugSession& session, TScanlineLoop& loop, QString* error) {
  FWarnings.clear();
  // Breakpoints are cleared before the program is placed and planted after it, so a ROM's
  // breakpoints are set with its cartridge already loaded.
  session.Breakpoints.ClearAll();
  if (!FProgram.isEmpty() && !PlaceProgram(session, loop, error)) return false;
  // A launch with only breakpoints keeps the session's labels. A program without a table clears
  // them, since Prepare emptied FSymbols.
  if (FHasSymbols || !FProgram.isEmpty()) session.Symbols = FSymbols;
  PlantBreaks(session);
  return true;
}

bool TProgramStart::PlaceProgram(TDebugSession& session, TScanlineLoop& loop, QString* error) {
  TMSXMachine& machine = session.Machine;
  std::string reason;
  if (FKind == TProgramKind::Rom) {
    if (machine.LoadCartridge(FProgram.toStdString(), &reason)) return true;
    if (error) *error = FProgram + ": " + QString::fromStdString(reason);
    return false;
  }
  if (machine.Cartridge.Loaded()) machine.Cartridge.Eject();
  machine.ResetMachine();
  machine.CPU.StopAddressSet = false;
  // Booting normally ends with FrameLimit. StopRequest means the CPU stopped during the boot, and
  // the binary is then not started.
  if (loop.Run(kBootFrames) == TScanlineLoop::TExit::StopRequest) {
    if (error)
      *error = QString("the machine stopped at %1 while booting, before %2 could start")
                   .arg(Hex4(machine.CPU.Regs.PC), QFileInfo(FProgram).fileName());
    return false;
  }
  StartBasicBinary(machine, FBinary);
  return true;
}

void TProgramStart::PlantBreaks(TDebugSession& session) {
  TMSXMachine& machine = session.Machine;
  // The cartridge mapping is used only when this launch placed a ROM; otherwise each toggle
  // happens in whatever mapping is current.
  const bool rom = !FProgram.isEmpty() && FKind == TProgramKind::Rom;
  for (const uint16_t at : FBreaks) {
    TBreakpointToggle result = TBreakpointToggle::Empty;
    const auto toggle = [&] { result = session.Breakpoints.Toggle(at); };
    if (rom)
      WithCartridgeAt(machine, at, toggle);
    else
      toggle();
    // Prepare kept no duplicates and Apply cleared the list, so each address is toggled once. An
    // Empty result is a warning, not a failure, and Apply still returns true.
    if (result == TBreakpointToggle::Empty) FWarnings << "No memory at " + Hex4(at) + " to hold a breakpoint";
  }
}

}  // namespace velmox
