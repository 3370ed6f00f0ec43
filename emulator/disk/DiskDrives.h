#pragma once
// The disk drives as the user handles them: inserting a DSK, ARJ or ZIP file (archives are
// extracted into the run's scratch folder and the image inside is used as a temporary file),
// autostart, ejecting, the directory of an image, and at exit putting written temporary images
// back into their archives before they are removed.
#include <functional>
#include <string>
#include <vector>

#include "emulator/disk/DiskArchive.h"
#include "emulator/disk/DiskController.h"

namespace velmox {

// "Archievate DSK-Files", by choice index.
enum class TRearchive : int { Never = 0, ZipAlways, ArjAlways, ZipExceptBootDisk, ArjExceptBootDisk };

inline constexpr const char* kBootDiskName = "BOOTDISK.DSK";
inline constexpr const char* kRemovingText = "Please wait - removing temporary dsk-files...";

struct TDiskInsertResult {
  bool Inserted = false;
  // Why nothing was inserted, or, with Inserted, why the autostart was not written.
  std::string Error;
  // What the autostart did ("AUTOEXEC.BAS starts 10 RUN"GAME.BAS"").
  std::string Note;
};

class TDiskDrives {
 public:
  TDiskDrives(TDiskController& controller, IArchiveTool& tool) : FController(controller), FTool(tool) {}
  TDiskDrives(const TDiskDrives&) = delete;
  TDiskDrives& operator=(const TDiskDrives&) = delete;

  // Where extracted images go: a folder only this run uses.
  void SetScratchFolder(const std::string& folder) { FScratch = folder; }
  const std::string& ScratchFolder() const { return FScratch; }
  // Told "LOADING ARJ..." / "LOADING PKUNZIP..." before an archiver runs.
  std::function<void(const std::string&)> OnProgress;

  // Puts an image file or archive into drive 0 (A) or 1 (B). With a run name the AUTOEXEC for
  // it is written first; its failure leaves the disk inserted and says why.
  TDiskInsertResult Insert(int drive, const std::string& path, const std::string& runName = {});
  void Eject(int drive);
  // The file the user inserted (the archive for an extracted image); empty for an empty drive.
  const std::string& Source(int drive) const { return FSource[drive & 1]; }

  // The root directory of an image file or archive as DIR lists it; false with the reason.
  bool Directory(const std::string& path, std::string* listing, std::string* error);

  // At exit: empties the drives, puts written temporary images back into their archives as the
  // choice says, and removes the temporary images. Returns the problems (an image that could not
  // be put back is kept beside its archive, and the message says where).
  std::vector<std::string> Finish(TRearchive choice);
  bool HasTemporaryImages() const { return !FTemps.empty(); }

  // BOOTDISK.DSK in a folder (or BOOTDISK.ARJ / .ZIP, names in any case); empty when none.
  static std::string FindBootDisk(const std::string& folder);

 private:
  struct TTemporary {
    std::string Archive;
    std::string Image;
    bool Written = false;
  };
  // The image file to insert for path: path itself, or the extracted image of an archive.
  bool ImageFor(const std::string& path, std::string* image, int* temporary, std::string* error);
  // Notes what a drive wrote to its temporary image before the image leaves it.
  void NoteWrites(int drive);

  TDiskController& FController;
  IArchiveTool& FTool;
  std::string FScratch;
  std::vector<TTemporary> FTemps;
  int FDriveTemp[2] = {-1, -1};
  std::string FSource[2];
};

}  // namespace velmox
