/*
 * A help window with a list of fixed pages beside a text browser that loads them from the given
 * folder. Choosing a list item shows its page. ShowPage can also be called directly; it then
 * selects the matching list row with signals blocked, so that selection does not call ShowPage
 * again. A missing file is reported through FError instead.
 */
#include "emulator/shell/FormHelp.h"

#include <QFileInfo>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>

namespace velmox {

namespace {
struct TPage {
  const char* File;
  const char* Title;
};
const TPage kPages[] = {
    {"index.html", "Using VELMOX"},
    {"hardware.html", "The emulated MSX"},
    {"z80.html", "Z80 specs"},
    {"formats.html", "Data formats"},
};
}  // namespace

TfrmHelp::TfrmHelp(const QString& folder, QWidget* parent) : QMainWindow(parent), FFolder(folder) {
  setObjectName("frmHelp");
  setWindowTitle("Velmox Help");
  setWindowFlag(Qt::Window);
  auto* split = new QSplitter(this);
  lstContents = new QListWidget(split);
  for (const TPage& p : kPages) {
    auto* item = new QListWidgetItem(p.Title, lstContents);
    // The file name is stored in UserRole so an item maps back to its page.
    item->setData(Qt::UserRole, QString(p.File));
  }
  brwsrPage = new QTextBrowser(split);
  // Relative links inside the pages resolve in the help folder.
  brwsrPage->setSearchPaths({folder});
  brwsrPage->setOpenExternalLinks(true);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);
  connect(lstContents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // item is null when there is no current item.
    if (item) ShowPage(item->data(Qt::UserRole).toString());
  });
  resize(820, 600);
}

bool TfrmHelp::ShowPage(const QString& page) {
  const QString path = FFolder + page;
  if (!QFileInfo(path).isFile()) {
    // FError is not cleared on success, so ErrorText only means something after a false return.
    FError = "The help page " + path + " is missing; the help is installed with the program in velmox-help/.";
    return false;
  }
  // Setting the page already shown is skipped, so it is not reloaded.
  if (brwsrPage->source() != QUrl::fromLocalFile(path)) brwsrPage->setSource(QUrl::fromLocalFile(path));
  for (int i = 0; i < lstContents->count(); ++i)
    if (lstContents->item(i)->data(Qt::UserRole).toString() == page) {
      const QSignalBlocker block(lstContents);
      lstContents->setCurrentRow(i);
    }
  return true;
}

}  // namespace velmox
