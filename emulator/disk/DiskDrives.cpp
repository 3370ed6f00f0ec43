/*
 * Turns the path the user picks into an image file the controller can open. Archives are extracted
 * into the scratch folder, and later inserts of the same archive reuse that extraction while its
 * image still exists. Three pieces of state must stay in step: FTemps lists each extracted archive
 * with whether anything was written to it, FDriveTemp gives each drive's index into FTemps (or
 * -1), and FSource holds what the user inserted. NoteWrites must run before an image leaves a
 * drive, so that the controller's write count reaches the FTemps entry. Finish ejects both drives
 * and puts written images back through the archive tool, keeping a copy beside the archive when
 * that fails, then removes the scratch folders.
 */
#include "emulator/disk/DiskDrives.h"

#include <sys/stat.h>

#include <string_view>

#include "common/SaveFile.h"
#include "emulator/base/HostFiles.h"
#include "emulator/disk/Autostart.h"
#include "emulator/disk/Fat12.h"

namespace velmox {

namespace {

std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A path without a slash lies in the current folder. The max keeps "/GAME.ZIP" at "/" instead of
  // an empty string, while "A/GAME.ZIP" gives "A".
  return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link still counts as a taken name and is
  // never written through.
  return ::lstat(path.c_str(), &st) == 0;
}

// Saves a written image that could not go back into its archive beside the archive, under the
// first free name of NAME.DSK, NAME-1.DSK, ...; empty when that failed too.
std::string KeepBeside(const std::string& archive, const std::string& image) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(image, kDiskDoubleSidedSize + 1, bytes)) return {};
  const std::string member = ExpectedMemberName(archive);
  // Drops the last four characters of the member name, so a member GAME.DSK gives candidates
  // ending in GAME.DSK, GAME-1.DSK and so on up to GAME-99.DSK.
  const std::string base = Folder(archive) + "/" + member.substr(0, member.size() - 4);
  for (int n = 0; n < 100; ++n) {
    std::string path = base;
    if (n) path.append(1, '-').append(std::to_string(n));
    path += ".DSK";
    if (Exists(path)) continue;
    // Only the first free name is tried; a failed save returns empty rather than moving on to the
    // next name.
    return common::SaveWholeFile(path,
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
               ? path
               : std::string();
  }
  return {};
}

}  // namespace

bool TDiskDrives::ImageFor(const std::string& path, std::string* image, int* temporary, std::string* error) {
  *temporary = -1;
  const TArchiveKind kind = ArchiveKindOf(path);
  if (kind == TArchiveKind::None) {
    *image = path;
    return true;
  }
  // An archive inserted before in this run: its image, with what was written to it since.
  for (size_t i = 0; i < FTemps.size(); ++i)
    if ((FTemps[i].Archive == path || common::SameFile(FTemps[i].Archive, path)) && Exists(FTemps[i].Image)) {
      *image = FTemps[i].Image;
      *temporary = int(i);
      return true;
    }
  // Without SetScratchFolder every archive not already extracted is refused here.
  if (FScratch.empty()) {
    if (error) *error = std::string(kArchiveFailed) + "\nno scratch folder to extract into";
    return false;
  }
  if (OnProgress) OnProgress(ArchiveLoadingText(kind));
  std::string extracted;
  if (!ExtractDiskImage(FTool, path, FScratch, &extracted, error)) return false;
  // A fresh entry starts unwritten; its index is the last one, which is handed back.
  FTemps.push_back({path, extracted, false});
  *image = extracted;
  *temporary = int(FTemps.size() - 1);
  return true;
}

