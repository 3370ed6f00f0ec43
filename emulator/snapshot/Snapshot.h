#pragma once
// Snapshot files (*.SNA): a 512-byte header with the CPU, the chips' registers and latches, then the
// RAM segments up to the highest one in use and the video RAM, 16 KB blocks each. Reading checks
// the whole file before it touches the machine, so a refused file leaves the machine as it was.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmox {

class TMSXMachine;
class TVDP;

inline constexpr size_t kSnapshotHeaderSize = 512;
inline constexpr size_t kSnapshotBlockSize = 0x4000;
// The largest file: every RAM segment of 256 KB and the whole 128 KB of video RAM.
inline constexpr size_t kSnapshotMaxSize = kSnapshotHeaderSize + (16 + 8) * kSnapshotBlockSize;
inline constexpr const char* kSnapshotFolder = "SNAP";
inline constexpr const char* kSnapshotExtension = ".SNA";

// Where the scanline loop stands inside the frame.
struct TSnapshotTiming {
  int Line = 0;       // 0 .. lines per frame - 1
  int ChunkLine = 0;  // lines into the current 52-line sound chunk
  int LinePhase = 0;  // position in the four-line cycle (every fourth line is one T-state shorter)
  bool DisplayNext = true;
};

// The disk drives' part of a snapshot read: the controller's state (already put back into the
// machine's controller) and the names of the images that were in the drives A, B (and two unused
// places), blank when empty. Writing takes both from the machine.
struct TSnapshotDisks {
  std::array<uint8_t, 8> Controller{};
  std::array<std::array<char, 13>, 4> Names{};
};

struct TSnapshotExtras {
  TSnapshotTiming Timing;
  TSnapshotDisks Disks;
};

// The highest RAM segment holding anything but zeros (0 for empty RAM).
int HighestUsedSegment(TMSXMachine& machine);

std::vector<uint8_t> WriteSnapshot(TMSXMachine& machine, const TVDP& vdp, const TSnapshotExtras& extras);

// Puts a snapshot's state into the machine and the video chip. Refused with a message (false,
// nothing changed) when the file is too short or truncated, has a bad header, or was taken on
// another model, with more RAM than the machine has, or with a cartridge that is not inserted.
bool ReadSnapshot(const std::vector<uint8_t>& bytes, TMSXMachine& machine, TVDP& vdp, TSnapshotExtras& extras,
                  std::string* error);

// Files: reading is bounded by kSnapshotMaxSize; writing replaces a file only when complete.
bool LoadSnapshotFile(const std::string& path, TMSXMachine& machine, TVDP& vdp, TSnapshotExtras& extras,
                      std::string* error);
bool SaveSnapshotFile(const std::string& path, TMSXMachine& machine, const TVDP& vdp,
                      const TSnapshotExtras& extras, std::string* error);

}  // namespace velmox
