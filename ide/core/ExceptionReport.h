#pragma once
// The application-wide report of errors that escape an event handler: the log line, the
// rule that tells a loop of failures (the same error again within a second) from a single
// one, and the description the recovery dialog shows of the IDE's state.
#include <QApplication>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

namespace korvane {

// One error as the report names it: its class (without namespace) and its message.
struct TErrorReport {
  QString ClassName;
  QString Message;
};
TErrorReport ErrorReportOf(const std::exception& error);
// An error that is no std::exception.
TErrorReport UnknownErrorReport();

// "Exception raised: An <class> exception was raised with messgae '<message>'...".
QString ExceptionLogText(const TErrorReport& report);

// The repeat rule: the same message again less than a second after it was last shown
// means the IDE is caught in a loop of failures.
class TErrorRepeat {
 public:
  static constexpr qint64 kRepeatMs = 1000;
  bool IsRepeat(const QString& message, qint64 nowMs) const;
  // The message was shown (its box closed) at nowMs.
  void Shown(const QString& message, qint64 nowMs);

 private:
  QString FLastMessage;
  qint64 FLastTick = 0;
  bool FAny = false;
};

// What the recovery dialog describes, gathered from the real windows.
struct TRecoveryChild {
  enum TKind { Editor, ImageViewer, SpriteEditor, MediaPlayer } Kind = Editor;
  int Index = 0;       // among all child windows, from 0
  int TextLength = 0;  // editors
  QRect Bounds;        // editors, image viewers and sprite editors
  int Tracks = 0;      // media player
  bool Playing = false;
  int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
};
struct TRecoveryState {
  TErrorReport Error;
  int ChildCount = 0;
  std::vector<TRecoveryChild> Children;  // only the kinds the report lists
  bool ProjectManagerExists = false;
  bool ProjectManagerVisible = false;
  QString ProjectManagerDock = "nil";  // dock panel name, "nil" while it floats
  int ProjectFiles = 0;
  QSize Screen;
  int Monitors = 1;
  QRect MainBounds;
  int MainState = 0;
};
// The description memo's lines.
QStringList RecoveryDescription(const TRecoveryState& state);

// Where a window's unsaved text is kept when its file cannot be written: beside the file
// (unless it was never saved), else in the default project folder, else in the home folder;
// the first copy written whole. Empty when none could be.
QString WriteRecoveryCopy(const QString& fileName, bool untitled, const QByteArray& text,
                          const QString& defaultLocation);

// The recovery's choices, in the order of its list.
enum class TRecoveryAction { SaveAndTerminate, TerminateWithoutSaving, SaveAndDiscard, Discard };

// The IDE's application object: every event goes through notify, which hands an error
// escaping its handler to OnError instead of letting it end the program.
class TKVNApplication : public QApplication {
 public:
  using TErrorHandler = std::function<void(const TErrorReport&)>;
  TKVNApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  TErrorHandler OnError;

  // Runs one delivery; an error escaping it goes to onError and the event counts as not
  // handled.
  static bool Deliver(const std::function<bool()>& delivery, const TErrorHandler& onError);
};

}  // namespace korvane
