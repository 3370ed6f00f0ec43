/*
 * Lists the entries of a files list by description and hands the chosen entry's resolved image
 * path and run name to the host. An empty or unreadable list path shows an explanatory label
 * instead, and every button but Cancel stays disabled. SelectedImage is the common step of Insert
 * and ShowDirectory: it maps the current row to an entry and resolves the disk name in the list's
 * folder. Search keeps its text in FSearch so that Again continues after the current row.
 */
#include "emulator/shell/FormFilesList.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "emulator/base/HostFiles.h"
#include "emulator/shell/UserDialogs.h"

namespace velmox {

TfrmFilesList::TfrmFilesList(const QString& listPath, IFilesListHost& host, IUserDialogs& dialogs,
                             QWidget* parent)
    : QDialog(parent), FHost(host), FDialogs(dialogs) {
  setObjectName("frmFilesList");
  setWindowTitle("Floppy menu");
  std::vector<uint8_t> bytes;
  // Reading is capped at kFilesListMaxSize; an empty path or a failed read leaves FEntries empty
  // and found false.
  const bool found = !listPath.isEmpty() && ReadFileBytes(listPath.toStdString(), kFilesListMaxSize, bytes);
  if (found) {
    FEntries = ParseFilesList(bytes);
    // Kept with a trailing '/' as the base for resolving disk names.
    FFolder = QFileInfo(listPath).absolutePath() + '/';
  }

  lstEntries = new QListWidget(this);
  for (const TFilesListEntry& e : FEntries)
    lstEntries->addItem(QString::fromLocal8Bit(e.Description.c_str()));
  // The first row is preselected so the default button acts at once.
  if (!FEntries.empty()) lstEntries->setCurrentRow(0);
  lblMissing = new QLabel(QString(kFilesListMissingText).replace("\r\n", "\n"), this);
  lblMissing->setTextFormat(Qt::PlainText);
  lblMissing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMissing->setVisible(!found);
  lstEntries->setVisible(found);

  auto button = [this](const char* text) { return new QPushButton(text, this); };
  btnAutostartA = button("Autostart in A:");
  btnInsertA = button("Insert into A:");
  btnInsertB = button("Insert into B:");
  btnSearch = button("Search");
  btnAgain = button("Again");
  btnCancel = button("Cancel");
  btnDirectory = button("Directory");
  // Cancel is left out here, so it stays enabled even with no entries.
  for (QPushButton* b : {btnAutostartA, btnInsertA, btnInsertB, btnSearch, btnAgain, btnDirectory})
    b->setEnabled(!FEntries.empty());
  btnAutostartA->setDefault(true);
  connect(btnAutostartA, &QPushButton::clicked, this,
          [this] { Insert(IFilesListHost::TAction::AutostartA); });
  connect(btnInsertA, &QPushButton::clicked, this, [this] { Insert(IFilesListHost::TAction::InsertA); });
  connect(btnInsertB, &QPushButton::clicked, this, [this] { Insert(IFilesListHost::TAction::InsertB); });
  connect(lstEntries, &QListWidget::itemActivated, this,
          [this] { Insert(IFilesListHost::TAction::AutostartA); });
  connect(btnSearch, &QPushButton::clicked, this, [this] { Search(false); });
  connect(btnAgain, &QPushButton::clicked, this, [this] { Search(true); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnDirectory, &QPushButton::clicked, this, &TfrmFilesList::ShowDirectory);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lstEntries, 0, 0, 8, 1);
  // List and label share one grid cell; the visibility set above shows only one of them.
  grid->addWidget(lblMissing, 0, 0, 8, 1);
  int row = 0;
  for (QPushButton* b : {btnAutostartA, btnInsertA, btnInsertB, btnSearch, btnAgain, btnDirectory, btnCancel})
    grid->addWidget(b, row++, 1);
  // Stretching the empty row 7 pushes the seven buttons in rows 0 to 6 to the top.
  grid->setRowStretch(7, 1);
  resize(560, 360);
}

QString TfrmFilesList::SelectedImage() {
  const int row = lstEntries->currentRow();
  // currentRow is -1 when nothing is selected.
  if (row < 0 || row >= int(FEntries.size())) return {};
  const TFilesListEntry& e = FEntries[size_t(row)];
  const std::string path = ResolveListedImage(FFolder.toStdString(), e.DskName);
  // The warning is shown here, so callers only test for an empty result.
  if (path.empty())
    FDialogs.Message(this, QMessageBox::Warning, "Velmox",
                     QString("%1 not found in %2").arg(QString::fromLocal8Bit(e.DskName.c_str()), FFolder));
  return QString::fromLocal8Bit(path.c_str());
}

void TfrmFilesList::Insert(IFilesListHost::TAction action) {
  const QString path = SelectedImage();
  if (path.isEmpty()) return;
  // The row is in range because SelectedImage returns a path only for a valid row.
  const TFilesListEntry& e = FEntries[size_t(lstEntries->currentRow())];
  // On false the dialog stays open; the host has already told the user why.
  if (FHost.InsertListed(path, QString::fromLocal8Bit(e.RunName.c_str()), action)) accept();
}

void TfrmFilesList::ShowDirectory() {
  const QString path = SelectedImage();
  if (path.isEmpty()) return;
  const QString name = QFileInfo(path).fileName();
  QString listing, error;
  if (!FHost.ListDirectory(path, &listing, &error)) {
    FDialogs.Message(this, QMessageBox::Warning, "Directory of " + name, error);
    return;
  }
  // Monospaced, so the columns line up as DIR prints them.
  FDialogs.Message(this, QMessageBox::Information, "Directory of " + name,
                   "<pre>" + listing.toHtmlEscaped() + "</pre>");
}

void TfrmFilesList::Search(bool again) {
  // Again with no earlier text asks like Search; cancelling or entering nothing keeps the old
  // FSearch.
  if (!again || FSearch.isEmpty()) {
    QString text = FSearch;
    if (!FDialogs.Ask(this, "Search for:", text) || text.isEmpty()) return;
    FSearch = text;
  }
  const int count = int(FEntries.size());
  // Wraps round: with 5 entries and row 3 current, Again checks rows 4, 0, 1, 2, 3, so the current
  // row comes last.
  const int from = again ? lstEntries->currentRow() + 1 : 0;
  for (int i = 0; i < count; ++i) {
    const int row = (from + i) % count;
    if (lstEntries->item(row)->text().contains(FSearch, Qt::CaseInsensitive)) {
      lstEntries->setCurrentRow(row);
      return;
    }
  }
  // Also reached with no entries, since the loop does not run then.
  FDialogs.Message(this, QMessageBox::Information, "Velmox", "Not found");
}

}  // namespace velmox
