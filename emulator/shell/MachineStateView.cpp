/*
 * Shows where the machine stands as plain text in a fixed-pitch label. MachineStateText reads the
 * CPU registers and flags, the bank in each 8 KB page, the slot and mapper registers, the VDP
 * mode, the cartridge type, each drive, and the frame and T-state counters, and puts one block on
 * each line. Refresh replaces the whole label text on every call.
 */
#include "emulator/shell/MachineStateView.h"

#include <QFontDatabase>

#include "emulator/shell/Emulator.h"

namespace velmox {

namespace {

QString Hex(unsigned value, int digits) {
  // The value is zero-padded and in upper case: Hex(0x3f, 4) gives "003F".
  return QString("%1").arg(value, digits, 16, QChar('0')).toUpper();
}

QString Flags(uint8_t f) {
  static const char kNames[] = "SZ5H3VNC";
  QString text;
  // Bit 7 comes first, and clear bits show as '-'; F = 0x41 gives "-Z-----C".
  for (int bit = 7; bit >= 0; --bit) text += (f >> bit) & 1 ? QChar(kNames[7 - bit]) : QChar('-');
  return text;
}

}  // namespace

QString MachineStateText(TEmulator& emu, const QString& why) {
  TMSXMachine& m = emu.Machine;
  const Z80Registers& r = m.CPU.Regs;
  QStringList lines;
  // The reason is followed by a blank line only when one is given.
  if (!why.isEmpty()) lines << why << "";
  lines << QString("PC %1   SP %2   AF %3   BC %4   DE %5   HL %6")
               .arg(Hex(r.PC, 4), Hex(r.SP, 4), Hex(r.AF, 4), Hex(r.BC, 4), Hex(r.DE, 4), Hex(r.HL, 4));
  lines << QString("IX %1   IY %2   AF'%3   BC'%4   DE'%5   HL'%6")
               .arg(Hex(r.IX, 4), Hex(r.IY, 4), Hex(r.AF_, 4), Hex(r.BC_, 4), Hex(r.DE_, 4), Hex(r.HL_, 4));
  // Each chained arg fills the lowest remaining %n: IR takes %1, IM %2, and the final two-string
  // arg takes %3 and %4.
  lines << QString("IR %1   IM %2   interrupts %3   flags %4")
               .arg(Hex(r.IR(), 4))
               .arg(m.CPU.IM)
               .arg(m.CPU.IFF ? "enabled" : "disabled", Flags(r.F()));
  QString banks = "Banks ";
  // Eight 8 KB pages, from 0000 to E000, each named by BankName at its start address.
  for (int page = 0; page < 8; ++page)
    banks += QString(" %1:%2").arg(Hex(unsigned(page) * 0x2000, 4),
                                   QString::fromStdString(m.BankName(uint16_t(page * 0x2000))));
  lines << "" << banks;
  lines << QString("Slots %1   mapper %2 %3 %4 %5")
               .arg(Hex(m.SlotRegister(), 2), Hex(m.MapperRegister(0), 2), Hex(m.MapperRegister(1), 2),
                    Hex(m.MapperRegister(2), 2), Hex(m.MapperRegister(3), 2));
  lines << QString("Screen %1, sprites %2, line %3")
               .arg(TVDP::ModeName(emu.VDP.Mode()), TVDP::SpriteSizeName(emu.VDP.Register(1)))
               .arg(emu.Loop.Line());
  lines << QString("Cartridge: %1").arg(TCartridgeState::TypeName(m.Cartridge.Type()));
  for (int d = 0; d < TDiskController::kDrives; ++d) {
    const std::string& source = emu.Drives.Source(d);
    // Drive 0 shows as A and any other drive as B. The source and a space come first only when the
    // source is non-empty.
    lines << QString("Drive %1: %2%3")
                 .arg(d ? 'B' : 'A')
                 .arg(source.empty() ? QString() : QString::fromStdString(source) + " ", m.FDC.KindText(d));
  }
  lines << QString("Frames %1, T-states %2").arg(emu.Frames()).arg(emu.EmulatedTStates());
  return lines.join('\n');
}

// The label never takes focus, and its text can't be selected.
TMachineStateView::TMachineStateView(QWidget* parent) : QLabel(parent) {
  setObjectName("viewMachineState");
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(8);
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
}

void TMachineStateView::Refresh(TEmulator& emulator, const QString& why) {
  setText(MachineStateText(emulator, why));
}

}  // namespace velmox
