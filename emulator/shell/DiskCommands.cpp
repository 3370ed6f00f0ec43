/*
 * Carries out the shell's disk commands on the emulator's drive set: inserting, ejecting, listing
 * an image, finding a boot disk and finishing the drives. A drive's state line goes to the status
 * callback given at construction. Errors and problems go to warning dialogs.
 */
#include "emulator/shell/DiskCommands.h"

#include <QFileInfo>

namespace velmox {

TDiskCommands::TDiskCommands(TVelmoxContext& context, QWidget* parent,
                             std::function<void(const QString&)> status)
    : FContext(context), FParent(parent), FStatus(std::move(status)) {
  TDiskDrives& drives = FContext.Emulator.Drives;
  // The drives get the context's temp folder as scratch space, and their progress text goes to the
  // status callback.
  drives.SetScratchFolder(FContext.TempFolder.toStdString());
  drives.OnProgress = [this](const std::string& text) { FStatus(QString::fromStdString(text)); };
}

void TDiskCommands::Tell(const QString& text) {
  FContext.Dialogs.Message(FParent, QMessageBox::Warning, "Velmox", text);
}

bool TDiskCommands::Insert(int drive, const QString& path, const QString& runName) {
  TEmulator& emu = FContext.Emulator;
  const TDiskInsertResult r = emu.Drives.Insert(drive, path.toStdString(), runName.toStdString());
  // An error is shown even when the disk went in; the drive line then reports what is inserted.
  if (!r.Error.empty()) Tell(QString::fromStdString(r.Error));
  if (!r.Inserted) {
    FStatus(DriveText(drive));
    return false;
  }
  QString line = DriveText(drive);
  if (!r.Note.empty()) line += "; " + QString::fromStdString(r.Note);
  // The disk may go into a drive index beyond what the controller has switched on, so the line
  // warns about it.
  if (drive >= emu.Machine.FDC.DriveCount())
    line += "; drive B is off (\"Default Number of Drives\" is \"One (More Free Memory)\")";
  FStatus(line);
  return true;
}

void TDiskCommands::Eject(int drive) {
  FContext.Emulator.Drives.Eject(drive);
  FStatus(DriveText(drive));
}

bool TDiskCommands::Directory(const QString& path, QString* listing, QString* error) {
  std::string text, why;
  // Both listing and error are written to without a null check, so callers must pass both. The
  // listing is decoded from the local 8-bit encoding.
  if (FContext.Emulator.Drives.Directory(path.toStdString(), &text, &why)) {
    *listing = QString::fromLocal8Bit(text.c_str());
    return true;
  }
  *error = QString::fromStdString(why);
  return false;
}

bool TDiskCommands::InsertBootDisk() {
  std::string found = TDiskDrives::FindBootDisk(FContext.Paths.DataFolder);
  // The program folder is searched only when it differs from the data folder.
  if (found.empty() && FContext.Paths.ProgramFolder != FContext.Paths.DataFolder)
    found = TDiskDrives::FindBootDisk(FContext.Paths.ProgramFolder);
  // A found disk goes into drive A with no run name. The result is false when none is found or the
  // insert fails.
  return !found.empty() && Insert(0, QString::fromStdString(found), {});
}

void TDiskCommands::Finish() {
  const auto choice = TRearchive(FContext.Options.Choice(TOptionId::ArchiveDsk));
  // Each problem the drives report gets its own dialog.
  for (const std::string& problem : FContext.Emulator.Drives.Finish(choice))
    Tell(QString::fromStdString(problem));
}

QString TDiskCommands::DriveText(int drive) const {
  const TDiskController& fdc = FContext.Emulator.Machine.FDC;
  const std::string& source = FContext.Emulator.Drives.Source(drive);
  const QString name =
      source.empty() ? QString() : QFileInfo(QString::fromStdString(source)).fileName() + " ";
  // Gives, for example, "A: " plus the image's file name and the drive kind; an empty source
  // leaves only the kind. Any nonzero drive shows as B.
  return QString("%1: %2%3").arg(drive ? 'B' : 'A').arg(name, fdc.KindText(drive));
}

}  // namespace velmox
