/*
 * Parses the command line of a run without a window, checks the named files, then builds a machine
 * and a video chip and drives them through a scanline loop for a number of frames. TKeyTyper is
 * stepped at every frame end and presses and releases keys as the program reads the keyboard.
 * Sound chunks go to a WAV file when one is named. After the run, the screenshot, the WAV file, a
 * snapshot and any disk archives are written, and a summary line goes to out. Errors are led by
 * the option they came from, and most output failures set the exit code without stopping the other
 * outputs.
 */
#include "emulator/shell/Headless.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <Qt>
#include <algorithm>
#include <memory>

#include "emulator/debugger/DebugSession.h"
#include "emulator/disk/DiskDrives.h"
#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/ArchiveTool.h"
#include "emulator/shell/FrameImage.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/snapshot/Snapshot.h"
#include "emulator/sound/WavWriter.h"
#include "emulator/video/VDP.h"

namespace velmox {

namespace {

// The CPU's clock in T-states per second, used to turn the T-states run into emulated seconds for
// the speed figure.
constexpr double kCpuClock = 3579545.0;

// Empty text or text that is not a whole number gives false.
bool ParseNumber(const QString& text, uint64_t& value) {
  bool ok = false;
  value = text.toULongLong(&ok);
  return ok;
}

QString Unescape(const QString& text) {
  QString out;
  // "\n" and "\r" both give a newline and "\t" a tab; any other escaped character stands for
  // itself, so "A\\B" gives A\B. A backslash at the very end is kept. Example: "RUN\n" types RUN,
  // then RETURN.
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const QChar n = text[++i];
      if (n == 'n' || n == 'r')
        out += '\n';
      else if (n == 't')
        out += '\t';
      else
        out += n;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool ParseHeadlessOptions(const QStringList& args, THeadlessOptions& o, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Every option here takes exactly one value, read from the next argument.
  static const QStringList kOptions = {"--frames", "--family",        "--ram",           "--rate",
                                       "--cart",   "--rom-dir",       "--screenshot",    "--wav",
                                       "--keys",   "--save-snapshot", "--load-snapshot", "--disk",
                                       "--run",    "--drives",        "--symbols",       "--break"};
  QString run;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // --headless takes no value and is skipped wherever it appears.
    if (a == "--headless") continue;
    if (!kOptions.contains(a)) return fail(QString("unknown option %1").arg(a));
    if (i + 1 >= args.size()) return fail(QString("%1: a value is missing").arg(a));
    const QString v = args[++i];
    const auto bad = [&](const QString& hint) { return fail(QString("%1 %2: %3").arg(a, v, hint)); };
    uint64_t n = 0;
    // An option given twice keeps its last value, except --break and --keys, which collect every
    // occurrence.
    if (a == "--frames") {
      if (!ParseNumber(v, n) || n == 0 || n > THeadlessOptions::kMaxFrames)
        return bad(QString("give a number of frames from 1 to %1").arg(THeadlessOptions::kMaxFrames));
      o.Frames = n;
    } else if (a == "--family") {
      if (!ParseNumber(v, n) || n > 2) return bad("give 0 (MSX), 1 (MSX-II 2.0) or 2 (MSX-II 2.1)");
      o.Family = TMSXFamily(n);
    } else if (a == "--ram") {
      static const int sizes[] = {16, 32, 64, 128, 256};
      const auto* it = std::find(std::begin(sizes), std::end(sizes), int(v.toInt()));
      // The value's position in the size list becomes the TRamSize value: "64" gives 2. Text that
      // is not a number fails both tests.
      if (!ParseNumber(v, n) || it == std::end(sizes)) return bad("give 16, 32, 64, 128 or 256");
      o.Ram = TRamSize(it - std::begin(sizes));
    } else if (a == "--rate") {
      if (v != "50" && v != "60") return bad("give 50 or 60");
      o.Rate50 = v == "50";
    } else if (a == "--cart") {
      o.Cart = v;
    } else if (a == "--rom-dir") {
      o.RomDir = v;
    } else if (a == "--screenshot") {
      // The format comes from the extension, so a name without a known picture extension is
      // rejected before the run.
      if (ScreenshotFormat(v).isEmpty()) {
        QStringList formats;
        for (const QByteArray& f : QImageWriter::supportedImageFormats()) formats << QString::fromLatin1(f);
        return bad(
            QString("the extension names no picture format written here (%1)").arg(formats.join(", ")));
      }
      o.Screenshot = v;
    } else if (a == "--wav") {
      o.Wav = v;
    } else if (a == "--save-snapshot") {
      o.SaveSnapshot = v;
    } else if (a == "--load-snapshot") {
      o.LoadSnapshot = v;
    } else if (a == "--disk") {
      o.Disk = v;
    } else if (a == "--run") {
      run = v;
    } else if (a == "--symbols") {
      o.Launch.Symbols = v;
    } else if (a == "--break") {
      o.Launch.Breaks << v;
    } else if (a == "--drives") {
      if (v != "1" && v != "2") return bad("give 1 or 2");
      o.Drives = v.toInt();
    } else if (a == "--keys") {
      const int colon = v.indexOf(':');
      // The frame is the text before the first colon, and the rest, colons included, is typed:
      // "30:A:B" types "A:B" at frame 30. An empty frame fails.
      if (colon <= 0 || !ParseNumber(v.left(colon), n)) return bad("give FRAME:TEXT");
      o.Keys.push_back({n, Unescape(v.mid(colon + 1))});
    }
  }
  // With a disk, --run names the program its AUTOEXEC starts; without one, a program file.
  (o.Disk.isEmpty() ? o.Launch.Program : o.RunName) = run;
  // Only a program launched without a disk conflicts with a cartridge or a snapshot.
  if (!o.Launch.Program.isEmpty() && !o.Cart.isEmpty())
    return fail(QString("--run %1 and --cart %2: give one of them").arg(o.Launch.Program, o.Cart));
  if (!o.Launch.Program.isEmpty() && !o.LoadSnapshot.isEmpty())
    return fail(
        QString("--run %1 and --load-snapshot %2: give one of them").arg(o.Launch.Program, o.LoadSnapshot));
  return true;
}

QByteArray ScreenshotFormat(const QString& path) {
  // The extension is lower-cased, so "shot.PNG" gives "png"; a name without an extension gives an
  // empty result.
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  return !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

namespace {

// An output file named on the command line: not a folder, and its folder must exist.
bool CheckOutputFile(const char* option, const QString& path, QString* error) {
  // A bare file name has the current folder as its folder; the file itself need not exist yet.
  const QFileInfo info(path);
  if (info.isDir()) {
    *error = QString("%1 %2 is a folder, not a file").arg(option, path);
    return false;
  }
  if (!info.dir().exists()) {
    *error = QString("%1 %2: the folder %3 does not exist").arg(option, path, QFileInfo(path).path());
    return false;
  }
  return true;
}

// Everything the run needs that can be checked before it starts, named as the user gave it.
bool CheckFiles(const THeadlessOptions& o, QString* error) {
  // error must be non-null and empty on entry, since the cartridge check decides failure by
  // whether anything was written there.
  if (!o.Cart.isEmpty()) {
    const QFileInfo cart(o.Cart);
    if (!cart.exists()) *error = QString("--cart %1: no such file").arg(o.Cart);
    if (cart.isDir()) *error = QString("--cart %1 is a folder, not a ROM image").arg(o.Cart);
    if (!error->isEmpty()) return false;
  }
  if (!o.RomDir.isEmpty() && !QFileInfo(o.RomDir).isDir()) {
    *error = QFileInfo::exists(o.RomDir) ? QString("--rom-dir %1 is not a folder").arg(o.RomDir)
                                         : QString("--rom-dir %1: no such folder").arg(o.RomDir);
    return false;
  }
  if (!o.Disk.isEmpty() && !QFileInfo::exists(o.Disk)) {
    *error = QString("--disk %1: no such file").arg(o.Disk);
    return false;
  }
  if (!o.LoadSnapshot.isEmpty() && !QFileInfo(o.LoadSnapshot).isFile()) {
    *error = QFileInfo::exists(o.LoadSnapshot)
                 ? QString("--load-snapshot %1 is not a file").arg(o.LoadSnapshot)
                 : QString("--load-snapshot %1: no such file").arg(o.LoadSnapshot);
    return false;
  }
  if (!o.Screenshot.isEmpty() && !CheckOutputFile("--screenshot", o.Screenshot, error)) return false;
  if (!o.SaveSnapshot.isEmpty() && !CheckOutputFile("--save-snapshot", o.SaveSnapshot, error)) return false;
  // Outputs are checked last, so a missing input is reported before a bad output path.
  return o.Wav.isEmpty() || CheckOutputFile("--wav", o.Wav, error);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TKeyTyper::TStroke TKeyTyper::StrokeOf(QChar qc) {
  const char16_t c = qc.unicode();
  // Qt's key codes for letters are the upper-case ASCII values, so 'a' maps to Qt::Key_A without
  // SHIFT and 'A' to the same key with SHIFT.
  if (c >= 'a' && c <= 'z') return {int(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {int(c), true};
  if (c == '\n') return {Qt::Key_Return, false};
  if (c == '\t') return {Qt::Key_Tab, false};
  if (c == '\b') return {Qt::Key_Backspace, false};
  // Other control characters, and anything outside printable ASCII, yield key 0, which Step skips.
  if (c < 0x20 || c > 0x7E) return {0, false};
  // The MSX international keyboard shifts the same symbols as the US layout.
  static const char16_t shifted[] = u"!@#$%^&*()_+{}|:\"<>?~";
  // The search covers the 21 characters of the list and leaves out its closing zero.
  const bool shift = std::char_traits<char16_t>::find(shifted, 21, c) != nullptr;
  // Any other printable ASCII character uses its own code as the Qt key, which matches Qt's codes
  // for those keys.
  return {int(c), shift};
}

void TKeyTyper::Add(uint64_t frame, const QString& text) {
  FEntries.push_back({frame, text});
  // Only entries from FNext on are sorted, leaving finished ones in place; the stable sort keeps
  // texts given for the same frame in the order they were added.
  std::stable_sort(FEntries.begin() + long(FNext), FEntries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Frame < b.Frame; });
}

bool TKeyTyper::SeenEnough(const TMSXMachine& machine, TMSXKey key, bool shift, uint64_t frame) const {
  const TKeyboardMatrix& k = machine.Keyboard;
  // The row is the high four bits of the key position. Example: a key pressed at frame 10 while
  // its row had been read 100 times can change no earlier than frame 12 and after the 104th read;
  // a shifted key also waits for SHIFT's row.
  return frame >= FSince + kMinFrames && k.RowReads(KeyPosition(key) >> 4) >= FKeyReads + kScanReads &&
         (!shift || k.RowReads(KeyPosition(TMSXKey::Shift) >> 4) >= FShiftReads + kScanReads);
}

void TKeyTyper::Step(TMSXMachine& machine, uint64_t frame) {
  while (FNext < FEntries.size()) {
    const TEntry& e = FEntries[FNext];
    // Entries are sorted by frame, so the first one not yet due holds back all that follow.
    if (frame < e.Frame) return;
    // A finished text moves on to the next entry, whose keys may start in this same call.
    if (FPos >= e.Text.size()) {
      ++FNext;
      FPos = 0;
      continue;
    }
    const TStroke s = StrokeOf(e.Text[FPos]);
    const TMSXKey key = FKeys.Map(s.Key, false);
    // Characters with no host key, or whose key has no MSX key, are dropped without a press.
    if (s.Key == 0 || key == TMSXKey::None) {
      ++FPos;
      continue;
    }
    // SeenEnough measures against the frame and both rows' read counts taken at each change.
    const auto mark = [&] {
      FSince = frame;
      FKeyReads = machine.Keyboard.RowReads(KeyPosition(key) >> 4);
      FShiftReads = machine.Keyboard.RowReads(KeyPosition(TMSXKey::Shift) >> 4);
    };
    // Each call makes at most one press or release and returns; only a completed release moves
    // straight on to the next character.
    switch (FPhase) {
      case TPhase::Up:
        // SHIFT goes down before the key and comes up after it, so both are held over the same
        // reads.
        if (s.Shift) machine.PressKey(TMSXKey::Shift);
        machine.PressKey(key);
        mark();
        FPhase = TPhase::Down;
        return;
      case TPhase::Down:
        if (!SeenEnough(machine, key, s.Shift, frame)) return;
        machine.ReleaseKey(key);
        if (s.Shift) machine.ReleaseKey(TMSXKey::Shift);
        mark();
        FPhase = TPhase::Released;
        return;
      case TPhase::Released:
        if (!SeenEnough(machine, key, s.Shift, frame)) return;
        FPhase = TPhase::Up;
        ++FPos;
        break;  // the next key goes down at once
    }
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

TMachineConfig HeadlessConfig(const THeadlessOptions& o) {
  TMachineConfig config;
  config.Family = o.Family;
  config.RamSize = o.Ram;
  // The MSX key layout is fixed here to go with the US-layout strokes TKeyTyper produces, and the
  // joysticks are off, so typed keys are the only input.
  config.KeyCountry = TKeyCountry::MSX;
  config.HostCountry = HostKeyCountry();
  config.JoystickA = config.JoystickB = TJoystickMode::Off;
  // The sound chip only produces samples when a WAV file is there to receive them.
  config.SoundMode = o.Wav.isEmpty() ? TSoundOutputMode::None : TSoundOutputMode::Digital;
  config.DiskDrives = o.Drives;
  QString folder = o.ProgramFolder;
  // A trailing '/' is added so file names can be appended directly.
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  config.ProgramFolder = folder.toStdString();
  // --rom-dir: that folder stands in for roms/ and for the free ROMs' folder; messages name the
  // files in it as the user named the folder.
  if (!o.RomDir.isEmpty()) {
    const std::string dir = (o.RomDir.endsWith('/') ? o.RomDir : o.RomDir + '/').toStdString();
    config.RomFolder = dir;
    config.CbiosFolder = dir;
  }
  return config;
}

// Says where and why the run ended early: at a breakpoint (on standard output, for scripts), at
// the end of a started binary, or at a HALT with interrupts off.
void ReportStop(const TMSXMachine& machine, const TDebugSession* session, uint64_t frame, std::FILE* out,
                std::FILE* err) {
  const uint16_t pc = machine.CPU.Regs.PC;
  // A stop counts as a breakpoint only when the byte at PC is the break opcode and that address is
  // in the session's list; any other stop falls through to the messages below.
  if (session && machine.Peek(pc) == TBreakpointList::kBreakOpcode && session->Breakpoints.IsListed(pc)) {
    std::fprintf(out, "breakpoint at %s in frame %llu\n",
                 AddressWithLabel(pc, session->Symbols).toLocal8Bit().constData(),
                 static_cast<unsigned long long>(frame));
    return;
  }
  // After the HALT at kReturnStub + 1 runs, PC sits two bytes past the stub; 0x76 is the Z80 HALT
  // opcode.
  if (session && uint16_t(pc - 2) == kReturnStub && machine.Peek(kReturnStub + 1) == 0x76) {
    std::fprintf(err, "velmox: the program returned (DI, HALT at %04X) in frame %llu\n", kReturnStub,
                 static_cast<unsigned long long>(frame));
    return;
  }
  // HALT with interrupts off or an illegal port set to halt.
  std::fprintf(err, "velmox: the program stopped at PC %04X in frame %llu\n", pc,
               static_cast<unsigned long long>(frame));
}

}  // namespace

int RunHeadless(const THeadlessOptions& o, std::FILE* out, std::FILE* err) {
  auto fail = [err](const QString& text) {
    std::fprintf(err, "velmox: %s\n", text.toLocal8Bit().constData());
    return 1;
  };
  // A library message about a file the user named, led by the option: "--opt FILE: why" when it
  // starts with the file, "--opt: message" otherwise.
  const auto named = [](const char* option, const QString& path, const std::string& message) {
    // Example: "game.sna: bad header" for the path game.sna becomes "--load-snapshot game.sna: bad
    // header"; a message that does not start with the path becomes "--load-snapshot: " followed by
    // the message.
    const QString text = QString::fromStdString(message);
    return text.startsWith(path + ": ") ? QString("%1 %2").arg(option, text)
                                        : QString("%1: %2").arg(option, text);
  };

  QString problem;
  // Files are checked before any machine is built, so a mistyped name fails at once.
  if (!CheckFiles(o, &problem)) return fail(problem);
  // The program, its labels and breakpoints are read before anything runs.
  TProgramStart start;
  TLaunchPart part = TLaunchPart::Program;
  // part tells which of the three launch pieces failed, and it picks the option that leads the
  // message.
  if (!o.Launch.Empty() && !start.Prepare(o.Launch, &problem, &part)) {
    static const char* const kOption[] = {"--run", "--symbols", "--break"};
    return fail(QString("%1 %2").arg(kOption[int(part)], problem));
  }

  auto machine = std::make_unique<TMSXMachine>();
  auto vdp = std::make_unique<TVDP>();
  vdp->SetRate50(o.Rate50);
  // The configuration, including any --rom-dir folder, is set before the system ROMs are loaded.
  machine->SetConfig(HeadlessConfig(o));
  TScanlineLoop loop(*machine, *vdp);
  std::string error;
  if (!machine->LoadSystemRoms(&error)) {
    const QString text = QString::fromStdString(error);
    // Without --rom-dir the library's message stands alone; with it, the message is led by the
    // folder the user gave.
    return fail(o.RomDir.isEmpty() ? text : QString("--rom-dir %1: %2").arg(o.RomDir, text));
  }
  if (!o.Cart.isEmpty() && !machine->LoadCartridge(o.Cart.toStdString(), &error))
    return fail(QString("--cart %1: %2").arg(o.Cart, QString::fromStdString(error)));

  // The disk: archives are extracted into a folder of this run and written back at the end, as
  // the windowed emulator does by default.
  TProcessArchiveTool archiver;
  TDiskDrives drives(machine->FDC, archiver);
  // QTemporaryDir removes its folder when scratch goes out of scope at the end of this function.
  QTemporaryDir scratch;
  drives.SetScratchFolder(scratch.path().toStdString());
  drives.OnProgress = [out](const std::string& text) { std::fprintf(out, "%s\n", text.c_str()); };
  const auto finishDisks = [&] {
    int code = 0;
    // Every problem in finishing the disks is reported; the result is 1 if there was any, 0
    // otherwise.
    for (const std::string& problem : drives.Finish(TRearchive::ArjExceptBootDisk))
      code = fail(QString("--disk %1").arg(QString::fromStdString(problem)));
    return code;
  };
  if (!o.Disk.isEmpty()) {
    const TDiskInsertResult r = drives.Insert(0, o.Disk.toStdString(), o.RunName.toStdString());
    if (!r.Inserted) return fail(QString("--disk %1: %2").arg(o.Disk, QString::fromStdString(r.Error)));
    // Here the disk is already in the drive but the program could not be set up on it, so the
    // disks are still finished before the run fails.
    if (!r.Error.empty()) {
      fail(QString("--run %1: %2").arg(o.RunName, QString::fromStdString(r.Error)));
      finishDisks();
      return 1;
    }
    std::fprintf(out, "A: %s %s%s%s\n", QFileInfo(o.Disk).fileName().toLocal8Bit().constData(),
                 machine->FDC.KindText(0), r.Note.empty() ? "" : "; ", r.Note.c_str());
  }

  if (!o.LoadSnapshot.isEmpty()) {
    TSnapshotExtras extras;
    if (!LoadSnapshotFile(o.LoadSnapshot.toStdString(), *machine, *vdp, extras, &error))
      return fail(named("--load-snapshot", o.LoadSnapshot, error));
    // The loop takes over the snapshot's timing, so frames continue with the saved timing.
    loop.SetTiming(extras.Timing);
  }

  TWavWriter wav;
  if (!o.Wav.isEmpty()) {
    // The file is opened at the sound chip's own sample rate, so chunks can be written as they
    // come.
    if (!wav.Open(o.Wav.toStdString(), machine->PSG.SampleRate()))
      return fail(QString("--wav %1: %2").arg(o.Wav, QString::fromStdString(wav.ErrorText())));
    loop.OnSoundChunk = [&wav](const std::vector<uint8_t>& samples) { wav.Write(samples); };
  }
  TKeyTyper typer;
  for (const auto& k : o.Keys) typer.Add(k.Frame, k.Text);
  // Keys are typed by the frame numbers the loop counts.
  loop.OnFrameEnd = [&](uint64_t frame) { typer.Step(*machine, frame); };

  // Only T-states run from here on count, so a loaded snapshot's earlier count does not inflate
  // the speed.
  const uint64_t startTStates = machine->CPU.TStates;
  QElapsedTimer timer;
  timer.start();
  // The session stands for the debugger: labels and breakpoints of the launch.
  std::unique_ptr<TDebugSession> session;
  if (!o.Launch.Empty()) {
    session = std::make_unique<TDebugSession>(*machine);
    // A failed Apply stops the run after the disks are finished; warnings about breakpoints are
    // printed but the run goes on.
    if (!start.Apply(*session, loop, &problem)) {
      fail("--run " + problem);
      finishDisks();
      return 1;
    }
    for (const QString& w : start.Warnings()) fail("--break " + w);
  }
  const TScanlineLoop::TExit exit = loop.Run(o.Frames);
  // The host time is kept above zero so the speed division below never divides by zero.
  const double host = std::max(timer.nsecsElapsed() / 1e9, 1e-9);
  const uint64_t tstates = machine->CPU.TStates - startTStates;
  if (exit == TScanlineLoop::TExit::StopRequest) {
    // The picture shows the state the program stopped in.
    ReportStop(*machine, session.get(), loop.Frames() + 1, out, err);
    vdp->RenderFrame();
  }

  // Each later failure sets the code to 1, but the remaining outputs are still attempted.
  int code = 0;
  if (!o.Screenshot.isEmpty()) {
    QString why;
    if (!SaveFrameImage(*vdp, o.Screenshot, ScreenshotFormat(o.Screenshot).constData(), &why))
      code = fail(QString("--screenshot %1").arg(why));
  }
  if (wav.IsOpen() && !wav.Close())
    code = fail(QString("--wav %1: %2").arg(o.Wav, QString::fromStdString(wav.ErrorText())));
  if (!o.SaveSnapshot.isEmpty()) {
    TSnapshotExtras extras;
    extras.Timing = loop.Timing();
    bool saved = false;
    // The snapshot keeps the program's own bytes where breakpoints are planted.
    const auto save = [&] {
      saved = SaveSnapshotFile(o.SaveSnapshot.toStdString(), *machine, *vdp, extras, &error);
    };
    // Without a session no breakpoints were planted, so the snapshot is saved directly.
    if (session)
      session->Breakpoints.WithoutOpcodes(save);
    else
      save();
    if (!saved) code = fail(named("--save-snapshot", o.SaveSnapshot, error));
  }

  // Disks are finished last, after the snapshot has been taken from the machine.
  if (const int disks = finishDisks()) code = disks;

  // Speed is emulated seconds per host second: 7,159,090 T-states in 1.0 s of host time give
  // speed=2.0.
  std::fprintf(out, "frames=%llu tstates=%llu host_seconds=%.3f speed=%.1f\n",
               static_cast<unsigned long long>(loop.Frames()), static_cast<unsigned long long>(tstates), host,
               (double(tstates) / kCpuClock) / host);
  // out is flushed so the summary line is complete before the caller goes on.
  std::fflush(out);
  return code;
}

}  // namespace velmox
