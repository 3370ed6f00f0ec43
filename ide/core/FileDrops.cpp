/*
 * Makes the frame, and each editor's text viewport, accept drags that carry local file URLs. On a
 * drop the paths are handed to DropFiles in a queued call; DropFiles confirms drops of more than
 * ten files, then opens each path as a project or as a file. Editors are hooked lazily, when each
 * first becomes the active child, and a property marks those already hooked.
 */
#include "ide/core/FileDrops.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <exception>

#include "ide/base/KVNDialogs.h"
#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"
#include "ide/editor/FormEditChild.h"

namespace korvane {

namespace {
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  // Null data or data without URLs gives an empty list; URLs that are not local files are skipped.
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}
}  // namespace

bool DropFiles(TfrmMain* frame, const QStringList& paths) {
  // Exactly ten files open without a question; a declined question opens none of them and returns
  // false.
  if (paths.size() > 10 &&
      AskConfirmation(QStringLiteral("Are you sure you want to drop %1 files?!?!").arg(paths.size()),
                      QMessageBox::Yes | QMessageBox::No, frame) != QMessageBox::Yes)
    return false;
  // Paths are taken whole: a long path must not open a different, shortened one.
  for (const QString& path : paths) {
    // Each path has its own try, so a failing file does not stop the rest of the drop.
    try {
      // The suffix is trimmed and compared without case, so "GAME.CAP" opens as a project.
      if (QFileInfo(path).suffix().trimmed().compare(QLatin1String("cap"), Qt::CaseInsensitive) == 0) {
        if (frame->OnOpenProject)
          frame->OnOpenProject(path);
        else
          frame->Core().EventLog.WriteLog(QStringLiteral("Projects cannot be opened by this build: ") + path);
      } else {
        // A missing file is reported by the frame ("File not found!").
        frame->OpenFile(path);
      }
    } catch (const std::exception&) {
      ShowError(QStringLiteral("Error trying to open file '") + path + QStringLiteral("'..."), frame);
    }
  }
  return true;
}

TFileDrops::TFileDrops(TfrmMain* frame) : QObject(frame), FFrame(frame) {
  setObjectName(QStringLiteral("FileDrops"));
  frame->setAcceptDrops(true);
  frame->installEventFilter(this);
  // Files dropped on an editor open as files too; the editor keeps its text drags.
  connect(frame->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    auto* editor = sub ? qobject_cast<TfrmEditChild*>(sub->widget()) : nullptr;
    // The property marks an editor whose viewport is already watched, so it is hooked only once.
    if (!editor || editor->property("KVNFileDrops").toBool()) return;
    editor->setProperty("KVNFileDrops", true);
    editor->TextViewport()->installEventFilter(this);
  });
}

bool TFileDrops::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDropEvent*>(event);
      // Declining a drag without local files leaves it to the watched widget, so an editor's own
      // text drags still work.
      if (LocalFiles(e->mimeData()).isEmpty()) return false;
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      const QStringList paths = LocalFiles(e->mimeData());
      if (paths.isEmpty()) return false;
      e->setDropAction(Qt::CopyAction);
      e->accept();
      // The desktop's drag ends before any question is asked.
      QMetaObject::invokeMethod(
          FFrame, [frame = FFrame, paths] { DropFiles(frame, paths); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace korvane
