#pragma once
// The I/O map's view of the machine's floppy controller and the drives the user fills.
#include <string>

#include "emulator/debugger/IOMap.h"
#include "emulator/disk/DiskDrives.h"

namespace velmox {

class TDiskView : public IDiskView {
 public:
  TDiskView(const TDiskController& controller, const TDiskDrives& drives)
      : FController(controller), FDrives(drives) {}

  TFdcView Controller() const override;
  // "GAME.DSK <720K double sided image>", with " in GAME.ZIP" for an image from an archive, or
  // "<disc missing>".
  std::string DriveText(int drive) const override;

 private:
  const TDiskController& FController;
  const TDiskDrives& FDrives;
};

}  // namespace velmox
