// The main window's file side: editor windows opened, found, saved and closed, the project
// file commands, the editors' share of a compile, and the workspace a project file keeps.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/core/ChildWindows.h"
#include "ide/core/FormMain.h"
#include "ide/core/KVNCommandLine.h"
#include "ide/core/KVNCore.h"
#include "ide/core/MainActions.h"
#include "ide/editor/FormEditChild.h"
#include "ide/media/FormTWL.h"
#include "ide/media/MediaCommands.h"
#include "ide/search/FormSearchResults.h"

namespace korvane {

// --- files ---

void TfrmMain::OpenCommandLine(const QString& text, const QString& baseFolder) {
  // Each path the command-line parser hands back goes through OpenCommandLinePath, all with the
  // same base folder.
  korvane::OpenCommandLine(
      text, [this, &baseFolder](const QString& path) { OpenCommandLinePath(path, baseFolder); });
}

void TfrmMain::OpenCommandLinePath(const QString& path, const QString& baseFolder) {
  // A relative path is joined to the base folder only when that folder is given and exists;
  // otherwise it stays as given and is resolved against the process's working directory. For
  // example, "main.asm" with base "/work" becomes "/work/main.asm".
  QString full = path;
  if (QFileInfo(path).isRelative() && !baseFolder.isEmpty() && QFileInfo(baseFolder).isDir())
    full = QDir(baseFolder).filePath(path);
  const QFileInfo fi(full);
  // Anything that is not an existing file is dropped without a message.
  if (!fi.isFile()) return;
  // The suffix is upper-cased, so "demo.Cap" and "demo.cap" both count as projects. Suffixes other
  // than CAP and ASM are ignored.
  const QString ext = fi.suffix().toUpper();
  if (ext == QLatin1String("CAP")) {
    // The project is opened through the OnOpenProject callback; if that is unset, nothing happens.
    if (OnOpenProject) OnOpenProject(fi.absoluteFilePath());
  } else if (ext == QLatin1String("ASM")) {
    OpenFile(fi.absoluteFilePath());
  }
}

// Every child window of any kind enters the MDI area here. WA_DeleteOnClose makes closing the
// sub-window destroy it together with its widget. Only editors get their signals wired, and every
// new window becomes the active one.
QMdiSubWindow* TfrmMain::AddChild(QWidget* child) {
  QMdiSubWindow* sub = mdiArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(child->size());
  if (auto* editor = qobject_cast<TfrmEditChild*>(child)) ConnectEditor(editor);
  sub->show();
  mdiArea->setActiveSubWindow(sub);
  ScheduleUpdate();
  return sub;
}

void TfrmMain::ShowSearchResults(TfrmSearchResults* window) {
  // An existing results window is brought back into view instead of being added a second time.
  QMdiSubWindow* sub = SubWindowOf(window);
  if (!sub) {
    // A new list goes along the bottom of what is in view, under the sources.
    sub = AddChild(window);
    const QRect view = mdiArea->viewport()->rect();
    // The window spans the full viewport width and sits at its bottom. With a 600-pixel-high view
    // and a 150-pixel window, y is 450. A window taller than the view is placed at y 0 rather than
    // above the top.
    sub->setGeometry(0, std::max(0, view.height() - sub->height()), view.width(), sub->height());
    return;
  }
  if (sub->isMinimized()) sub->showNormal();
  mdiArea->setActiveSubWindow(sub);
}

QMdiSubWindow* TfrmMain::SubWindowOf(QWidget* child) const {
  // This is a linear search. It returns nullptr for a widget that is not hosted in the area, which
  // callers use to tell whether a window is shown.
  for (QMdiSubWindow* sub : mdiArea->subWindowList())
    if (sub->widget() == child) return sub;
  return nullptr;
}

void TfrmMain::ConnectEditor(TfrmEditChild* editor) {
  // The editor's pop-up menu shows these frame commands.
  editor->SetFrameActions({Action("acnWindowArrangeToFit"), acnSave, acnCompileFile, Action("acnReturn")});
  connect(editor, &TfrmEditChild::PositionChanged, this, [this, editor](const QString& text) {
    // Position reports from editors in the background are ignored, so the status text always
    // belongs to the active editor.
    if (ActiveEditChild() != editor) return;
    ShowPositionText(text);
    ScheduleUpdate();  // a label jump sets the position to return to
  });
  // The editor control does not report its own text changes (for speed): these do.
  connect(editor, &TfrmEditChild::TextChanged, this, &TfrmMain::ScheduleUpdate);
  connect(editor, &TfrmEditChild::ActionsChanged, this, &TfrmMain::ScheduleUpdate);
  connect(editor, &TfrmEditChild::OverwriteChanged, this, &TfrmMain::ScheduleUpdate);
}

TfrmEditChild* TfrmMain::OpenFile(const QString& path) {
  // One message is used both for a missing file and for one that fails to load.
  const QString notFound = QStringLiteral("File not found!\r(") + path + u')';
  // The path is checked before any window is created, so a missing file yields no window at all.
  if (!QFileInfo(path).isFile()) {
    ShowError(notFound, this);
    return nullptr;
  }
  auto* child = new TfrmEditChild(FCore.EditorContext(this));
  child->SetFileName(path);
  // The path goes into the recent list even when loading then fails.
  NoteRecent(FCore.RecentFiles, path);
  if (child->LoadFromFile(path)) {
    child->Document().SetUntitled(false);
  } else {
    ShowError(notFound, this);
    child->InsertDefaultHeader();
    child->Document().SetUntitled(true);
  }
  // Loaded text and the inserted header do not count as user changes.
  child->SetModified(false);
  AddChild(child);
  return child;
}

TfrmEditChild* TfrmMain::FindEditor(const QString& path) const {
  // Names are compared case-insensitively but as plain strings, with no path normalisation. The
  // first match in creation order wins.
  for (TfrmEditChild* c : EditChildren())
    if (c->Document().FileName().compare(path, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

bool TfrmMain::SaveEditor(TfrmEditChild* editor) {
  // This is a plain save: a name is asked for only when the document is untitled.
  return SaveEditChild(editor, false);
}

void TfrmMain::EditorClosed(TfrmEditChild* editor) {
  // A window never saved (or whose file went away) leaves no entry behind in the project.
  TProject& project = FCore.Project;
  const QString& fileName = editor->Document().FileName();
  // The entry is removed only when the project has entries and no file by that name exists on
  // disk.
  if (project.Count() > 0 && !QFileInfo(fileName).isFile()) project.RemoveProjectFile(fileName);
}

TfrmEditChild* TfrmMain::ActivateOrOpenFile(const QString& path) {
  TfrmEditChild* c = FindEditor(path);
  // A path with no open editor goes through OpenFile, with its not-found message and recent entry.
  if (!c) return OpenFile(path);
  if (QMdiSubWindow* sub = SubWindowOf(c)) {
    if (sub->isMinimized()) sub->showNormal();
    mdiArea->setActiveSubWindow(sub);
    sub->raise();
  }
  c->FocusEditor();
  return c;
}

TfrmEditChild* TfrmMain::NewDocument() {
  // The number counts every sub-window, not only editors. With a search list and one editor open,
  // the new name is "Untitled 3".
  const QString name = QStringLiteral("Untitled %1").arg(mdiArea->subWindowList().size() + 1);
  auto* child = new TfrmEditChild(FCore.EditorContext(this));
  child->SetFileName(name);
  NoteRecent(FCore.RecentFiles, name);
  child->Document().SetUntitled(true);
  child->InsertDefaultHeader();
  AddChild(child);
  return child;
}

// When forced is true the name is always asked for (save as); otherwise it is asked for only for
// untitled documents.
bool TfrmMain::SaveEditChild(TfrmEditChild* child, bool forced) {
  if (!child) return false;
  if (forced || child->Document().Untitled()) {
    const QString proposed = ProposedSaveName(child->Document().FileName(), child->windowTitle(),
                                              FCore.Settings.DefaultProjectLocation);
    QFileDialog dialog(this,
                       QStringLiteral("Save ") + child->Document().FileName() + QStringLiteral(" as..."));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Assembler Files (*.asm)"), QStringLiteral("Include Files (*.inc)"),
                           QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("asm"));
    const QFileInfo proposal(proposed);
    // The dialog starts in the proposal's folder only if that folder exists; otherwise it keeps
    // its own start folder.
    if (proposal.absoluteDir().exists()) dialog.setDirectory(proposal.absolutePath());
    dialog.selectFile(proposal.fileName());
    dialog.setProperty("proposedFile", proposed);
    // Cancelling returns false and leaves the name, project and recent list untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().first();
    // A project entry follows its window to the new name (with a destination that follows
    // the name when it was the default one); otherwise a build would look for a source
    // that does not exist ("Untitled 1"). Done here, so SetFileName finds nothing left to
    // rename. A name another entry already uses is refused: the list would hold it twice.
    TProject& project = FCore.Project;
    const int entry = project.FindProjectFile(child->Document().FileName());
    if (entry >= 0) {
      // A copy is taken because ChangeProjectFile rewrites the Files entry it is read from.
      const TProjectFile old = project.Files[size_t(entry)];
      const QString destination =
          old.Destination == DefaultDestination(old.Source) ? DefaultDestination(chosen) : old.Destination;
      try {
        project.ChangeProjectFile(old.Source, chosen, destination, old.Build);
      } catch (const TProjectException& e) {
        ShowError(e.Message(), this);
        // A refused rename ends the save before the recent list or the window's name change.
        return false;
      }
    }
    QStringList& recent = FCore.RecentFiles;
    for (int i = 0; i < recent.size(); ++i)
      if (recent[i].compare(child->Document().FileName(), Qt::CaseInsensitive) == 0) recent.removeAt(i--);
    NoteRecent(recent, chosen);
    child->SetFileName(chosen);
  }
  // This writes to the current name, which is the newly chosen one after a save-as.
  if (!child->SaveToFile(child->Document().FileName())) {
    ShowError(QStringLiteral("Unable to save file '") + child->Document().FileName() + QStringLiteral("'..."),
              this);
    return false;
  }
  // The untitled flag is cleared, and listeners are told, only after the write succeeded.
  child->Document().SetUntitled(false);
  FCore.Notifier.Notify(kvnFileSaved, {child->Document().FileName()});
  ScheduleUpdate();
  return true;
}

bool TfrmMain::SaveAll() {
  // With no sub-windows open, this reports success without saving the project.
  if (mdiArea->subWindowList().isEmpty()) return true;
  for (TfrmEditChild* c : EditChildren())
    if (c->Modified() && !SaveEditChild(c, false)) return false;
  TProject& project = FCore.Project;
  if (project.Count() == 0) return true;
  // A project that was never written needs a name first, so the save-as dialog takes over and its
  // answer is the result.
  if (project.NeverSaved) return SaveProjectAsDialog();
  if (!WriteProjectFile(FCore, project, project.FileName, this)) {
    ShowError(ProjectSaveFailedMessage(project.FileName), this);
    return false;
  }
  return true;
}

bool TfrmMain::CloseAllOpenFiles() {
  const QList<TfrmEditChild*> children = EditChildren();
  bool anyModified = false;
  // The question is asked only when at least one editor holds changes.
  for (TfrmEditChild* c : children) anyModified |= c->Modified();
  bool closeModified = false;
  if (anyModified) {
    const auto answer = AskConfirmation(QStringLiteral("Save changes?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    // Cancel, or declining the second warning below, closes nothing.
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::No) {
      if (AskConfirmation(
              QStringLiteral("You are about to close all files WITHOUT saving *ANY* changes! Are you sure?"),
              QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
      closeModified = true;
    } else if (!SaveAll()) {
      return false;
    }
  }
  // The list is fetched afresh after saving, in creation order.
  for (TfrmEditChild* c : EditChildren()) {
    // Modified editors stay open unless the user confirmed discarding. After a successful SaveAll,
    // editors that were saved are no longer modified and close.
    if (c->Modified() && !closeModified) continue;
    // This keeps each window from asking its own save question again.
    c->SetSkipCloseQuery(true);
    if (QMdiSubWindow* sub = SubWindowOf(c))
      sub->close();
    else
      c->close();
  }
  ScheduleUpdate();
  return true;
}

QList<TfrmEditChild*> TfrmMain::EditChildren() const {
  QList<TfrmEditChild*> list;
  // Creation order; non-editor windows such as search lists are left out.
  for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = qobject_cast<TfrmEditChild*>(sub->widget())) list.append(c);
  return list;
}

TfrmEditChild* TfrmMain::ActiveEditChild() const {
  // The current child, also while the frame itself is not the active window. Until the
  // frame takes input its children cannot be activated: the top one counts then.
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  // The top window is taken only when no window is current and the frame is disabled. The last
  // entry in StackingOrder is the topmost.
  if (!sub && !isEnabled() && !mdiArea->subWindowList().isEmpty())
    sub = mdiArea->subWindowList(QMdiArea::StackingOrder).last();
  // This returns nullptr when the chosen window is not an editor.
  return sub ? qobject_cast<TfrmEditChild*>(sub->widget()) : nullptr;
}

void TfrmMain::OpenDialog() {
  QFileDialog dialog(
      this, QStringLiteral("Open assembler file(s)..."), FDialogFolder,
      QStringLiteral("Supported types (*.asm *.cap *.inc);;Assembler Files (*.asm);;Korvane Project "
                     "Files (*.cap);;Include Files (*.inc);;All files (*)"));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("asm"));
  // A cancelled dialog leaves FDialogFolder unchanged.
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  // Later dialogs open where this one ended.
  FDialogFolder = dialog.directory().absolutePath();
  // Only a lone .cap selection opens as a project. In a multiple selection every file, .cap
  // included, opens in an editor.
  if (files.size() == 1 &&
      QFileInfo(files.first()).suffix().compare(QLatin1String("cap"), Qt::CaseInsensitive) == 0) {
    if (OnOpenProject) OnOpenProject(files.first());
    return;
  }
  for (const QString& f : files) OpenFile(f);
}

void TfrmMain::BuildReopenMenu(QMenu* menu) {
  // The previous build's actions are deleted, which also takes them out of the menu, before the
  // new ones are made.
  qDeleteAll(FReopenItems);
  FReopenItems.clear();
  for (const TReopenItem& item :
       ReopenItems(FCore.RecentProjects, FCore.RecentFiles, FCore.Settings.MaxReopenFiles)) {
    auto* a = new QAction(LiteralCaption(item.Caption), menu);
    switch (item.Kind) {
      case TReopenItem::Separator:
        a->setSeparator(true);
        break;
      case TReopenItem::NoProjects:
      case TReopenItem::NoFiles:
        a->setEnabled(false);
        break;
      case TReopenItem::Project:
        // The path is captured by value, so the action keeps its target even if the recent lists
        // change afterwards.
        connect(a, &QAction::triggered, this, [this, path = item.Path] {
          if (OnOpenProject) OnOpenProject(path);
        });
        break;
      case TReopenItem::File:
        connect(a, &QAction::triggered, this, [this, path = item.Path] { ActivateOrOpenFile(path); });
        break;
      case TReopenItem::More:
        a->setObjectName(QStringLiteral("mntmMore"));
        connect(a, &QAction::triggered, this, &TfrmMain::ShowRecentOverview);
        break;
    }
    menu->addAction(a);
    FReopenItems.append(a);
  }
}

// --- projects ---

bool TfrmMain::OpenProjectFile(const QString& chosen) {
  QString path = chosen;
  // An empty path means the user is asked to pick a project.
  if (path.isEmpty()) {
    QFileDialog dialog(this, QStringLiteral("Open project..."), FProjectDialogFolder,
                       QStringLiteral("Korvane Project Files (*.cap);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgOpenProject"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("cap"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first();
    // The folder is remembered only when a project was chosen.
    FProjectDialogFolder = dialog.directory().absolutePath();
  }
  QString error;
  const TOpenProjectResult result = OpenProject(FCore, FCore.Project, path, *this, &error);
  // Only a Failed result shows an error. Any other result that is not Opened returns false without
  // a message.
  if (result == TOpenProjectResult::Failed) ShowError(error, this);
  // Tab visibility is reapplied only when a project actually opened.
  if (result == TOpenProjectResult::Opened) ChildWindows->ApplyTabVisibility();
  ScheduleUpdate();
  return result == TOpenProjectResult::Opened;
}

bool TfrmMain::SaveProjectAsDialog() {
  TProject& project = FCore.Project;
  // An empty project has nothing to save, so no dialog is shown.
  if (project.Count() == 0) return false;
  const QString proposed = SaveProjectAsInitialName(project, FCore.Settings.DefaultProjectLocation);
  QFileDialog dialog(this, QStringLiteral("Save project as..."));
  dialog.setObjectName(QStringLiteral("dlgSaveProject"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Korvane Project Files (*.cap)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("cap"));
  const QFileInfo proposal(proposed);
  // This uses the same existing-folder rule as the editor save dialog.
  if (proposal.absoluteDir().exists()) dialog.setDirectory(proposal.absolutePath());
  dialog.selectFile(proposal.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // The method returns true once a name is accepted.
  SaveProjectAs(FCore, project, dialog.selectedFiles().first(), this);
  ScheduleUpdate();
  return true;
}

// --- the compiler output in the editors ---

void TfrmMain::HideErrorPanes() {
  // Every editor's pane is hidden, not only those for the file being compiled.
  for (TfrmEditChild* c : EditChildren()) c->HideErrorPane();
}

// The third argument is unused. Every editor whose name matches the source case-insensitively is
// updated.
void TfrmMain::FileCompiled(const QString& source, const QString& listingPath, bool) {
  for (TfrmEditChild* c : EditChildren())
    if (c->Document().FileName().compare(source, Qt::CaseInsensitive) == 0) {
      // Opens the pane by itself when the file had errors.
      c->RefreshErrorPane();
      // The listing path is stored on the document after its error pane is refreshed.
      c->Document().SetListingPath(listingPath);
    }
}

void TfrmMain::ReloadListFileViewers(const QString& listingPath) {
  // These four wrappers build a fresh view context on each call and hand it to the free functions.
  korvane::ReloadListFileViewers(BuildViewContext(), listingPath);
}
void TfrmMain::ShowListFile(const QString& listingPath) {
  korvane::ShowListFile(BuildViewContext(), listingPath);
}
void TfrmMain::RefreshErrorList() {
  korvane::RefreshErrorList(BuildViewContext());
}
void TfrmMain::RefreshLastOutput() {
  korvane::RefreshLastOutput(BuildViewContext());
}

// --- child windows of every kind ---

void TfrmMain::AddChildWindow(QWidget* child) {
  // AddChild has already placed, shown and activated the window; only its position may change
  // here.
  QMdiSubWindow* sub = AddChild(child);
  // A window the area's placement pushed partly out of sight starts cascaded instead.
  const QRect area = mdiArea->viewport()->rect();
  if (!area.contains(sub->geometry())) {
    // The offset steps 24 pixels per window and wraps after 8. With 3 windows, step is
    // 24*(2%8)=48; the ninth window gets step 0 again.
    const int step = 24 * ((mdiArea->subWindowList().size() - 1) % 8);
    sub->setGeometry(
        QRect(QPoint(step, step),
              sub->size().boundedTo(area.size() - QSize(step, step)).expandedTo(QSize(160, 80))));
  }
  child->setFocus();
}

void TfrmMain::ShowChildWindow(QWidget* child) {
  QMdiSubWindow* sub = SubWindowOf(child);
  // A widget not hosted in the area is ignored.
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  mdiArea->setActiveSubWindow(sub);
  sub->raise();
  child->setFocus();
}

QList<QWidget*> TfrmMain::ChildWidgets() const {
  QList<QWidget*> list;
  for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
    if (sub->widget()) list.append(sub->widget());
  return list;
}

bool TfrmMain::CloseOtherChildren() {
  for (QMdiSubWindow* sub : mdiArea->subWindowList())
    if (!qobject_cast<TfrmEditChild*>(sub->widget()) && !sub->close()) return false;
  return true;
}

// --- workspace of project files ---

TPlaylistState TfrmMain::PlaylistState() const {
  const TTWLList& list = FCore.Playlist;
  // This is a snapshot of the playlist's current index, playing flag and file names.
  return {list.Current(), list.Playing(), list.FileNames()};
}
std::optional<QRect> TfrmMain::MediaPlayerBounds() const {
  QMdiSubWindow* sub = SubWindowOf(dynamic_cast<TfrmTWL*>(FCore.Playlist.View()));
  // If there is no player window in the area, nullopt is returned.
  if (!sub) return std::nullopt;
  return sub->geometry();
}

QList<TEditorWindowPlacement> TfrmMain::EditorWindows() const {
  QList<TEditorWindowPlacement> list;
  const QList<QMdiSubWindow*> order = mdiArea->subWindowList(QMdiArea::StackingOrder);
  // Walking StackingOrder backwards lists the topmost editor first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* c = qobject_cast<TfrmEditChild*>((*it)->widget());
    if (!c) continue;
    // The editor counts its selection (line breaks as two characters); the frame knows
    // the window's state and bounds.
    TEditorWindowPlacement p = c->Placement();
    // The codes are 0 for normal, 1 for minimized and 2 for maximized, the same values
    // ApplyEditorWindowStates reads back.
    p.WindowState = (*it)->isMinimized() ? 1 : (*it)->isMaximized() ? 2 : 0;
    p.NormalBounds =
        p.WindowState == 0 || !c->NormalBounds().isValid() ? (*it)->geometry() : c->NormalBounds();
    list.append(p);
  }
  return list;
}

bool TfrmMain::CloseAllFiles() {
  return CloseAllOpenFiles();
}

void TfrmMain::SetPlaylistIndex(int index) {
  FCore.Playlist.SetCurrent(index);
}
void TfrmMain::AddPlaylistTrack(const QString& path) {
  FCore.Playlist.Add(path);
}
void TfrmMain::ShowMediaPlayer(const QRect& bounds) {
  // The geometry is applied only if the window shown is found among the sub-windows.
  if (QMdiSubWindow* sub = SubWindowOf(ShowTWLWindow(MediaContext()))) sub->setGeometry(bounds);
}
void TfrmMain::StartPlaying() {
  FCore.Playlist.PlayCurrent();
}

// Unlike OpenFile, this shows no error and adds no recent entry; a missing file gives an untitled
// window with the default header.
void TfrmMain::OpenEditorWindow(const TEditorWindowPlacement& placement) {
  auto* child = new TfrmEditChild(FCore.EditorContext(this));
  child->SetFileName(placement.FileName);
  if (QFileInfo(placement.FileName).isFile() && child->LoadFromFile(placement.FileName)) {
    child->Document().SetUntitled(false);
  } else {
    child->InsertDefaultHeader();
    child->Document().SetUntitled(true);
  }
  child->SetModified(false);
  QMdiSubWindow* sub = AddChild(child);
  if (placement.NormalBounds.isValid()) sub->setGeometry(placement.NormalBounds);
  // The editor records its normal bounds here, so EditorWindows has them even if the window is
  // then minimized or maximized.
  child->SetNormalBounds(sub->geometry());
  child->ApplySelection(placement.SelStart, placement.SelLength);
  // The window state is only queued; ApplyEditorWindowStates applies it later.
  FPendingStates.append({child, placement.WindowState});
}

void TfrmMain::ApplyEditorWindowStates() {
  // The queue is copied and cleared first, so entries added while events are processed wait for
  // the next call instead of changing this loop.
  const auto pending = FPendingStates;
  FPendingStates.clear();
  for (const auto& [child, state] : pending) {
    // Pending events are handled before each lookup. A window closed meanwhile is no longer found
    // and is skipped.
    QApplication::processEvents();
    QMdiSubWindow* sub = SubWindowOf(child);
    if (!sub) continue;
    // State 0 leaves the window normal; any value other than 1 or 2 does the same.
    if (state == 1)
      sub->showMinimized();
    else if (state == 2)
      sub->showMaximized();
    // The window is painted at once, before the next window's state is applied.
    sub->repaint();
    QApplication::processEvents();
  }
}

}  // namespace korvane
