// The main window's side of the error report: every error that escapes an event handler
// comes here; a repeat within a second opens the recovery dialog, whose actions save,
// shut down by force or let the IDE go on.
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

#include "ide/base/KVNDialogs.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/DockPanels.h"
#include "ide/core/FormMain.h"
#include "ide/core/FormRecovery.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/FormEditChild.h"
#include "ide/projects/FormProjectManager.h"

namespace korvane {

namespace {

// Maps a window's state to 0 when normal, 1 when minimized and 2 when maximized. Minimized is
// tested first, so it wins if both hold. RecoveryState stores this code for the main window and
// for each child.
int StateOf(const QWidget* w) {
  return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}

}  // namespace

// Builds the two one-shot shutdown timers that StartForceClose starts together. After 200 ms the
// first asks to terminate; if the process is still running 5 s in, the second warns and calls
// OnBruteForceExit. Each stops itself first, so each fires once per start.
void TfrmMain::CreateRecoveryTimers() {
  tmrForceClose1 = new QTimer(this);
  tmrForceClose1->setObjectName(QStringLiteral("tmrForceClose1"));
  tmrForceClose1->setInterval(200);
  connect(tmrForceClose1, &QTimer::timeout, this, [this] {
    tmrForceClose1->stop();
    // Three requests, in case one gets lost; the message loop ends and the core shuts down.
    for (int i = 0; i < 3; ++i) {
      // Each call is wrapped so an exception from one request cannot stop the others or escape the
      // timer slot.
      try {
        if (OnTerminate) OnTerminate();
      } catch (...) {
      }
    }
  });
  tmrForceClose2 = new QTimer(this);
  tmrForceClose2->setObjectName(QStringLiteral("tmrForceClose2"));
  tmrForceClose2->setInterval(5000);
  connect(tmrForceClose2, &QTimer::timeout, this, [this] {
    tmrForceClose2->stop();
    ShowInformation(QStringLiteral("KVN could not close properly, will now use BRUTE force to shut it down. "
                                   "This should work."),
                    this);
    if (OnBruteForceExit) OnBruteForceExit();
  });
}

void TfrmMain::HandleError(const TErrorReport& report) {
  // Every report is logged before the repeat check, so the log also keeps the ones that open the
  // recovery dialog.
  FCore.EventLog.WriteLog(ExceptionLogText(report));
  if (FErrorRepeat.IsRepeat(report.Message, TickCount())) {
    TfrmRecovery recovery(RecoveryDescription(RecoveryState(report)), this);
    recovery.exec();
    // The chosen action runs as soon as the modal dialog closes, and no plain error box is shown
    // for a repeat.
    RunRecoveryAction(recovery.Action());
    return;
  }
  ShowError(report.Message, this);
  // The time the box went away: a loop of failures repeats right after it.
  FErrorRepeat.Shown(report.Message, TickCount());
}

TRecoveryState TfrmMain::RecoveryState(const TErrorReport& report) const {
  TRecoveryState s;
  s.Error = report;
  // ChildCount counts every subwindow, but only editors, image viewers, sprite editors and the
  // media player get a record. Each record's Index is its position in the full list, so gaps mark
  // skipped windows.
  const QList<QMdiSubWindow*> children = ChildWindows->Children();
  s.ChildCount = int(children.size());
  for (int i = 0; i < s.ChildCount; ++i) {
    const QMdiSubWindow* sub = children[i];
    const QWidget* w = sub->widget();
    TRecoveryChild c;
    c.Index = i;
    c.Bounds = sub->geometry();
    c.WindowState = StateOf(sub);
    // A meta-object class name can carry its namespace, which is why the viewer and the sprite
    // editor are matched by suffix.
    const QString className = w ? QString::fromLatin1(w->metaObject()->className()) : QString();
    if (const auto* editor = qobject_cast<const TfrmEditChild*>(w)) {
      c.Kind = TRecoveryChild::Editor;
      c.TextLength = int(editor->Document().RawText().size());
    } else if (className.endsWith(QLatin1String("TfrmImageViewer"))) {
      c.Kind = TRecoveryChild::ImageViewer;
    } else if (className.endsWith(QLatin1String("TfrmSpriteEdit"))) {
      c.Kind = TRecoveryChild::SpriteEditor;
    } else if (ChildTitle(sub) == QLatin1String("TWL")) {
      // The media player names itself "TWL" in the tab strip; the playlist is the frame's.
      c.Kind = TRecoveryChild::MediaPlayer;
      c.Tracks = FCore.Playlist.Count();
      c.Playing = FCore.Playlist.Playing();
    } else {
      continue;
    }
    s.Children.push_back(c);
  }
  s.ProjectManagerExists = !ProjectManager.isNull();
  if (ProjectManager) {
    s.ProjectManagerVisible = ProjectManager->isVisible();
    s.ProjectManagerDock = DockPanels->DockName(ProjectManager);
  }
  s.ProjectFiles = FCore.Project.Count();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) s.Screen = screen->geometry().size();
  s.Monitors = int(QGuiApplication::screens().size());
  // A maximized or minimized main window reports its restored geometry, so the description shows
  // the size it would return to.
  s.MainBounds = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  s.MainState = StateOf(this);
  return s;
}

