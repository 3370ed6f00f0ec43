#pragma once
// The I/O map: the state of the machine's chips and ports in groups of labelled values, as the
// "Velmox I/O Map" window shows it when emulation stops.
#include <string>
#include <vector>

#include "emulator/machine/MSXMachine.h"
#include "emulator/video/VDP.h"

namespace velmox {

// What the disk drives show in the map (TDiskView reads the machine's controller); without a view
// the controller's rows show "--" and every drive reads "<disc missing>".
struct TFdcView {
  bool Present = false;
  uint8_t Status = 0, Command = 0, Data = 0, Track = 0, Sector = 0, Side = 0;
  int BufferPointer = 0;
};

class IDiskView {
 public:
  virtual ~IDiskView() = default;
  virtual TFdcView Controller() const = 0;
  // Drive 0 (A) or 1 (B): the image's name with "<360K single sided image>" or "<720K double sided
  // image>", or "<disc missing>".
  virtual std::string DriveText(int drive) const = 0;
};

struct TIORow {
  std::string Label;
  std::string Value;
};

struct TIOGroup {
  std::string Title;
  std::vector<TIORow> Rows;
};

// scanline: the line the scanline loop is on.
std::vector<TIOGroup> BuildIOMap(const TMSXMachine& machine, const TVDP& vdp, int scanline,
                                 const IDiskView* disks);

}  // namespace velmox
