/*
 * Builds the project manager window over a TProject and a host interface: a grip strip, two rows
 * of command buttons, a file list backed by TProjectFilesModel, and a status bar. The commands are
 * QActions whose handlers change the project through its methods. The project's OnChanged callback
 * then calls RefreshProjectList, which refills the model, restores the selection and the scroll
 * position, and re-evaluates which actions are enabled. Opening, compiling, building and
 * remembering the dialog folder all go through the host. Each selection change records the first
 * selected row in FSelectedRow, so that a later refresh can select it again.
 */
#include "ide/projects/FormProjectManager.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ide/base/ActionTable.h"
#include "ide/base/KVNDialogs.h"
#include "ide/projects/FormChangePFile.h"
#include "ide/projects/Project.h"
#include "ide/projects/ProjectFilesModel.h"
#include "ide/projects/ProjectManagerHost.h"

namespace korvane {

TfrmProjectManager::TfrmProjectManager(TProject& project, IProjectManagerHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FProject(project), FHost(host) {
  setObjectName(QStringLiteral("frmProjectManager"));
  setWindowTitle(QStringLiteral("Project Manager"));
  // Closing deletes the window, which runs the destructor and unhooks the project's callback.
  setAttribute(Qt::WA_DeleteOnClose);
  FModel = new TProjectFilesModel(project, this);
  // The model must exist before CreateControls attaches it to the list, and the actions must exist
  // before the button rows that show them.
  CreateActions();
  CreateControls();
  resize(204, 330);
  // Centred over the parent widget's own geometry.
  if (parent) move(parent->geometry().center() - rect().center());
  // From now on every change of the project refreshes this window; select is the row to select, or
  // -1 to keep the current one.
  FProject.OnChanged = [this](int select) { RefreshProjectList(select); };
  RefreshProjectList();
}

TfrmProjectManager::~TfrmProjectManager() {
  // Unhooks the callback so the project never calls into a destroyed window.
  FProject.OnChanged = nullptr;
}

void TfrmProjectManager::CreateActions() {
  struct TDef {
    QAction** Target;
    const char* Name;
    const char* Caption;
    QKeySequence Key;
    const char* Hint;
    QStyle::StandardPixmap Icon;
  };
  // Each entry gives the member to fill, the object name, caption, key, hint and icon;
  // SP_CustomBase marks an action that has no icon.
  const TDef defs[] = {
      {&acnNew, "acnNew", "New", Qt::CTRL | Qt::Key_N, "Add new file|Add new file to project...",
       QStyle::SP_FileIcon},
      {&acnAddToProject, "acnAddToProject", "&Add", Qt::CTRL | Qt::Key_A,
       "Add to project|Add an external file to the project...", QStyle::SP_DialogOpenButton},
      {&acnRemove, "acnRemove", "Remove", Qt::CTRL | Qt::Key_Delete,
       "Remove from project|Remove selected file from the project...", QStyle::SP_TrashIcon},
      {&acnProperties, "acnProperties", "&Properties", Qt::CTRL | Qt::Key_Enter,
       "File Properties (Compile with build and Destination location)", QStyle::SP_FileDialogDetailedView},
      {&acnCompile, "acnCompile", "&Compile", Qt::CTRL | Qt::Key_F9,
       "Compile selected file|Compiles the selected file...", QStyle::SP_MediaPlay},
      {&acnBuildProject, "acnBuildProject", "&Build", Qt::Key_F9, "Build the project|Builds the project...",
       QStyle::SP_MediaSeekForward},
      {&acnMoveTop, "acnMoveTop", "Move to top", Qt::CTRL | Qt::SHIFT | Qt::Key_Up, "",
       QStyle::SP_CustomBase},
      {&acnMoveUp, "acnMoveUp", "Move up", Qt::CTRL | Qt::Key_Up, "", QStyle::SP_CustomBase},
      {&acnMoveDown, "acnMoveDown", "Move Down", Qt::CTRL | Qt::Key_Down, "", QStyle::SP_CustomBase},
      {&acnMoveBottom, "acnMoveBottom", "Move to bottom", Qt::CTRL | Qt::SHIFT | Qt::Key_Down, "",
       QStyle::SP_CustomBase},
  };
  for (const TDef& d : defs) {
    auto* a = new QAction(QString::fromUtf8(d.Caption), this);
    a->setObjectName(QString::fromUtf8(d.Name));
    // The keys work while the focus is in this window, docked or floating.
    QList<QKeySequence> keys{d.Key};
    // Ctrl+Enter matches only the keypad Enter key, so Return with the same modifiers is added as
    // a second shortcut.
    if (d.Key[0].key() == Qt::Key_Enter) keys << QKeySequence(d.Key[0].keyboardModifiers() | Qt::Key_Return);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const TSplitHint hint = SplitHint(QString::fromUtf8(d.Hint));
    // The hint's short part becomes the tooltip and its long part the status tip; when the short
    // part is empty, the caption serves as the tooltip.
    a->setToolTip(hint.Short.isEmpty() ? a->text() : hint.Short);
    a->setStatusTip(hint.Long);
    if (d.Icon != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(d.Icon));
    addAction(a);
    *d.Target = a;
  }
  connect(acnNew, &QAction::triggered, this, [this] { FHost.NewProjectDocument(); });
  connect(acnAddToProject, &QAction::triggered, this, &TfrmProjectManager::AddFiles);
  connect(acnRemove, &QAction::triggered, this, &TfrmProjectManager::RemoveSelected);
  connect(acnProperties, &QAction::triggered, this, &TfrmProjectManager::EditProperties);
  connect(acnCompile, &QAction::triggered, this, [this] {
    const int row = SingleSelectedRow();
    // The single selected row is used directly as an index into FProject.Files.
    if (row >= 0) FHost.CompileProjectFile(FProject.Files[size_t(row)].Source);
  });
  connect(acnBuildProject, &QAction::triggered, this, [this] { FHost.BuildProject(); });
  // One handler serves all four move actions, which it tells apart by the action passed in.
  for (QAction* move : {acnMoveTop, acnMoveUp, acnMoveDown, acnMoveBottom})
    connect(move, &QAction::triggered, this, [this, move] { MoveSelected(move); });
}

void TfrmProjectManager::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlGrip = new QFrame(this);
  pnlGrip->setObjectName(QStringLiteral("pnlGrip"));
  pnlGrip->setToolTip(QStringLiteral("Drag here to dock the project manager into a side of the main window"));
  pnlGrip->setCursor(Qt::SizeAllCursor);
  pnlGrip->setAutoFillBackground(true);
  pnlGrip->setBackgroundRole(QPalette::Mid);
  auto* gripLayout = new QHBoxLayout(pnlGrip);
  gripLayout->setContentsMargins(4, 1, 1, 1);
  auto* caption = new QLabel(windowTitle(), pnlGrip);
  QFont small = caption->font();
  small.setBold(true);
  caption->setFont(small);
  gripLayout->addWidget(caption, 1);
  btnClose = new QToolButton(pnlGrip);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setAutoRaise(true);
  btnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  btnClose->setToolTip(QStringLiteral("Close the project manager"));
  btnClose->setCursor(Qt::ArrowCursor);
  connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
  gripLayout->addWidget(btnClose);
  layout->addWidget(pnlGrip);

  // Large captioned buttons in two rows (the line breaks after "Remove"); rows of plain
  // buttons, so that none is hidden behind an overflow arrow in the narrow window.
  auto bar = [this, layout](const char* name, std::initializer_list<QAction*> actions) {
    auto* row = new QWidget(this);
    row->setObjectName(QString::fromUtf8(name));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(2, 2, 2, 2);
    rowLayout->setSpacing(1);
    for (QAction* a : actions) {
      // A null entry in the action list becomes a vertical separator line.
      if (!a) {
        auto* line = new QFrame(row);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        rowLayout->addWidget(line);
        continue;
      }
      auto* button = new QToolButton(row);
      button->setDefaultAction(a);
      button->setAutoRaise(true);
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button->setIconSize(QSize(24, 24));
      rowLayout->addWidget(button);
    }
    rowLayout->addStretch();
    layout->addWidget(row);
    return row;
  };
  tlbrTop = bar("tlbrTop", {acnNew, nullptr, acnAddToProject, acnRemove});
  tlbrBottom = bar("tlbrBottom", {acnProperties, nullptr, acnBuildProject, acnCompile});

  lstvwFiles = new QTreeView(this);
  lstvwFiles->setObjectName(QStringLiteral("lstvwFiles"));
  lstvwFiles->setModel(FModel);
  lstvwFiles->setRootIsDecorated(false);
  lstvwFiles->setUniformRowHeights(true);
  lstvwFiles->setItemsExpandable(false);
  lstvwFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows may be selected, but every command except New, Add and Build acts only when
  // exactly one row is.
  lstvwFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstvwFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvwFiles->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  lstvwFiles->header()->setStretchLastSection(false);
  lstvwFiles->header()->setSectionsMovable(false);
  // Fixed starting widths for the model's three columns.
  lstvwFiles->setColumnWidth(TProjectFilesModel::colFile, 125);
  lstvwFiles->setColumnWidth(TProjectFilesModel::colLocation, 151);
  lstvwFiles->setColumnWidth(TProjectFilesModel::colDestination, 150);
  lstvwFiles->setToolTip(QStringLiteral("Right mouse for pop-up"));
  lstvwFiles->setStatusTip(QStringLiteral("Click right mouse button to get a pop-up!"));
  lstvwFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(lstvwFiles, 1);

  pmnFiles = new QMenu(this);
  pmnFiles->setObjectName(QStringLiteral("pmnFiles"));
  pmnFiles->addActions({acnMoveTop, acnMoveUp, acnMoveDown, acnMoveBottom});
  // The menu of move commands pops up at the clicked point, mapped from viewport coordinates to
  // screen coordinates.
  connect(lstvwFiles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmnFiles->popup(lstvwFiles->viewport()->mapToGlobal(pos)); });
  connect(lstvwFiles, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    // Opens the file only when the double-clicked row is the only one selected.
    if (index.isValid() && SingleSelectedRow() == index.row()) OpenRow(index.row());
  });
  connect(lstvwFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // Noted while the rows still match the project: a change of the project comes before
    // the list hears of it.
    const QList<int> rows = SelectedRows();
    // The lowest selected row is kept, because SelectedRows sorts its result.
    FSelectedRow = rows.isEmpty() ? -1 : rows.first();
    UpdateActions();
  });

  stsbrManager = new QStatusBar(this);
  stsbrManager->setObjectName(QStringLiteral("stsbrManager"));
  stsbrManager->setSizeGripEnabled(false);
  layout->addWidget(stsbrManager);
}

