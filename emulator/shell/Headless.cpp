#include "emulator/shell/Headless.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <Qt>
#include <algorithm>
#include <memory>

#include "emulator/machine/MSXMachine.h"
#include "emulator/shell/FrameImage.h"
#include "emulator/shell/ScanlineLoop.h"
#include "emulator/snapshot/Snapshot.h"
#include "emulator/sound/WavWriter.h"
#include "emulator/video/VDP.h"

namespace velmox {

namespace {

constexpr double kCpuClock = 3579545.0;

bool ParseNumber(const QString& text, uint64_t& value) {
  bool ok = false;
  value = text.toULongLong(&ok);
  return ok;
}

QString Unescape(const QString& text) {
  QString out;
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
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--headless") continue;
    if (i + 1 >= args.size()) return fail(QString("%1: a value is missing").arg(a));
    const QString v = args[++i];
    uint64_t n = 0;
    if (a == "--frames") {
      if (!ParseNumber(v, n) || n == 0) return fail("--frames: give a number of frames above 0");
      o.Frames = n;
    } else if (a == "--family") {
      if (!ParseNumber(v, n) || n > 2)
        return fail("--family: give 0 (MSX), 1 (MSX-II 2.0) or 2 (MSX-II 2.1)");
      o.Family = TMSXFamily(n);
    } else if (a == "--ram") {
      static const int sizes[] = {16, 32, 64, 128, 256};
      const auto* it = std::find(std::begin(sizes), std::end(sizes), int(v.toInt()));
      if (!ParseNumber(v, n) || it == std::end(sizes)) return fail("--ram: give 16, 32, 64, 128 or 256");
      o.Ram = TRamSize(it - std::begin(sizes));
    } else if (a == "--rate") {
      if (v != "50" && v != "60") return fail("--rate: give 50 or 60");
      o.Rate50 = v == "50";
    } else if (a == "--cart") {
      o.Cart = v;
    } else if (a == "--rom-dir") {
      o.RomDir = v;
    } else if (a == "--screenshot") {
      o.Screenshot = v;
    } else if (a == "--wav") {
      o.Wav = v;
    } else if (a == "--save-snapshot") {
      o.SaveSnapshot = v;
    } else if (a == "--load-snapshot") {
      o.LoadSnapshot = v;
    } else if (a == "--keys") {
      const int colon = v.indexOf(':');
      if (colon <= 0 || !ParseNumber(v.left(colon), n)) return fail("--keys: give FRAME:TEXT");
      o.Keys.push_back({n, Unescape(v.mid(colon + 1))});
    } else {
      return fail(QString("unknown option %1").arg(a));
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

TKeyTyper::TStroke TKeyTyper::StrokeOf(QChar qc) {
  const char16_t c = qc.unicode();
  if (c >= 'a' && c <= 'z') return {int(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {int(c), true};
  if (c == '\n') return {Qt::Key_Return, false};
  if (c == '\t') return {Qt::Key_Tab, false};
  if (c == '\b') return {Qt::Key_Backspace, false};
  if (c < 0x20 || c > 0x7E) return {0, false};
  // The MSX international keyboard shifts the same symbols as the US layout.
  static const char16_t shifted[] = u"!@#$%^&*()_+{}|:\"<>?~";
  const bool shift = std::char_traits<char16_t>::find(shifted, 21, c) != nullptr;
  return {int(c), shift};
}

void TKeyTyper::Add(uint64_t frame, const QString& text) {
  FEntries.push_back({frame, text});
  std::stable_sort(FEntries.begin() + long(FNext), FEntries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Frame < b.Frame; });
}

void TKeyTyper::Step(TMSXMachine& machine, uint64_t frame) {
  while (FNext < FEntries.size()) {
    const TEntry& e = FEntries[FNext];
    if (frame < e.Frame) return;
    if (FPos >= e.Text.size()) {
      ++FNext;
      FPos = 0;
      FPhase = 0;
      continue;
    }
    const TStroke s = StrokeOf(e.Text[FPos]);
    if (s.Key == 0) {
      ++FPos;
      continue;
    }
    switch (FPhase) {
      case 0:
        if (s.Shift) machine.PressKey(TMSXKey::Shift);
        machine.PressKey(FKeys.Map(s.Key, false));
        break;
      case 2:
        machine.ReleaseKey(FKeys.Map(s.Key, false));
        if (s.Shift) machine.ReleaseKey(TMSXKey::Shift);
        break;
      default:
        break;
    }
    if (++FPhase == 4) {
      FPhase = 0;
      ++FPos;
    }
    return;
  }
}

// ---------------------------------------------------------------------------------------------

int RunHeadless(const THeadlessOptions& o, std::FILE* out, std::FILE* err) {
  auto fail = [err](const QString& text) {
    std::fprintf(err, "velmox: %s\n", text.toLocal8Bit().constData());
    return 1;
  };

  TMachineConfig config;
  config.Family = o.Family;
  config.RamSize = o.Ram;
  config.KeyCountry = TKeyCountry::MSX;
  config.HostCountry = HostKeyCountry();
  config.JoystickA = config.JoystickB = TJoystickMode::Off;
  config.SoundMode = o.Wav.isEmpty() ? TSoundOutputMode::None : TSoundOutputMode::Digital;
  QString folder = o.ProgramFolder;
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  config.ProgramFolder = folder.toStdString();

  // --rom-dir: that folder stands in for roms/ and for the free ROMs' folder. The machine looks
  // for the user's images in <program folder>/roms/, so a private folder with a roms link to
  // the chosen one serves as the program folder for this run.
  QTemporaryDir romLink;
  if (!o.RomDir.isEmpty()) {
    const QFileInfo dir(o.RomDir);
    if (!dir.isDir()) return fail(QString("--rom-dir: %1 is not a folder").arg(o.RomDir));
    if (!romLink.isValid() || !QFile::link(dir.absoluteFilePath(), romLink.filePath("roms")))
      return fail("cannot prepare a private folder for the system ROMs");
    config.ProgramFolder = (romLink.path() + '/').toStdString();
    config.CbiosFolder = (dir.absoluteFilePath() + '/').toStdString();
  }
  if (!o.Cart.isEmpty() && !QFileInfo(o.Cart).isFile())
    return fail(QString("--cart: %1 not found").arg(o.Cart));

  auto machine = std::make_unique<TMSXMachine>();
  auto vdp = std::make_unique<TVDP>();
  vdp->SetRate50(o.Rate50);
  machine->SetConfig(config);
  TScanlineLoop loop(*machine, *vdp);
  std::string error;
  if (!machine->LoadSystemRoms(&error)) {
    const QString text = QString::fromStdString(error);
    return fail(o.RomDir.isEmpty() ? text : QString("--rom-dir %1: %2").arg(o.RomDir, text));
  }
  if (!o.Cart.isEmpty() && !machine->LoadCartridge(o.Cart.toStdString(), &error))
    return fail(QString::fromStdString(error));

  if (!o.LoadSnapshot.isEmpty()) {
    TSnapshotExtras extras;
    if (!LoadSnapshotFile(o.LoadSnapshot.toStdString(), *machine, *vdp, extras, &error))
      return fail(QString::fromStdString(error));
    loop.SetTiming(extras.Timing);
  }

  TWavWriter wav;
  if (!o.Wav.isEmpty()) {
    if (!wav.Open(o.Wav.toStdString(), machine->PSG.SampleRate()))
      return fail(QString::fromStdString(wav.ErrorText()));
    loop.OnSoundChunk = [&wav](const std::vector<uint8_t>& samples) { wav.Write(samples); };
  }
  TKeyTyper typer;
  for (const auto& k : o.Keys) typer.Add(k.Frame, k.Text);
  loop.OnFrameEnd = [&](uint64_t frame) { typer.Step(*machine, frame); };

  const uint64_t startTStates = machine->CPU.TStates;
  QElapsedTimer timer;
  timer.start();
  const TScanlineLoop::TExit exit = loop.Run(o.Frames);
  const double host = std::max(timer.nsecsElapsed() / 1e9, 1e-9);
  const uint64_t tstates = machine->CPU.TStates - startTStates;
  if (exit == TScanlineLoop::TExit::StopRequest) {
    // HALT with interrupts off or an illegal port set to halt: the run ends here; the picture
    // shows the state the program stopped in.
    std::fprintf(err, "velmox: the program stopped at PC %04X in frame %llu\n", machine->CPU.Regs.PC,
                 static_cast<unsigned long long>(loop.Frames() + 1));
    vdp->RenderFrame();
  }

  int code = 0;
  if (!o.Screenshot.isEmpty()) {
    QSaveFile file(o.Screenshot);
    if (!file.open(QIODevice::WriteOnly) || !FrameImage(*vdp).save(&file, "PNG") || !file.commit())
      code = fail(QString("cannot write %1").arg(o.Screenshot));
  }
  if (wav.IsOpen() && !wav.Close()) code = fail(QString::fromStdString(wav.ErrorText()));
  if (!o.SaveSnapshot.isEmpty()) {
    TSnapshotExtras extras;
    extras.Timing = loop.Timing();
    if (!SaveSnapshotFile(o.SaveSnapshot.toStdString(), *machine, *vdp, extras, &error))
      code = fail(QString::fromStdString(error));
  }

  std::fprintf(out, "frames=%llu tstates=%llu host_seconds=%.3f speed=%.1f\n",
               static_cast<unsigned long long>(loop.Frames()), static_cast<unsigned long long>(tstates), host,
               (double(tstates) / kCpuClock) / host);
  std::fflush(out);
  return code;
}

}  // namespace velmox
