/*
 * Copies the floppy controller's registers into the I/O map's view, and builds each drive's text
 * from the controller's drive name and kind text plus the drives' source path.
 */
#include "emulator/debugger/DiskView.h"

namespace velmox {

TFdcView TDiskView::Controller() const {
  TFdcView v;
  v.Present = true;
  v.Status = FController.Status();
  v.Command = FController.Command();
  v.Data = FController.Data();
  v.Track = FController.Track();
  v.Sector = FController.Sector();
  v.Side = FController.Select();
  v.BufferPointer = FController.BufPtr();
  return v;
}

std::string TDiskView::DriveText(int drive) const {
  const std::string name = FController.DriveName(drive);
  if (name.empty()) return FController.KindText(drive);
  std::string text = name + " " + FController.KindText(drive);
  // An archive's image is a temporary file: the archive is what the user knows.
  const std::string& source = FDrives.Source(drive);
  // Only when the source's file name differs from the drive's name is the part after its last '/'
  // added; with no '/' in the source, npos + 1 wraps to 0 and the whole source is kept.
  if (!source.empty() && DriveFileName(source) != name)
    text += " in " + source.substr(source.find_last_of('/') + 1);
  return text;
}

}  // namespace velmox