bool TfrmProjectManager::event(QEvent* e) {
  // Floating, the window shows its hints in its own status bar; docked, they travel on to
  // the main window's.
  if (e->type() == QEvent::StatusTip && isWindow()) {
    // Shown here and consumed, so it does not travel further up.
    stsbrManager->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QWidget::event(e);
}

QList<int> TfrmProjectManager::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : lstvwFiles->selectionModel()->selectedRows()) rows << index.row();
  // Sorted ascending, whatever order the rows were selected in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TfrmProjectManager::SingleSelectedRow() const {
  const QModelIndexList rows = lstvwFiles->selectionModel()->selectedRows();
  // More or fewer than one selected row gives -1, which every single-row command treats as nothing
  // to do.
  return rows.size() == 1 ? rows.first().row() : -1;
}

void TfrmProjectManager::SelectRow(int row) {
  const QModelIndex index = FModel->index(row, 0);
  // Replaces any selection with this row and makes it current; the selection handler then records
  // the row in FSelectedRow.
  lstvwFiles->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfrmProjectManager::RefreshProjectList(int select) {
  // Read before the model is refilled, so the previous selection survives the refill.
  const int before = FSelectedRow;
  QScrollBar* scroll = lstvwFiles->verticalScrollBar();
  const int position = scroll->value();
  FModel->Refill();
  const int count = FProject.Count();
  int row = select >= 0 ? select : before;
  // A row beyond the new end falls back to the first row. Example: the last of five files (row 4)
  // is selected and removed, so count becomes 4 and row 0 is selected. With no selection and
  // select at -1, row stays -1 and nothing is selected.
  if (row >= count) row = 0;
  if (row >= 0 && row < count) SelectRow(row);
  // The scroll range follows the new rows at once, so the old position can be restored.
  lstvwFiles->doItemsLayout();
  scroll->setValue(position);
  // An empty project shows an empty list in the button face colour.
  lstvwFiles->setEnabled(count > 0);
  QPalette palette = lstvwFiles->palette();
  // QPalette() is the application default, so a project that gains files returns to the normal
  // base colour.
  palette.setColor(QPalette::Base,
                   count > 0 ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
  lstvwFiles->setPalette(palette);
  UpdateActions();
}

void TfrmProjectManager::UpdateActions() {
  const bool one = SingleSelectedRow() >= 0;
  // Commands on a single file are enabled only when exactly one row is selected.
  for (QAction* a : {acnRemove, acnProperties, acnCompile, acnMoveTop, acnMoveUp, acnMoveDown, acnMoveBottom})
    a->setEnabled(one);
  // Build depends on the project, not on the selection: it needs at least one file flagged for
  // building.
  acnBuildProject->setEnabled(std::any_of(FProject.Files.begin(), FProject.Files.end(),
                                          [](const TProjectFile& f) { return f.Build; }));
}

void TfrmProjectManager::MoveSelected(QAction* which) {
  const int row = SingleSelectedRow();
  const int last = FProject.Count() - 1;
  if (row < 0) return;
  int target = row;
  // Example with five files and row 3 selected: Top gives 0, Up 2, Down 4, Bottom 4. Up on row 0
  // gives 0, so nothing happens.
  if (which == acnMoveTop)
    target = 0;
  else if (which == acnMoveUp)
    target = std::max(row - 1, 0);
  else if (which == acnMoveDown)
    target = std::min(row + 1, last);
  else if (which == acnMoveBottom)
    target = last;
  // Exchanges the two entries and leaves the rows between them in place, so Top on row 3 of five
  // swaps rows 0 and 3. SwapProjectFiles calls back with the target row, so the refresh selects
  // the moved file.
  if (target != row) FProject.SwapProjectFiles(row, target);
}

void TfrmProjectManager::AddFiles() {
  QFileDialog dialog(this, QStringLiteral("Open assembler file(s)..."), FHost.FileDialogFolder(),
                     QStringLiteral("Assembler Files (*.asm);;Include Files (*.inc);;All files (*)"));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("asm"));
  if (dialog.exec() != QDialog::Accepted) return;
  // The chosen folder is stored through the host for the next file dialog.
  FHost.FileDialogFolder() = dialog.directory().absolutePath();
  for (const QString& path : dialog.selectedFiles()) {
    // A file already in the project is reported and skipped, and the rest of the selection is
    // still processed.
    if (FProject.FindProjectFile(path) >= 0) {
      ShowInformation(
          QStringLiteral("File ") + path + QStringLiteral(" is already included in this project!"), this);
      continue;
    }
    // The file is opened in an editor first; if the host cannot open it, it is not added.
    if (!FHost.OpenSourceFile(path)) continue;
    try {
      // Adding the first file names the project "Project n" and marks it as never saved.
      FProject.AddProjectFile(path);
    } catch (const EKVNException& e) {
      ShowError(e.Message(), this);
      // After the error is shown, the host closes its active child window and the loop moves on to
      // the next file.
      FHost.CloseActiveChild();
    }
  }
}

void TfrmProjectManager::RemoveSelected() {
  const int row = SingleSelectedRow();
  if (row < 0) return;
  // Taken before the confirmation, so the message and the removal both use this path.
  const QString source = FProject.Files[size_t(row)].Source;
  // Only Yes removes the file, after which the project refreshes the list through OnChanged.
  if (AskConfirmation(QStringLiteral("Remove '") + PathLocation(source) + PathFileName(source) +
                          QStringLiteral("' from the project?"),
                      QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes)
    FProject.RemoveProjectFile(source);
}

void TfrmProjectManager::EditProperties() {
  const int row = SingleSelectedRow();
  if (row < 0) return;
  // A copy, so the source used after the dialog stays the same whatever the project does
  // meanwhile.
  const TProjectFile file = FProject.Files[size_t(row)];
  // A floating manager steps aside while the dialog is open; a docked one stays.
  const bool floating = isWindow();
  // While floating, this window is hidden, so the dialog is owned by the parent instead; when
  // docked, this widget owns it.
  QWidget* owner = floating && parentWidget() ? parentWidget() : this;
  if (floating) hide();
  TfrmChangePFile dialog(file.Source, file.Destination, file.Build, owner);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (floating) show();
  // The old source is passed again as the new source, so only the destination and the build flag
  // change, and the refresh that follows keeps the selected row.
  if (accepted) FProject.ChangeProjectFile(file.Source, file.Source, dialog.Destination(), dialog.Build());
}

void TfrmProjectManager::OpenRow(int row) {
  // Rows outside the project's range are ignored.
  if (row < 0 || row >= FProject.Count()) return;
  const QString path = FProject.Files[size_t(row)].Source;
  // When the host can activate an editor for this path, nothing more is done.
  if (FHost.ActivateEditor(path)) return;
  // Otherwise an existing file is opened, and a missing one leads to the offer to remove it.
  if (QFileInfo(path).isFile()) {
    FHost.OpenSourceFile(path);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                  QStringLiteral("Project File ") + path + QStringLiteral(" not found! Remove from project?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  // Only Yes removes the entry; No and Cancel both leave the project unchanged.
  if (box.exec() == QMessageBox::Yes) FProject.RemoveProjectFile(path);
}

}  // namespace korvane
