/*
 * Builds the I/O map as a fixed sequence of titled groups, each row a label and a text value read
 * from the machine, the VDP, the clock chip, the printer, the PSG and an optional disk view.
 * Numbers go through Hex as zero-padded upper-case hexadecimal, and the name tables pair register
 * indices with their row labels. Group order is the order of the push_back calls in BuildIOMap. A
 * null disk view turns every controller row into "--" and both drives into "<disc missing>".
 */
#include "emulator/debugger/IOMap.h"

#include <cstdio>

namespace velmox {

namespace {

// The width comes from digits, so Hex(0x3A) gives "3A" and Hex(5, 5) gives "00005"; a value
// needing more digits prints all of them, and 16 chars hold any unsigned.
std::string Hex(unsigned v, int digits = 2) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

const char* const kVdpNames[8] = {"0 Ctrl", "1 Ctrl",  "2 Name",  "3 Color",
                                  "4 Patt", "5 SprAt", "6 SprPt", "7 Color"};
const char* const kMsx2Names[16] = {"8 Mode",    "9 Mode",      "10 ColorHi", "11 SprAtHi",
                                    "12 Blink",  "13 BlinkT",   "14 VramHi",  "15 Status#",
                                    "16 Palet#", "17 Indirect", "18 Adjust",  "19 IntLine",
                                    "20 Burst",  "21 Burst",    "22 Burst",   "23 VScroll"};
const char* const kCommandNames[15] = {"20 srcXl", "21 srcXh", "22 srcYl", "23 srcYh", "24 dstXl",
                                       "25 dstXh", "26 dstYl", "27 dstYh", "28 numXl", "29 numXh",
                                       "2A numYl", "2B numYh", "2C color", "2D arg",   "2E cmd"};
const char* const kPsgNames[16] = {"0 Freq.A.lo", "1 Freq.A.hi", "2 Freq.B.lo", "3 Freq.B.hi",
                                   "4 Freq.C.lo", "5 Freq.C.hi", "6 Noise",     "7 Mixer",
                                   "8 Vol.A",     "9 Vol.B",     "A Vol.C",     "B Env.lo",
                                   "C Env.hi",    "D Env.shape", "E Joy.data",  "F Joy.ctrl"};
const char* const kModes[4] = {"IM 0 (\?\?\?\?\?\?)", "IM 1 (rst 38)", "IM 2 (i*100h)",
                               "IM X (\?\?\?\?\?\?)"};

// Two BCD-like nibble registers of the clock chip as a two-digit number.
std::string Nibbles(const std::array<uint8_t, 64>& r, int block, int low) {
  char buf[8];
  // Register low + 1 gives the left digit and low the right one, each cut to its low four bits;
  // with r[5] = 2 and r[4] = 3, Nibbles(r, 0, 4) gives "23".
  std::snprintf(buf, sizeof buf, "%X%X", r[block * 16 + low + 1] & 15, r[block * 16 + low] & 15);
  return buf;
}

TIOGroup VdpGroup(const TVDP& vdp) {
  TIOGroup g{"VDP (99)", {}};
  for (int i = 0; i < 8; ++i) g.Rows.push_back({kVdpNames[i], Hex(vdp.Register(i))});
  const TVDP::TSnapshotState s = vdp.SnapshotState();
  // The latched byte is shown only while the VDP reports a latch pending; otherwise the row reads
  // "--".
  g.Rows.push_back({"Latched", vdp.LatchPending() ? Hex(s.Latch) : "--"});
  // Masked to the VRAM range and printed with five digits.
  g.Rows.push_back({"Write", Hex(vdp.Address() & TVDP::kVramMask, 5)});
  return g;
}

TIOGroup Msx2Group(const TVDP& vdp) {
  TIOGroup g{"MVDP (MSX2-ONLY)", {}};
  // Rows for registers 8-23, then the fifteen command registers 32-46, whose labels count in hex
  // from 20.
  for (int i = 0; i < 16; ++i) g.Rows.push_back({kMsx2Names[i], Hex(vdp.Register(8 + i))});
  for (int i = 0; i < 15; ++i) g.Rows.push_back({kCommandNames[i], Hex(vdp.Register(32 + i))});
  // The command code is the upper nibble of register 46, the last of the command rows above.
  std::string command = TVDP::CommandName(vdp.Register(46) >> 4);
  if (vdp.CommandRunning()) command += " (busy)";
  g.Rows.push_back({"Command", command});
  return g;
}

}  // namespace

std::vector<TIOGroup> BuildIOMap(const TMSXMachine& m, const TVDP& vdp, int scanline,
                                 const IDiskView* disks) {
  std::vector<TIOGroup> map;
  map.push_back(VdpGroup(vdp));
  map.push_back(Msx2Group(vdp));
  map.push_back({"Memory Mapper",
                 {{"FC:0000..3FFF", Hex(m.MapperRegister(0))},
                  {"FD:4000..7FFF", Hex(m.MapperRegister(1))},
                  {"FE:8000..BFFF", Hex(m.MapperRegister(2))},
                  {"FF:C000..FFFF", Hex(m.MapperRegister(3))}}});
  map.push_back({"PIO (A8..AB)",
                 {{"A8:Port A pslot", Hex(m.SlotRegister())},
                  {"A9:Port B key.in", Hex(m.KeyboardRow())},
                  {"AA:Port C key.out", Hex(m.PortC())},
                  {"AB:PIO Control", Hex(m.PPIControl())}}});
  // IM is masked with 3, so any value picks one of the four mode texts.
  map.push_back({"Interrupts",
                 {{"Enabled", vdp.InterruptSourceName()},
                  {"IFF", m.CPU.IFF ? "enabled" : "disabled"},
                  {"Mode", kModes[m.CPU.IM & 3]}}});
  map.push_back({"Scanline", {{"Line", std::to_string(scanline)}}});
  map.push_back(
      {"Screen", {{"Mode", TVDP::ModeName(vdp.Mode())}, {"Sprites", TVDP::SpriteSizeName(vdp.Register(1))}}});
  // Without a view the default TFdcView has Present false, so fdcValue gives "--" for every
  // controller row.
  const TFdcView fdc = disks ? disks->Controller() : TFdcView{};
  const auto fdcValue = [&fdc](unsigned v, int digits = 2) { return fdc.Present ? Hex(v, digits) : "--"; };
  map.push_back({"FDC (D0..D7)",
                 {{"D0:Stat", fdcValue(fdc.Status)},
                  {"D0:Cmd", fdcValue(fdc.Command)},
                  {"D3:Data", fdcValue(fdc.Data)},
                  {"D1:Tr", fdcValue(fdc.Track)},
                  {"D2:Sec", fdcValue(fdc.Sector)},
                  {"D4:Side", fdcValue(fdc.Side)},
                  {"BufPtr", fdcValue(unsigned(fdc.BufferPointer), 3)}}});
  // The Timer row joins digit pairs from block 0 at registers 11, 9, 7, then 4, 2, 0; the Alarm
  // row takes pairs from block 1 at 7, 4 and 2.
  const std::array<uint8_t, 64>& rtc = m.RTC.Registers();
  map.push_back({"RTC (B4,B5)",
                 {{"Index", Hex(m.RTC.Index())},
                  {"Timer", Nibbles(rtc, 0, 11) + "-" + Nibbles(rtc, 0, 9) + "-" + Nibbles(rtc, 0, 7) + " " +
                                Nibbles(rtc, 0, 4) + ":" + Nibbles(rtc, 0, 2) + ":" + Nibbles(rtc, 0, 0)},
                  {"Alarm", Nibbles(rtc, 1, 7) + " " + Nibbles(rtc, 1, 4) + ":" + Nibbles(rtc, 1, 2)}}});
  map.push_back(
      {"LPT (90..91)", {{"90:LPT Ctrl", Hex(m.Printer.Strobe())}, {"91:LPT Data", Hex(m.Printer.Data())}}});
  // The index row comes first, then all sixteen PSG registers in order.
  TIOGroup psg{"PSG (A1/A2)", {{"Index (A0)", Hex(m.PSG.Index())}}};
  for (int i = 0; i < 16; ++i) psg.Rows.push_back({kPsgNames[i], Hex(m.PSG.Register(i))});
  map.push_back(psg);
  // Both drive rows fall back to the same text a view would give for an empty drive.
  map.push_back({"Disks/Cartridge",
                 {{"A:", disks ? disks->DriveText(0) : "<disc missing>"},
                  {"B:", disks ? disks->DriveText(1) : "<disc missing>"},
                  {"Cart:", TCartridgeState::TypeName(m.Cartridge.Type())}}});
  return map;
}

}  // namespace velmox
