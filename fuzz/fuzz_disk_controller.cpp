// The floppy controller's command stream with outside data: each input byte pair is an access
// (register and direction, by port or by one of the register windows) and its value; a few bytes
// also eject and insert the disk or take the state through a snapshot. The disk is a 360 KB image
// file of this process's own, in the temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulator/disk/DiskController.h"

using namespace velmox;

namespace {

// The name lives in a plain array, so the exit handler that removes the file still finds it.
char gImageName[] = "/tmp/velmox-fuzz-fdc-XXXXXX";

const std::string& ImagePath() {
  static const std::string path = [] {
    const int fd = ::mkstemp(gImageName);
    const std::vector<uint8_t> bytes(368640, 0xE5);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) __builtin_trap();
    ::close(fd);
    std::atexit([] { ::unlink(gImageName); });
    return std::string(gImageName);
  }();
  return path;
}

constexpr uint16_t kWindows[] = {0x7FF8, 0x7F80, 0xBFB8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDiskController fdc;
  if (!fdc.Insert(0, ImagePath(), nullptr)) __builtin_trap();
  fdc.SetDriveCount(size && (data[0] & 1) ? 1 : 2);
  for (size_t at = 1; at + 1 < size; at += 2) {
    const uint8_t op = data[at], value = data[at + 1];
    const int reg = op & 7;
    const bool read = op & 8;
    const int path = (op >> 4) & 3;
    if (op == 0xFF) {
      fdc.Eject(value & 1);
    } else if (op == 0xFE) {
      fdc.Insert(value & 1, ImagePath(), nullptr);
    } else if (op == 0xFD) {
      const std::array<uint8_t, 8> state = fdc.SaveState();
      fdc.RestoreState(state);
    } else if (path == 0) {
      if (reg < TDiskController::kRegisterCount) {
        if (read)
          fdc.ReadRegister(reg);
        else
          fdc.WriteRegister(reg, value);
      }
    } else {
      const uint16_t address = uint16_t(kWindows[path - 1] + reg);
      uint8_t got = 0;
      if (read)
        fdc.ReadWindow(address, &got);
      else
        fdc.WriteWindow(address, value);
    }
    if (fdc.BufPtr() < 0 || fdc.BufPtr() > 512) __builtin_trap();
  }
  return 0;
}
