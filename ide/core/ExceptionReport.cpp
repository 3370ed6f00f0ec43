/*
 * Turns an error that escaped an event handler into a class name and a message, and builds the log
 * line and the recovery dialog's lines from that report and a gathered TRecoveryState.
 * TKVNApplication sends every event through Deliver, which hands an escaping error to OnError
 * instead of letting it end the program. TErrorRepeat keeps the last shown message and its time: a
 * caller asks IsRepeat before showing an error and calls Shown once its box has closed.
 * WriteRecoveryCopy tries its save locations in a fixed order and stops at the first one that
 * takes the whole text.
 */
#include "ide/core/ExceptionReport.h"

#include <cxxabi.h>

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "ide/base/KVNException.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

namespace {

// The demangled buffer is allocated by the ABI call, so the unique_ptr releases it with std::free;
// when demangling fails (status not 0 or no buffer), the raw type name is used instead.
QString ClassNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  QString text = QString::fromUtf8(status == 0 && name ? name.get() : type.name());
  // The report names the class alone, as the user knows it.
  const qsizetype scope = text.lastIndexOf(QLatin1String("::"));
  return scope >= 0 ? text.mid(scope + 2) : text;
}

// Only 1 and 2 have names of their own; 0 and any other value give "wsNormal".
const char* StateName(int state) {
  return state == 1 ? "wsMinimized" : state == 2 ? "wsMaximized" : "wsNormal";
}

QString BoundsText(const QRect& r) {
  return QStringLiteral("%1, %2, %3, %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

}  // namespace

TErrorReport ErrorReportOf(const std::exception& error) {
  TErrorReport report;
  // typeid of a reference to a polymorphic object names the thrown class, not std::exception.
  report.ClassName = ClassNameOf(typeid(error));
  if (const auto* kvn = dynamic_cast<const EKVNException*>(&error))
    report.Message = kvn->Message();
  else
    report.Message = QString::fromUtf8(error.what());
  return report;
}

TErrorReport UnknownErrorReport() {
  return {QStringLiteral("Exception"), QStringLiteral("Unknown error")};
}

QString ExceptionLogText(const TErrorReport& report) {
  return QStringLiteral("Exception raised: An ") + report.ClassName +
         QStringLiteral(" exception was raised with messgae '") + report.Message + QStringLiteral("'...");
}

// FAny keeps the very first error from counting as a repeat of the initial empty message at tick
// 0. The test is strict: shown at 5000, the same text at 5800 is a repeat (800 < 1000), but at
// 6000 it is not.
bool TErrorRepeat::IsRepeat(const QString& message, qint64 nowMs) const {
  return FAny && message == FLastMessage && nowMs - FLastTick < kRepeatMs;
}

void TErrorRepeat::Shown(const QString& message, qint64 nowMs) {
  FAny = true;
  FLastMessage = message;
  FLastTick = nowMs;
}

// Blocks in order: the error, the child count, one block per listed child ending in a blank line,
// the project manager, the project's file count (printed whether or not the manager exists), two
// blank lines, then the screen and the main window. ChildCount is printed as given and can exceed
// Children.size().
QStringList RecoveryDescription(const TRecoveryState& s) {
  QStringList lines;
  lines << QStringLiteral("Error class: ") + s.Error.ClassName
        << QStringLiteral("Error message: ") + s.Error.Message << QString();
  lines << QStringLiteral("Number of childs: %1").arg(s.ChildCount);
  for (const TRecoveryChild& c : s.Children) {
    static const char* const kinds[] = {"TfrmEditChild", "TfrmImageViewer", "TfrmSpriteEdit", "Tunewell"};
    lines << QStringLiteral("Child %1 = %2").arg(c.Index).arg(QLatin1String(kinds[c.Kind]));
    if (c.Kind == TRecoveryChild::Editor) lines << QStringLiteral("  - %1 bytes").arg(c.TextLength);
    // A media player reports its track count and play state in place of bounds.
    if (c.Kind == TRecoveryChild::MediaPlayer) {
      lines << QStringLiteral("  - Files in list: %1").arg(c.Tracks);
      lines << (c.Playing ? QStringLiteral("  - TWL is playing...")
                          : QStringLiteral("  - TWL is *NOT* playing..."));
    } else {
      lines << QStringLiteral("  - ") + BoundsText(c.Bounds);
    }
    lines << QStringLiteral("  - ") + QLatin1String(StateName(c.WindowState)) << QString();
  }
  if (s.ProjectManagerExists) {
    lines << QStringLiteral("Project manager available");
    lines << (s.ProjectManagerVisible ? QStringLiteral("  - Visible") : QStringLiteral("  - Not visible"));
    // "nil" is what the dock panels' DockName gives while the manager floats.
    lines << (s.ProjectManagerDock == QLatin1String("nil")
                  ? QStringLiteral("  - Not docked")
                  : QStringLiteral("  - Docked into '") + s.ProjectManagerDock + QStringLiteral("'."));
  } else {
    lines << QStringLiteral("Project manager not available");
  }
  lines << (s.ProjectFiles > 0 ? QStringLiteral("  - Project has %1 files").arg(s.ProjectFiles)
                               : QStringLiteral("  - No files in project manager"));
  lines << QString() << QString();
  lines << QStringLiteral("Screen resolution: %1x%2").arg(s.Screen.width()).arg(s.Screen.height());
  lines << QStringLiteral("Number of monitors: %1").arg(s.Monitors);
  lines << QStringLiteral("Screen: ") + BoundsText(s.MainBounds);
  lines << QStringLiteral("State: ") + QLatin1String(StateName(s.MainState));
  lines << QStringLiteral("Version: 1.5");
  return lines;
}

TKVNApplication::TKVNApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKVNApplication::notify(QObject* receiver, QEvent* event) {
  return Deliver([&] { return QApplication::notify(receiver, event); }, OnError);
}

// std::exception is caught first so the report keeps the real class and message; anything else
// gets the fixed "Exception"/"Unknown error" report. After an error the event counts as not
// handled (false). With an empty onError the error is dropped without a trace.
bool TKVNApplication::Deliver(const std::function<bool()>& delivery, const TErrorHandler& onError) {
  try {
    return delivery();
  } catch (const std::exception& e) {
    if (onError) onError(ErrorReportOf(e));
  } catch (...) {
    if (onError) onError(UnknownErrorReport());
  }
  return false;
}

// Example: "/src/game.asm", saved before, default location "/proj": tries
// "/src/game.asm.recovered", then "/proj/game.asm.recovered", then "game.asm.recovered" in the
// home folder. An untitled file skips the first, an empty location the second.
QString WriteRecoveryCopy(const QString& fileName, bool untitled, const QByteArray& text,
                          const QString& defaultLocation) {
  const QString name = QFileInfo(fileName).fileName() + QStringLiteral(".recovered");
  QStringList candidates;
  if (!untitled) candidates << fileName + QStringLiteral(".recovered");
  if (!defaultLocation.isEmpty()) candidates << defaultLocation + u'/' + name;
  candidates << QDir::homePath() + u'/' + name;
  for (const QString& path : candidates)
    if (SaveFileBytes(path, text)) return path;
  return {};
}

}  // namespace korvane
