#pragma once
// velmox --headless: runs the machine for a number of frames without any window or sound device,
// optionally typing text, and writes the last rendered frame and the produced sound to files.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "emulator/machine/MachineConfig.h"
#include "emulator/shell/HostKeys.h"
#include "emulator/shell/ProgramRun.h"

namespace velmox {

class TMSXMachine;

struct THeadlessOptions {
  static constexpr uint64_t kMaxFrames = 1000000000;  // about 193 days of emulated time

  uint64_t Frames = 100;
  TMSXFamily Family = TMSXFamily::MSX2Basic21;
  TRamSize Ram = TRamSize::K256;
  bool Rate50 = false;
  QString Cart;
  QString RomDir;
  QString Screenshot;
  QString Wav;
  QString SaveSnapshot;   // written after the last frame
  QString LoadSnapshot;   // loaded before the first frame
  QString Disk;           // disk image or archive in drive A
  QString RunName;        // with Disk: the program the AUTOEXEC written to the disk starts
  TProgramLaunch Launch;  // without Disk, --run's program; --symbols and --break
  int Drives = 1;         // "Default Number of Drives": 1 or 2
  struct TKeys {
    uint64_t Frame = 0;
    QString Text;
  };
  std::vector<TKeys> Keys;
  // Folder of the program (with a trailing '/'): roms/ is looked for there.
  QString ProgramFolder;
};

// Parses the arguments that follow --headless. False with a message for a bad option.
bool ParseHeadlessOptions(const QStringList& args, THeadlessOptions& options, QString* error);

// The picture format a screenshot's extension names (as QImageWriter knows it), empty when none.
QByteArray ScreenshotFormat(const QString& path);

// Runs the machine and returns the exit code: 0, or 1 with a message on err for missing files,
// missing system ROMs or files that cannot be written. The summary line goes to out.
int RunHeadless(const THeadlessOptions& options, std::FILE* out, std::FILE* err);

// Types text into the keyboard matrix from a frame on ("\n" is RETURN). Each key stays down
// until the program has read its keyboard row kScanReads times and at least kMinFrames frame ends
// have passed, and stays up as long again before the next key: a BIOS that scans the keyboard
// only every few frames still sees every press and every release. Upper-case letters and shifted
// symbols add SHIFT (whose row must be read as often). The keys are those of a US host keyboard,
// which has the MSX's own layout.
class TKeyTyper {
 public:
  static constexpr uint64_t kScanReads = 4;  // two scans even of a BIOS that reads each row twice
  static constexpr uint64_t kMinFrames = 2;  // and never shorter than two frames

  void Add(uint64_t frame, const QString& text);
  // Called at each frame end.
  void Step(TMSXMachine& machine, uint64_t frame);
  bool Done() const { return FNext >= FEntries.size(); }

  struct TStroke {
    int Key = 0;
    bool Shift = false;
  };
  // The host key (and SHIFT) that types one character; Key 0 when there is none.
  static TStroke StrokeOf(QChar c);

 private:
  struct TEntry {
    uint64_t Frame;
    QString Text;
  };
  std::vector<TEntry> FEntries;
  THostKeyMap FKeys;
  // Whether the key's row (and SHIFT's) was read often enough since the last change.
  bool SeenEnough(const TMSXMachine& machine, TMSXKey key, bool shift, uint64_t frame) const;

  size_t FNext = 0;
  int FPos = 0;
  enum class TPhase { Up, Down, Released } FPhase = TPhase::Up;
  uint64_t FSince = 0;                      // frame of the last press or release
  uint64_t FKeyReads = 0, FShiftReads = 0;  // row reads at that moment
};

}  // namespace velmox
