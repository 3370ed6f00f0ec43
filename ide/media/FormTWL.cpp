/*
 * Runs the Tunewell playlist window. It has a toolbar of actions, a group showing the current file
 * with its position and length, and a table of entries whose hidden second column holds each
 * entry's full file name. The window is a view of a TTWLList it does not own: it registers with
 * SetView on creation, unregisters on close or destruction, and RefreshView either rebuilds the
 * table from the list or only re-syncs the selection and the now-playing fields. Every list
 * operation started from an action goes through Guarded, which reports EKVNException to the host
 * and then refreshes the actions' enabled states. While a track plays, a one-second clock updates
 * the position display and makes it blink while paused.
 */
#include "ide/media/FormTWL.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/media/MediaHost.h"

namespace korvane {

// The clock exists before RefreshView runs because RefreshView starts or stops it. SetView comes
// before the first rebuild so the table shows the list's state at once.
TfrmTWL::TfrmTWL(TTWLList& list, IMediaHost& host, QWidget* parent)
    : TKVNMDIForm(parent), FList(list), FHost(host) {
  setObjectName(QStringLiteral("frmTWL"));
  setWindowTitle(QStringLiteral("Tunewell (tm)"));
  CreateActions();
  CreateControls();
  tmrClock = new QTimer(this);
  tmrClock->setObjectName(QStringLiteral("tmrClock"));
  tmrClock->setInterval(1000);
  connect(tmrClock, &QTimer::timeout, this, &TfrmTWL::ClockTick);
  resize(440, 380);
  FList.SetView(this);
  RefreshView(true);
}

TfrmTWL::~TfrmTWL() {
  // The list's view is cleared only when it still points at this window, so a view set elsewhere
  // is left alone.
  if (FList.View() == this) FList.SetView(nullptr);
}

void TfrmTWL::closeEvent(QCloseEvent* event) {
  // The list goes on without a window from now on, also before this one is freed.
  if (FList.View() == this) FList.SetView(nullptr);
  // Stopping the clock here means no position updates run after the window has closed.
  tmrClock->stop();
  TKVNMDIForm::closeEvent(event);
}

QString TfrmTWL::ChildTitle() const {
  return QStringLiteral("TWL");
}

void TfrmTWL::CreateActions() {
  // Each action gets a standard style icon, a tooltip and a status tip, and an optional shortcut
  // that works only while focus is in this window or one of its children. Adding the action to the
  // window is what makes its shortcut active.
  auto action = [this](const char* name, const QString& caption, const QString& hint, QKeySequence key,
                       QStyle::StandardPixmap icon) {
    auto* a = new QAction(style()->standardIcon(icon), caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  actnFirst = action("actnFirst", QString(), QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Left),
                     QStyle::SP_MediaSkipBackward);
  actnPrevious = action("actnPrevious", QStringLiteral("P&revious"), QStringLiteral("Previous"),
                        QKeySequence(Qt::Key_V), QStyle::SP_MediaSeekBackward);
  actnNext = action("actnNext", QStringLiteral("&Next"), QStringLiteral("Next"), QKeySequence(Qt::Key_B),
                    QStyle::SP_MediaSeekForward);
  actnLast = action("actnLast", QStringLiteral("&Last"), QStringLiteral("Last"),
                    QKeySequence(Qt::CTRL | Qt::Key_Right), QStyle::SP_MediaSkipForward);
  actnPlay = action("actnPlay", QStringLiteral("&Play"), QStringLiteral("Play"), QKeySequence(Qt::Key_Z),
                    QStyle::SP_MediaPlay);
  actnStop = action("actnStop", QStringLiteral("&Stop"), QStringLiteral("Stop"), QKeySequence(Qt::Key_X),
                    QStyle::SP_MediaStop);
  actnPause = action("actnPause", QStringLiteral("Pa&use"), QStringLiteral("Pause"), QKeySequence(Qt::Key_C),
                     QStyle::SP_MediaPause);
  actnOpen = action("actnOpen", QStringLiteral("&Open"), QStringLiteral("Open"), QKeySequence(Qt::Key_Return),
                    QStyle::SP_DialogOpenButton);
  // Replaces the single Return shortcut with both Return and the keypad Enter key.
  actnOpen->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actnRemoveSelected = action("actnRemoveSelected", QStringLiteral("Remove Selected"),
                              QStringLiteral("Remove selected entry from playlist..."),
                              QKeySequence(Qt::Key_Delete), QStyle::SP_TrashIcon);

  connect(actnPlay, &QAction::triggered, this, &TfrmTWL::PlaySelected);
  connect(actnStop, &QAction::triggered, this, [this] { FList.Stop(); });
  // One action toggles the pause: it asks the list for the opposite of its current paused state.
  connect(actnPause, &QAction::triggered, this, [this] { FList.Pause(!FList.Paused()); });
  // Step takes the TTWLList member function that moves the current entry; see Step.
  connect(actnNext, &QAction::triggered, this, [this] { Step(&TTWLList::Next); });
  connect(actnPrevious, &QAction::triggered, this, [this] { Step(&TTWLList::Previous); });
  connect(actnFirst, &QAction::triggered, this, [this] { Step(&TTWLList::First); });
  connect(actnLast, &QAction::triggered, this, [this] { Step(&TTWLList::Last); });
  connect(actnOpen, &QAction::triggered, this, &TfrmTWL::OpenFiles);
  connect(actnRemoveSelected, &QAction::triggered, this, &TfrmTWL::RemoveSelected);
}

void TfrmTWL::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(4);

  tlbrTWL = new QToolBar(this);
  tlbrTWL->setObjectName(QStringLiteral("tlbrTWL"));
  tlbrTWL->setIconSize(QSize(16, 16));
  tlbrTWL->addActions({actnFirst, actnPrevious, actnNext, actnLast});
  tlbrTWL->addSeparator();
  tlbrTWL->addActions({actnPlay, actnStop, actnPause});
  tlbrTWL->addSeparator();
  tlbrTWL->addAction(actnOpen);
  tlbrTWL->addSeparator();
  tlbrTWL->addAction(actnRemoveSelected);
  layout->addWidget(tlbrTWL);

  grpCurrent = new QGroupBox(QStringLiteral("Currently Playing / Selected to play"), this);
  grpCurrent->setObjectName(QStringLiteral("grpCurrent"));
  auto* group = new QVBoxLayout(grpCurrent);
  // The fields are read-only and take focus only on a click, so Tab skips them but their text can
  // still be selected.
  auto readOnly = [this](const char* name) {
    auto* e = new QLineEdit(grpCurrent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
  };
  edtFile = readOnly("edtFile");
  group->addWidget(edtFile);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Position:"), grpCurrent));
  edtPosition = readOnly("edtPosition");
  edtLength = readOnly("edtLength");
  for (QLineEdit* e : {edtPosition, edtLength}) {
    // Each clock field is as wide as the text 000:00 in its own font, plus 12 pixels.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000:00")) + 12);
    e->setAlignment(Qt::AlignCenter);
  }
  row->addWidget(edtPosition);
  row->addWidget(new QLabel(QStringLiteral("/"), grpCurrent));
  row->addWidget(edtLength);
  prgrsPosition = new QProgressBar(grpCurrent);
  prgrsPosition->setObjectName(QStringLiteral("prgrsPosition"));
  prgrsPosition->setTextVisible(false);
  prgrsPosition->setRange(0, 100);
  prgrsPosition->setValue(0);
  row->addWidget(prgrsPosition, 1);
  group->addLayout(row);
  layout->addWidget(grpCurrent);

  // Column 0 shows each entry's caption. The hidden column 1 holds the file name that PlaySelected
  // and RemoveSelected read back.
  lstvwPlaylist = new QTableWidget(0, 2, this);
  lstvwPlaylist->setObjectName(QStringLiteral("lstvwPlaylist"));
  lstvwPlaylist->setHorizontalHeaderLabels({QStringLiteral("Playlist"), QStringLiteral("Directory")});
  lstvwPlaylist->setColumnHidden(1, true);
  lstvwPlaylist->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstvwPlaylist->horizontalHeader()->setSectionsClickable(false);
  lstvwPlaylist->verticalHeader()->hide();
  lstvwPlaylist->verticalHeader()->setDefaultSectionSize(lstvwPlaylist->fontMetrics().height() + 6);
  lstvwPlaylist->setShowGrid(true);
  lstvwPlaylist->setWordWrap(false);
  lstvwPlaylist->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvwPlaylist->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstvwPlaylist->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvwPlaylist->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(lstvwPlaylist, 1);

  pmnPlaylist = new QMenu(this);
  pmnPlaylist->setObjectName(QStringLiteral("pmnPlaylist"));
  pmnPlaylist->addAction(actnRemoveSelected);
  // UpdateActions runs first so Remove Selected is enabled to match the current selection. The
  // point is mapped from viewport coordinates to screen coordinates.
  connect(lstvwPlaylist, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateActions();
    pmnPlaylist->popup(lstvwPlaylist->viewport()->mapToGlobal(at));
  });
  connect(lstvwPlaylist, &QTableWidget::itemSelectionChanged, this, &TfrmTWL::UpdateActions);
  connect(lstvwPlaylist, &QTableWidget::cellDoubleClicked, this, [this] { PlaySelected(); });
}

// selectedRows gives one index for each fully selected row, in selection order; sorting returns
// them in ascending order.
QList<int> TfrmTWL::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : lstvwPlaylist->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Play needs exactly one selected row. With 3 entries and current 2, Next and Last are disabled
// and Previous and First enabled. With current -1, Next is enabled and Previous disabled.
void TfrmTWL::UpdateActions() {
  const int count = FList.Count();
  const int current = FList.Current();
  const bool playing = FList.Playing();
  const int selected = int(SelectedRows().size());
  actnPlay->setEnabled(count > 0 && selected == 1);
  actnStop->setEnabled(playing);
  actnPause->setEnabled(playing);
  actnNext->setEnabled(count > 0 && current < count - 1);
  actnLast->setEnabled(actnNext->isEnabled());
  actnPrevious->setEnabled(count > 0 && current > 0);
  actnFirst->setEnabled(actnPrevious->isEnabled());
  actnRemoveSelected->setEnabled(selected > 0);
}

// Only EKVNException is caught and reported. UpdateActions runs after a success or a reported
// failure, because the list may have changed either way.
template <class F>
void TfrmTWL::Guarded(F operation) {
  try {
    operation();
  } catch (const EKVNException& e) {
    FHost.ReportError(e);
  }
  UpdateActions();
}

void TfrmTWL::PlaySelected() {
  const QList<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  // Column 1 holds the full path that the list plays.
  const QString path = lstvwPlaylist->item(rows.first(), 1)->text();
  Guarded([&] { FList.Play(path); });
}

// The operation is told whether a track was playing before the move. If nothing plays afterwards,
// the list is asked for Refresh(false).
void TfrmTWL::Step(void (TTWLList::*operation)(bool)) {
  Guarded([&] {
    (FList.*operation)(FList.Playing());
    if (!FList.Playing()) FList.Refresh(false);
  });
}

void TfrmTWL::OpenFiles() {
  QFileDialog dialog(this, QStringLiteral("Open media file(s)..."), FHost.FileDialogFolder(),
                     QStringLiteral("MPEG Layer 3 Audio  (*.mp3);;All files (*.*)"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("mp3"));
  if (dialog.exec() != QDialog::Accepted) return;
  // FileDialogFolder is assigned through, so the folder chosen here becomes the starting folder of
  // the next dialog.
  FHost.FileDialogFolder() = dialog.directory().absolutePath();
  const QStringList files = dialog.selectedFiles();
  // A single file goes through Add; several go through AddSeveral.
  if (files.size() == 1)
    FList.Add(files.first());
  else
    FList.AddSeveral(files);
  UpdateActions();
}

void TfrmTWL::RemoveSelected() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  const QString question =
      rows.size() == 1 ? QStringLiteral("Are you sure you want to delete this entry?")
                       : QStringLiteral("Are you sure you want to delete these %1 entries?").arg(rows.size());
  // Any answer but Yes, including closing the prompt, leaves the list untouched.
  if (AskConfirmation(question, QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes) return;
  // The paths are taken first: removing rebuilds the list, and its selection with it.
  QStringList paths;
  for (int row : rows) paths << lstvwPlaylist->item(row, 1)->text();
  for (const QString& path : paths) FList.Remove(path);
  UpdateActions();
}

void TfrmTWL::RefreshView(bool rebuild) {
  if (rebuild) {
    // Setting the row count to zero drops the old items. An empty list disables the table and
    // paints it in the Button colour so it looks greyed.
    lstvwPlaylist->setRowCount(0);
    const bool any = FList.Count() > 0;
    QPalette p = lstvwPlaylist->palette();
    p.setColor(QPalette::Base, palette().color(any ? QPalette::Base : QPalette::Button));
    lstvwPlaylist->setPalette(p);
    lstvwPlaylist->setEnabled(any);
    lstvwPlaylist->setRowCount(FList.Count());
    for (int i = 0; i < FList.Count(); ++i) {
      const TMediaFile& f = FList.Files()[size_t(i)];
      lstvwPlaylist->setItem(i, 0, new QTableWidgetItem(MediaFileCaption(f)));
      lstvwPlaylist->setItem(i, 1, new QTableWidgetItem(f.FileName));
    }
  }
  // The selection follows the list's current index. NoUpdate moves the current cell without
  // changing the selection again.
  lstvwPlaylist->clearSelection();
  const int current = FList.Current();
  if (current >= 0 && current < lstvwPlaylist->rowCount()) {
    lstvwPlaylist->selectRow(current);
    lstvwPlaylist->setCurrentCell(current, 0, QItemSelectionModel::NoUpdate);
  }
  // When not paused, the blink is reset so a position hidden by the last blink shows again after
  // resuming.
  if (!FList.Paused()) SetPositionBlink(false);
  if (FList.Playing()) {
    // The clock is started only when it is stopped, because restarting a QTimer would push back
    // its next one-second tick on every refresh.
    if (!tmrClock->isActive()) tmrClock->start();
    const int index = FList.Current();
    // The current index is checked against the count before the file name is read; otherwise the
    // field is left empty.
    edtFile->setText(index >= 0 && index < FList.Count() ? FList.Files()[size_t(index)].FileName : QString());
    ShowPosition();
  } else {
    tmrClock->stop();
    edtFile->clear();
    edtPosition->clear();
    edtLength->clear();
    prgrsPosition->setValue(0);
  }
  UpdateActions();
}

void TfrmTWL::ShowPosition() {
  const int64_t length = FList.LengthMs();
  // The position is clamped to the length, and the bar's maximum is at least 1: a length of 0
  // gives the range 0 to 1 with value 0.
  const int64_t position = std::min(FList.PositionMs(), length);
  prgrsPosition->setMaximum(int(std::max<int64_t>(1, length)));
  prgrsPosition->setValue(int(position));
  edtPosition->setText(MediaClock(position));
  edtLength->setText(MediaClock(length));
}

void TfrmTWL::SetPositionBlink(bool off) {
  FBlinkOff = off;
  QPalette p = edtPosition->palette();
  // Blinking off paints the text in the Button colour instead of the Text colour.
  p.setColor(QPalette::Text, palette().color(off ? QPalette::Button : QPalette::Text));
  edtPosition->setPalette(p);
}

void TfrmTWL::ClockTick() {
  // While paused, each tick flips the blink, so the position shows for one second and hides for
  // the next.
  if (FList.Paused()) SetPositionBlink(!FBlinkOff);
  ShowPosition();
  UpdateActions();
}

}  // namespace korvane
