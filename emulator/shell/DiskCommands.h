#pragma once
// The disk commands of the main window: inserting a disk image or archive into a drive (with
// autostart), ejecting, the directory of an image, the boot disk at start-up and the archives at
// exit. Progress ("LOADING ARJ...") goes to the window's status line, problems to a message.
#include <QString>
#include <functional>

#include "emulator/shell/VelmoxContext.h"

class QWidget;

namespace velmox {

class TDiskCommands {
 public:
  // status shows a line at once (the archivers keep the event loop from running meanwhile).
  TDiskCommands(TVelmoxContext& context, QWidget* parent, std::function<void(const QString&)> status);

  // Drive 0 (A) or 1 (B); with a run name the AUTOEXEC for it is written. False when nothing was
  // inserted (the user was told why).
  bool Insert(int drive, const QString& path, const QString& runName);
  void Eject(int drive);
  // The directory of an image file or archive as DIR lists it; false with the reason.
  bool Directory(const QString& path, QString* listing, QString* error);
  // At start-up without a named image: BOOTDISK.DSK (or .ARJ, .ZIP) from the data folder, then
  // beside the program. False when there is none or it was refused.
  bool InsertBootDisk();
  // At exit: written images from archives go back into them as "Archievate DSK-Files" says,
  // then the temporary images are removed.
  void Finish();

  // "A: GAME.DSK <720K double sided image>" for the state view and status line.
  QString DriveText(int drive) const;

 private:
  void Tell(const QString& text);

  TVelmoxContext& FContext;
  QWidget* FParent;
  std::function<void(const QString&)> FStatus;
};

}  // namespace velmox