TDiskInsertResult TDiskDrives::Insert(int drive, const std::string& path, const std::string& runName) {
  // Any drive number maps to 0 or 1, for example 3 becomes drive B.
  drive &= 1;
  TDiskInsertResult result;
  std::string image;
  int temporary = -1;
  // Both checks run before any drive is touched, so a bad file leaves both drives as they were.
  if (!ImageFor(path, &image, &temporary, &result.Error) ||
      !CheckDiskImageFile(image, nullptr, &result.Error))
    return result;

  if (!runName.empty()) {
    // The autostart replaces the image file: no drive may keep the old one open meanwhile.
    std::string reinsert;
    const int other = drive ^ 1;
    if (FController.Image(other).IsOpen() && common::SameFile(FController.Image(other).Path(), image)) {
      // The source is reinserted later through Insert without a run name, so an archive source
      // finds its extracted image again in FTemps instead of being extracted twice.
      reinsert = FSource[other];
      Eject(other);
    }
    if (FController.Image(drive).IsOpen() && common::SameFile(FController.Image(drive).Path(), image))
      Eject(drive);
    std::string message;
    switch (WriteAutostart(image, runName, &message)) {
      case TAutostartOutcome::Written:
        // Marking the temporary makes Finish put the archive back together with the new AUTOEXEC.
        if (temporary >= 0) FTemps[size_t(temporary)].Written = true;
        result.Note = message;
        break;
      case TAutostartOutcome::Failed:
        // The disk is still inserted below; only the message moves to Error.
        result.Error = message;
        break;
      default:
        result.Note = message;
        break;
    }
    if (!reinsert.empty()) Insert(other, reinsert);
  }

  // The previous image's writes are noted before it is replaced, and FDriveTemp and FSource are
  // cleared because the old image leaves whatever the insert does.
  NoteWrites(drive);
  FDriveTemp[drive] = -1;
  FSource[drive].clear();
  std::string error;
  if (!FController.Insert(drive, image, &error)) {
    result.Error = error;
    // If the controller still reports an image open after the failure, its path becomes the source
    // so Source does not call the drive empty. FDriveTemp stays -1, so writes to it are not noted.
    if (FController.Image(drive).IsOpen()) FSource[drive] = FController.Image(drive).Path();
    return result;
  }
  FDriveTemp[drive] = temporary;
  FSource[drive] = path;
  result.Inserted = true;
  return result;
}

void TDiskDrives::NoteWrites(int drive) {
  const int t = FDriveTemp[drive & 1];
  // Any sector written since the image was opened marks its archive for rearchiving; plain images
  // (t is -1) are ignored.
  if (t >= 0 && FController.Image(drive).Writes() > 0) FTemps[size_t(t)].Written = true;
}

void TDiskDrives::Eject(int drive) {
  drive &= 1;
  // The count is read while the controller still holds the image.
  NoteWrites(drive);
  FController.Eject(drive);
  FDriveTemp[drive] = -1;
  FSource[drive].clear();
}

bool TDiskDrives::Directory(const std::string& path, std::string* listing, std::string* error) {
  std::string image;
  int temporary = -1;
  // An archive is extracted here exactly as for Insert and stays in FTemps unwritten, so Finish
  // removes its folder without rearchiving it.
  if (!ImageFor(path, &image, &temporary, error) || !CheckDiskImageFile(image, nullptr, error)) return false;
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadFileBytes(image, kDiskDoubleSidedSize + 1, bytes, &why)) {
    if (error) *error = image + ": " + why;
    return false;
  }
  TFat12Volume volume;
  if (!volume.Open(std::move(bytes), error)) return false;
  *listing = FatDirectoryText(volume);
  return true;
}

std::vector<std::string> TDiskDrives::Finish(TRearchive choice) {
  // Ejecting first records the drives' last writes in FTemps.
  for (int d = 0; d < 2; ++d) Eject(d);
  std::vector<std::string> problems;
  const bool exceptBoot = choice == TRearchive::ZipExceptBootDisk || choice == TRearchive::ArjExceptBootDisk;
  for (const TTemporary& t : FTemps) {
    if (!t.Written || choice == TRearchive::Never) continue;
    // The test uses the extracted image's upper-case file name, so the image inside a BOOTDISK.ZIP
    // counts only if it is itself named BOOTDISK.DSK.
    if (exceptBoot && DriveFileName(t.Image) == kBootDiskName) continue;
    std::string error;
    if (StoreDiskImage(FTool, t.Archive, t.Image, FScratch, &error)) continue;
    const std::string kept = KeepBeside(t.Archive, t.Image);
    problems.push_back(error + (kept.empty() ? "; the written disk image is lost"
                                             : "; the written disk is kept as " + kept));
  }
  if (!FTemps.empty() && OnProgress) OnProgress(kRemovingText);
  // Every temporary folder goes, written or not. A disk that failed to go back into its archive
  // survives only as the copy KeepBeside made.
  for (const TTemporary& t : FTemps) RemovePrivateFolder(Folder(t.Image));
  FTemps.clear();
  return problems;
}

std::string TDiskDrives::FindBootDisk(const std::string& folder) {
  // Tried in this order, so a folder holding both BOOTDISK.DSK and BOOTDISK.ZIP boots the plain
  // image.
  for (const char* name : {"BOOTDISK.DSK", "BOOTDISK.ARJ", "BOOTDISK.ZIP"}) {
    const std::string found = FindFileNoCase(folder, name);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace velmox
