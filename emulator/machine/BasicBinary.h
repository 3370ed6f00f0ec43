#pragma once
// Programs the emulator runs straight from a file: the BASIC binary that BLOAD"NAME",R loads (a
// 7-byte header FEh, start, end, execute, then the bytes) and cartridge ROM images. A binary is
// placed into a booted machine in the state BLOAD,R leaves it in, as the README describes.
#include <cstdint>
#include <string>
#include <vector>

namespace velmox {

class TMSXMachine;

struct TBasicBinary {
  uint16_t Start = 0;
  uint16_t End = 0;  // the last address the header names
  uint16_t Execute = 0;
  std::vector<uint8_t> Bytes;  // what is loaded: at most End - Start + 1 bytes
};

// Which way a program file runs: a name ending in ROM is a cartridge, anything else must be a
// BASIC binary.
enum class TProgramKind { BasicBinary, Rom };
TProgramKind ProgramKindOf(const std::string& path);

inline constexpr size_t kBasicBinaryHeader = 7;
// Where the program returns to: DI, HALT just below the BIOS's work area, so a program that ends
// stops the machine there.
inline constexpr uint16_t kReturnStub = 0xF37E;
// The primary slots BASIC runs with: main ROM in pages 0 and 1, RAM in pages 2 and 3.
inline constexpr uint8_t kBasicSlots = 0xF0;

// Reads the header and the bytes it loads; false with the reason (named after path).
bool ParseBasicBinary(const std::vector<uint8_t>& file, const std::string& path, TBasicBinary& out,
                      std::string* error);
bool ReadBasicBinary(const std::string& path, TBasicBinary& out, std::string* error);

// Places the bytes into RAM and sets the CPU to start at the execute address: slots kBasicSlots,
// the stack just below kReturnStub holding its address, interrupts on in mode 1. The machine is
// expected to have booted (its BIOS set up its work area).
void StartBasicBinary(TMSXMachine& machine, const TBasicBinary& binary);

}  // namespace velmox