bool TfrmMain::RecoverySaveAll() {
  bool ok = true;
  QStringList copies;
  for (TfrmEditChild* c : EditChildren()) {
    // Unmodified editors are skipped, and a modified one that saves is done. Only a failed save
    // falls through, clears ok and writes a recovery copy.
    if (!c->Modified() || SaveEditChild(c, false)) continue;
    ok = false;
    const TEditDocument& doc = c->Document();
    const QString copy = WriteRecoveryCopy(doc.FileName(), doc.Untitled(), doc.RawText(),
                                           FCore.Settings.DefaultProjectLocation);
    // An empty path means no copy was written, so that file is left out of the list shown below.
    if (!copy.isEmpty()) copies << copy;
  }
  TProject& project = FCore.Project;
  if (project.Count() > 0) {
    if (project.NeverSaved) {
      // The dialog is called before ok is read, so it still opens when an editor has already
      // failed.
      ok = SaveProjectAsDialog() && ok;
    } else if (!WriteProjectFile(FCore, project, project.FileName, this)) {
      ShowError(ProjectSaveFailedMessage(project.FileName), this);
      ok = false;
    }
  }
  if (!copies.isEmpty())
    ShowInformation(
        QStringLiteral("Files that could not be saved were kept in recovery copies:\r") + copies.join(u'\r'),
        this);
  return ok;
}

void TfrmMain::RunRecoveryAction(TRecoveryAction action) {
  // Actions are refreshed first so that acnSaveAll's enabled state matches the current documents.
  // When it is disabled, no save is tried.
  UpdateActions();
  const bool canSave = acnSaveAll->isEnabled();
  switch (action) {
    case TRecoveryAction::SaveAndTerminate:
      ShowInformation(QStringLiteral("Going to save all files..."), this);
      if (canSave) {
        // If saving fails and the user declines to close, the method returns without starting the
        // timers and the IDE keeps running.
        if (RecoverySaveAll())
          ShowInformation(QStringLiteral("Save succeeded."), this);
        else if (AskConfirmation(QStringLiteral("Saving failed! Still close KVN?"),
                                 QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
          return;
        ShowResult(QStringLiteral("KVN is going down NOW."), this);
      } else {
        ShowResult(QStringLiteral("No files to save. KVN is going down NOW."), this);
      }
      StartForceClose();
      break;
    case TRecoveryAction::TerminateWithoutSaving:
      ShowResult(QStringLiteral("KVN is going down NOW."), this);
      StartForceClose();
      break;
    case TRecoveryAction::SaveAndDiscard:
      ShowInformation(QStringLiteral("Going to save all files..."), this);
      if (!canSave)
        ShowResult(QStringLiteral("No files to save."), this);
      else if (!RecoverySaveAll())
        ShowInformation(QStringLiteral("Save failed."), this);
      break;
    case TRecoveryAction::Discard:
      break;
  }
}

// Both timers start at the same moment, so the brute-force step comes about 4.8 s after the
// termination requests unless the process has ended by then.
void TfrmMain::StartForceClose() {
  tmrForceClose1->start();
  tmrForceClose2->start();
}

}  // namespace korvane
