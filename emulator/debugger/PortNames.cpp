/*
 * Turns the short list of named ports into a 256-entry table at compile time, so a name lookup is
 * a single index by port number and unnamed ports read as nullptr.
 */
#include "emulator/debugger/PortNames.h"

#include <array>

namespace velmox {

namespace {

struct TPortName {
  uint8_t Port;
  const char* Name;
};

// Entries may be in any order; if a port were listed twice, MakeTable's loop would keep the later
// name.
constexpr TPortName kNames[] = {
    {0x80, "rs232 data"},
    {0x81, "rs232 status/command"},
    {0x82, "rs232 status/interrupt"},
    {0x83, "rs232 (unused)"},
    {0x84, "rs232 counter 0 (receive)"},
    {0x85, "rs232 counter 1 (transmit)"},
    {0x86, "rs232 counter 2 (custom)"},
    {0x87, "rs232 counter mode"},
    {0x90, "printer busy/strobe"},
    {0x91, "printer data"},
    {0x98, "vdp vram data"},
    {0x99, "vdp status/vram adr/reg"},
    {0x9A, "mvdp palette data"},
    {0x9B, "mvdp register data"},
    {0xA0, "psg index"},
    {0xA1, "psg data write"},
    {0xA2, "psg data read"},
    {0xA8, "ppi port a (pslot)"},
    {0xA9, "ppi port a (keyb input)"},
    {0xAA, "ppi port a (output)"},
    {0xAB, "ppi control"},
    {0xB4, "rtc index"},
    {0xB5, "rtc data"},
    {0xD0, "disk cmd/stat"},
    {0xD1, "disk track"},
    {0xD2, "disk sec"},
    {0xD3, "disk data"},
    {0xD8, "class 1 kanji"},
    {0xD9, "class 1 kanji"},
    {0xDA, "class 2 kanji"},
    {0xDB, "class 2 kanji"},
    {0xF5, "system control"},
    {0xF7, "audio/video control"},
    {0xFC, "ram bank 0000-3fff"},
    {0xFD, "ram bank 4000-7fff"},
    {0xFE, "ram bank 8000-bfff"},
    {0xFF, "ram bank c000-ffff"},
};

constexpr std::array<const char*, 256> MakeTable() {
  // t{} value-initialises all 256 pointers to nullptr, which is what PortName returns for a port
  // not listed, such as 00h.
  std::array<const char*, 256> t{};
  for (const TPortName& n : kNames) t[n.Port] = n.Name;
  return t;
}

// Being constexpr, the table is complete before any code runs.
constexpr std::array<const char*, 256> kTable = MakeTable();

}  // namespace

const char* PortName(uint8_t port) {
  // A uint8_t port is at most 255, so the index never leaves the table.
  return kTable[port];
}

}  // namespace velmox
