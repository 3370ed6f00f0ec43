#include "ide/editor/FormEditChild.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "ide/core/FormMain.h"
#include "ide/core/KVNCore.h"
#include "ide/core/KVNDialogs.h"

namespace {
// Windows colour 0x00BBGGRR to a Qt colour.
QColor FromWinColor(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = dec.decode(bytes);  // decoding happens on conversion
  (void)text;
  return !dec.hasError();
}

QsciScintilla::EolMode DetectEol(const QByteArray& bytes) {
  const qsizetype i = bytes.indexOf('\n'), j = bytes.indexOf('\r');
  if (i < 0 && j < 0) return QsciScintilla::EolWindows;
  if (j >= 0 && (i < 0 || j < i)) return j + 1 == i ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
  return QsciScintilla::EolUnix;
}
}  // namespace

TfrmEditChild::TfrmEditChild(QWidget* parent) : TKVNMDIForm(parent) {
  setObjectName(QStringLiteral("frmEditChild"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SynEdit = new QsciScintilla(this);
  SynEdit->setObjectName(QStringLiteral("SynEdit"));
  layout->addWidget(SynEdit);

  SynEdit->setUtf8(true);
  SynEdit->setTabWidth(6);
  SynEdit->setIndentationsUseTabs(true);
  SynEdit->SendScintilla(QsciScintilla::SCI_SETVIRTUALSPACEOPTIONS, QsciScintilla::SCVS_USERACCESSIBLE);
  SynEdit->setMarginType(0, QsciScintilla::NumberMargin);
  SynEdit->setMarginWidth(0, QStringLiteral("000"));
  SynEdit->setMarginsBackgroundColor(FromWinColor(13160660));
  SynEdit->setEolMode(QsciScintilla::EolWindows);

  const TKVNSettings& s = KVNSettings();
  FShowSpaces = s.ShowSpaces;
  FShowTabs = s.ShowTabs;
  FShowEOL = s.ShowEOL;
  ApplyControlChars();
  ApplyFont();
  resize(560, 400);
}

void TfrmEditChild::ApplyFont() {
  const TKVNSettings& s = KVNSettings();
  QFont font(s.FontName, s.FontSize);
  font.setStyleHint(QFont::Monospace);
  const QString style = s.FontStyle.toUpper();
  if (style == QLatin1String("REGULAR")) {
    font.setBold(false);
    font.setItalic(false);
  } else if (style == QLatin1String("BOLD")) {
    font.setBold(true);
  } else if (style == QLatin1String("ITALIC")) {
    font.setItalic(true);
  } else if (style == QLatin1String("BOLD ITALIC")) {
    font.setBold(true);
    font.setItalic(true);
  }
  SynEdit->setFont(font);
  SynEdit->setMarginsFont(font);
  SynEdit->setColor(FromWinColor(s.FontFC));
  SynEdit->setPaper(FromWinColor(s.FontBC));
}

void TfrmEditChild::ApplyControlChars() {
  SynEdit->setWhitespaceVisibility(FShowSpaces || FShowTabs ? QsciScintilla::WsVisible
                                                            : QsciScintilla::WsInvisible);
  SynEdit->setEolVisibility(FShowEOL);
}

void TfrmEditChild::SetFileName(const QString& path) {
  FFileName = path;
  setWindowTitle(QFileInfo(path).fileName());
}

void TfrmEditChild::SetRawText(const QByteArray& bytes) {
  // Through the control's byte interface so that no byte (a NUL included) is lost.
  SynEdit->SendScintilla(QsciScintilla::SCI_CLEARALL);
  SynEdit->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
  SynEdit->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  SynEdit->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0L);
}

QByteArray TfrmEditChild::RawText() const {
  const long length = SynEdit->SendScintilla(QsciScintilla::SCI_GETLENGTH);
  const char* data =
      reinterpret_cast<const char*>(SynEdit->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
  return data ? QByteArray(data, length) : QByteArray();
}

QString TfrmEditChild::Text() const {
  const QByteArray raw = RawText();
  return FEncoding == TTextEncoding::Utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

bool TfrmEditChild::Modified() const {
  return SynEdit->isModified();
}
void TfrmEditChild::SetModified(bool modified) {
  SynEdit->setModified(modified);
}

bool TfrmEditChild::LoadFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  FEncoding = IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Latin1;
  SynEdit->setUtf8(FEncoding == TTextEncoding::Utf8);
  SynEdit->setEolMode(DetectEol(bytes));
  SetRawText(bytes);
  SetModified(false);
  return true;
}

bool TfrmEditChild::SaveToFile(const QString& path) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = RawText();
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) return false;
  SetModified(false);
  return true;
}

void TfrmEditChild::InsertDefaultHeader() {
  const TDefaultHeaderText header = DefaultHeaderForNewWindow(KVNSettings());
  SynEdit->setUtf8(true);
  FEncoding = TTextEncoding::Utf8;
  SynEdit->setEolMode(QsciScintilla::EolWindows);
  SetRawText(header.Insert ? header.Text.toUtf8() : QByteArray());
  if (header.Insert) SynEdit->setCursorPosition(header.CaretLine, header.CaretColumn);
  SetModified(false);
}

void TfrmEditChild::closeEvent(QCloseEvent* event) {
  if (FSkipCloseQuery || !Modified()) {
    event->accept();
    return;
  }
  const auto answer = AskConfirmation(windowTitle() + QStringLiteral(" has been modified...\rSave changes?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  if (answer == QMessageBox::Cancel) {
    event->ignore();
    return;
  }
  if (answer == QMessageBox::Yes) {
    auto* frame = qobject_cast<TfrmMain*>(KVNCore().MainWindow.data());
    if (!frame || !frame->SaveEditChild(this, false)) {
      event->ignore();
      return;
    }
  }
  event->accept();
}
