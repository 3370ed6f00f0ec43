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

namespace velmox {

class TMSXMachine;

struct THeadlessOptions {
  uint64_t Frames = 100;
  TMSXFamily Family = TMSXFamily::MSX2Basic21;
  TRamSize Ram = TRamSize::K256;
  bool Rate50 = false;
  QString Cart;
  QString RomDir;
  QString Screenshot;
  QString Wav;
  QString SaveSnapshot;  // written after the last frame
  QString LoadSnapshot;  // loaded before the first frame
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

// Runs the machine and returns the exit code: 0, or 1 with a message on err for missing files,
// missing system ROMs or files that cannot be written. The summary line goes to out.
int RunHeadless(const THeadlessOptions& options, std::FILE* out, std::FILE* err);

// Types text into the keyboard matrix from a frame on: each character is held for two frames and
// released for two ("\n" is RETURN). Upper-case letters and shifted symbols add SHIFT. The keys
// are those of a US host keyboard, which has the MSX's own layout.
class TKeyTyper {
 public:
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
  size_t FNext = 0;
  int FPos = 0;
  int FPhase = 0;
};

}  // namespace velmox
