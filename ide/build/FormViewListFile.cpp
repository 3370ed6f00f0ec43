/*
 * A read-only viewer of a listing file: the constructor sets up a bare monospace Scintilla editor,
 * and Reload, which the caller must run to fill it, reads the file and shows either its text or a
 * line saying it could not be read. Printing and the child title both come from the stored path
 * and the text as shown.
 */
#include "ide/build/FormViewListFile.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include "ide/base/KVNTextFile.h"

namespace korvane {

namespace {
// Listings are text; anything this large is no listing of ours.
constexpr qint64 kMaxListingSize = qint64(256) * 1024 * 1024;
}  // namespace

// Scintilla margins 0 to 4 are set to zero width, leaving no line numbers or symbol column;
// nothing is read until Reload.
TfrmViewListFile::TfrmViewListFile(const QString& path, QWidget* parent) : TKVNMDIForm(parent), FPath(path) {
  setObjectName(QStringLiteral("frmViewListFile"));
  synListFile = new QsciScintilla(this);
  synListFile->setObjectName(QStringLiteral("synListFile"));
  QFont f(QStringLiteral("Courier New"), 10);
  f.setStyleHint(QFont::Monospace);
  synListFile->setFont(f);
  synListFile->setPaper(palette().color(QPalette::Button));
  synListFile->setTabWidth(6);
  for (int margin = 0; margin < 5; ++margin) synListFile->setMarginWidth(margin, 0);
  synListFile->setWrapMode(QsciScintilla::WrapNone);
  synListFile->setUtf8(true);
  synListFile->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(synListFile);
  setFocusProxy(synListFile);
  resize(640, 400);
}

// The text is read only from a regular file of at most 256 MiB that opens; a missing, oversized or
// unopenable file gives the placeholder line instead.
void TfrmViewListFile::Reload() {
  setWindowTitle(QStringLiteral("List output for file: ") + FPath);
  QFile file(FPath);
  QString text;
  if (QFileInfo(FPath).isFile() && QFileInfo(FPath).size() <= kMaxListingSize &&
      file.open(QIODevice::ReadOnly))
    text = DecodeText8(file.readAll());
  else
    text = QStringLiteral("Could not read listfile (file: ") + FPath + QStringLiteral(")...");
  // Scintilla's read-only state also blocks text set by the program, so it is lifted just for the
  // new text.
  synListFile->setReadOnly(false);
  synListFile->setText(text);
  synListFile->setReadOnly(true);
  synListFile->setCursorPosition(0, 0);
}

// Printing uses the editor's current text split into lines, with the path as the document's title.
TPrintDocument TfrmViewListFile::PrintDocument() const {
  return {SplitTextLines(synListFile->text()), FPath, false, false};
}

// A path with no file name part gives the plain "Listfile" title.
QString TfrmViewListFile::ChildTitle() const {
  const QString name = QFileInfo(FPath).fileName();
  return name.isEmpty() ? QStringLiteral("Listfile") : QStringLiteral("Listfile: ") + name;
}

}  // namespace korvane
