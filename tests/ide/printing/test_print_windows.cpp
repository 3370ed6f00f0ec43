// The print preview, the page setup dialog and the progress window, driven through their
// own actions and controls; a PDF printed from a coloured source, read back with poppler.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "TestSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/printing/FormPreview.h"
#include "ide/printing/FormPrintProgress.h"
#include "ide/printing/FormPrintSetup.h"
#include "tests/ide/core/MessageBoxAnswerer.h"
#include "tests/ide/core/WaitFor.h"

using namespace korvane;

namespace {

TPrintDocument Source(int lines, bool untitled = false) {
  TPrintDocument d;
  d.Source = true;
  d.Untitled = untitled;
  d.FileName = untitled ? "Untitled1" : "/src/main.asm";
  d.Lines << "; a coloured source"
          << "\t.org $4000";
  for (int i = 1; i <= lines; ++i) d.Lines << QString("label%1:\tld a,%1\t; line %1").arg(i);
  return d;
}

// Waits up to 30 seconds and returns only standard output; a tool that fails gives empty text, so
// the caller's contains() checks fail.
QString RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintWindowsTest : public testing::Test {
 protected:
  // The program folder points into the temporary directory, so the settings file the preview reads
  // and writes lives there.
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FServices.ProgramFolder = FFolder.path() + "/";
  }
  // The preview is handed FPage, which it changes in place, e.g. its Title becomes the job name;
  // it waits until pagination gives at least one page and keeps going even if the wait times out.
  std::unique_ptr<TfrmPreview> Preview(const TPrintDocument& document, const QString& project = QString()) {
    auto preview = std::make_unique<TfrmPreview>(TPrintContext{FServices, FPage, project}, document);
    preview->show();
    EXPECT_TRUE(WaitFor([&] { return preview->PageCount() > 0; }));
    return preview;
  }
  QString SettingsFile() const { return PrintSettingsPath(FServices.ProgramFolder); }

  QTemporaryDir FFolder;
  TKVNServices FServices;
  TPrintSettings FPage = DefaultPrintSettings();
};

TEST_F(PrintWindowsTest, PreviewNavigatesZoomsAndTitlesTheJob) {
  // 400 untitled lines with a project: the title is "game.cap / " and the job name uses
  // "Untitled1".
  auto preview = Preview(Source(400, true), "/p/game.cap");
  EXPECT_EQ(preview->windowTitle(), "Print preview");
  EXPECT_EQ(preview->Printer().docName(), "KVN print job (Untitled1)");
  EXPECT_EQ(FPage.Title, "KVN print job (Untitled1)");
  EXPECT_EQ(preview->Printer().Title, "game.cap / ");
  const int count = preview->PageCount();
  // More than two pages are needed so First, Previous, Next and Last each reach a distinct state.
  ASSERT_GT(count, 2);
  EXPECT_EQ(preview->Printer().PageCount, count);
  EXPECT_EQ(preview->CurrentPage(), 1);
  EXPECT_EQ(preview->lblPage->text(), " Page: 1");
  EXPECT_FALSE(preview->actnFirst->isEnabled());
  EXPECT_FALSE(preview->actnPrevious->isEnabled());
  EXPECT_TRUE(preview->actnNext->isEnabled());
  preview->actnNext->trigger();
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_TRUE(preview->actnFirst->isEnabled());
  preview->actnLast->trigger();
  EXPECT_EQ(preview->CurrentPage(), count);
  EXPECT_FALSE(preview->actnNext->isEnabled());
  EXPECT_FALSE(preview->actnLast->isEnabled());
  EXPECT_EQ(preview->lblPage->text(), " Page: " + QString::number(count));
  preview->actnFirst->trigger();
  EXPECT_EQ(preview->CurrentPage(), 1);
  // The captions, tips, hints and keys of the table.
  EXPECT_EQ(preview->actnFirst->toolTip(), "First");
  EXPECT_EQ(preview->actnFirst->statusTip(), "Go to first page");
  EXPECT_EQ(preview->actnZoom->text(), "Zoom to fit");
  EXPECT_EQ(preview->actnClose->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
  EXPECT_EQ(preview->actnPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  const QString printer = preview->Printer().printerName();
  // Whether a printer exists depends on the machine, so Print is checked only against the printer
  // name found.
  EXPECT_EQ(preview->actnPrint->isEnabled(), !printer.isEmpty());
  if (!printer.isEmpty()) EXPECT_EQ(preview->actnPrint->toolTip(), "Print (" + printer + ")");

  // Zoom: the drop-down entries, the button, and clicks on the page.
  QStringList entries;
  for (QAction* a : preview->pmnZoom->actions()) entries << a->text();
  EXPECT_EQ(entries, QStringList({"Whole page", "Page width", "25%", "50%", "100%", "200%", "400%", "800%"}));
  // The last drop-down entry is 800%; "Zoom to fit" then reports 0 percent.
  preview->pmnZoom->actions().last()->trigger();
  EXPECT_EQ(preview->ZoomPercent(), 800);
  preview->actnZoom->trigger();
  EXPECT_EQ(preview->ZoomPercent(), 0);
  // Starting from fit, left clicks go 100 then 200, right clicks back through 100, 50 and 25, and
  // 25 is the floor, so the last right click changes nothing.
  const std::pair<Qt::MouseButton, int> clicks[] = {{Qt::LeftButton, 100},  {Qt::LeftButton, 200},
                                                    {Qt::RightButton, 100}, {Qt::RightButton, 50},
                                                    {Qt::RightButton, 25},  {Qt::RightButton, 25}};
  for (const auto& [button, percent] : clicks) {
    preview->ClickPage(button);
    EXPECT_EQ(preview->ZoomPercent(), percent);
  }
  preview->SetZoom("400%");
  // From 400, three left clicks still end at 800, the ceiling.
  for (int i = 0; i < 3; ++i) preview->ClickPage(Qt::LeftButton);
  EXPECT_EQ(preview->ZoomPercent(), 800);

  // The hint panel shows the current hint after two blanks.
  QStatusTipEvent tip("Go to last page");
  // A status-tip event sent to the window fills the hint label, with two blanks put in front.
  QApplication::sendEvent(preview.get(), &tip);
  EXPECT_EQ(preview->lblHint->text(), "  Go to last page");
}

TEST_F(PrintWindowsTest, PdfOfAColouredSourceHoldsHeaderFooterAndLines) {
  const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // Without the poppler tools the test is skipped instead of failed.
  if (pdfinfo.isEmpty() || pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  const TPrintDocument document = Source(150);
  auto preview = Preview(document, "/p/game.cap");
  // A source document is printed with the highlighter's lexer; the listing test below expects
  // none.
  ASSERT_NE(preview->PrintEditor()->lexer(), nullptr);  // coloured by the highlighter
  const int count = preview->PageCount();
  ASSERT_GE(count, 2);
  const QString pdf = FFolder.path() + "/out/main.pdf";
  QDir().mkpath(FFolder.path() + "/out");
  // Replacing AskPdfName gives a fixed path without opening a file dialog.
  preview->AskPdfName = [&] { return pdf; };
  preview->actnPrintToPdf->trigger();
  ASSERT_TRUE(QFile::exists(pdf));
  // pdfinfo's "Pages:" line must show the same count the preview paginated.
  EXPECT_TRUE(
      RunTool(pdfinfo, {pdf}).contains(QRegularExpression("Pages:\\s+" + QString::number(count) + "\n")));
  const QString text = RunTool(pdftotext, {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Brackwater"));
  EXPECT_TRUE(text.contains("Korvane"));
  // The default header's three texts, with the title built from the project and file names.
  EXPECT_TRUE(text.contains("game.cap / main.asm"));
  EXPECT_TRUE(text.contains("Page 1 of " + QString::number(count)));
  // The footer on the last page reads "Page N of N".
  EXPECT_TRUE(text.contains(QString("Page %1 of %1").arg(count)));
  EXPECT_TRUE(text.contains("Printed on "));
  EXPECT_TRUE(text.contains("; a coloured source"));
  EXPECT_TRUE(text.contains("label1:"));
  // "ld a,150" comes from the document's final line, so the last page's body was printed.
  EXPECT_TRUE(text.contains("ld a,150"));
  // Nothing but the PDF was left in its folder.
  EXPECT_EQ(QDir(FFolder.path() + "/out").entryList(QDir::Files), QStringList({"main.pdf"}));
}

TEST_F(PrintWindowsTest, LineNumbersAndAListingWithoutColours) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  FPage.LineNumbers = true;
  // A listing is not a source, so it is printed without a lexer and with an empty title.
  TPrintDocument listing{
      {"0001   4000  3E 01   ld a,1", "0002   4002  C9      ret"}, "/src/main.lst", false, false};
  auto preview = Preview(listing);
  EXPECT_EQ(preview->PrintEditor()->lexer(), nullptr);
  EXPECT_EQ(preview->Printer().Title, "");
  const QString pdf = FFolder.path() + "/list.pdf";
  ASSERT_TRUE(preview->PrintToPdf(pdf));
  const QString text = RunTool(pdftotext, {"-layout", pdf, "-"});
  // The line number is printed before each listing line, followed by the listing's own columns.
  EXPECT_TRUE(text.contains(QRegularExpression("\\b1\\s+0001\\s+4000\\s+3E 01\\s+ld a,1")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("\\b2\\s+0002\\s+4002\\s+C9")));
}

TEST_F(PrintWindowsTest, ClosingSavesTheSettingsOrSaysItCannot) {
  FPage.Margins.Left = 33;
  {
    // Leaving the scope destroys the preview after Close has hidden it and saved the settings.
    auto preview = Preview(Source(3));
    preview->actnClose->trigger();
    EXPECT_FALSE(preview->isVisible());
  }
  TPrintSettings read = DefaultPrintSettings();
  ASSERT_TRUE(LoadPrintSettingsFile(SettingsFile(), read));
  EXPECT_EQ(read.Margins.Left, 33);
  // The saved Title is the job name the preview set.
  EXPECT_EQ(read.Title, "KVN print job (/src/main.asm)");

  // A folder where the file belongs: the save fails, is reported, and the window still closes.
  QFile::remove(SettingsFile());
  // A directory at the settings file's path makes the save fail.
  ASSERT_TRUE(QDir().mkpath(SettingsFile()));
  auto preview = Preview(Source(3));
  // Records the texts and captions of the message boxes shown while it exists.
  MessageBoxAnswerer answers;
  preview->close();
  ASSERT_EQ(answers.Texts, QStringList({"Could not save the page settings..."}));
  EXPECT_EQ(answers.Captions, QStringList({"Error"}));
  EXPECT_FALSE(preview->isVisible());
}

TEST_F(PrintWindowsTest, ABrokenSettingsFileIsDroppedWhenThePreviewOpens) {
  // "Left=oops" makes the file invalid; opening the preview deletes it and leaves FPage's own
  // values untouched.
  testsupport::writeFile(SettingsFile(), "Korvane page settings 1\r\nLeft=oops\r\n");
  FPage.Margins.Left = 12;
  auto preview = Preview(Source(3));
  EXPECT_FALSE(QFile::exists(SettingsFile()));
  EXPECT_EQ(FPage.Margins.Left, 12);
}

TEST_F(PrintWindowsTest, PageSetupShowsConvertsValidatesAndWritesBack) {
  TfrmPrintSetup setup(FPage);
  setup.show();
  setup.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
  EXPECT_EQ(setup.windowTitle(), "Page Setup");
  EXPECT_EQ(setup.pgctrlSetup->tabText(0), "Margins && Options");
  // Margins are shown with two decimals and a comma.
  EXPECT_EQ(setup.edtMargins[0]->text(), "20,00");
  EXPECT_TRUE(setup.chkbxSyntaxPrint->isChecked());
  EXPECT_EQ(setup.Header.Boxes[0]->toPlainText(), "Brackwater");
  EXPECT_EQ(setup.Header.Boxes[1]->toPlainText(), "$TITLE$");
  EXPECT_EQ(setup.Footer.Boxes[2]->toPlainText(), "Page $PAGENUM$ of $PAGECOUNT$");
  EXPECT_EQ(setup.Footer.Line->text(), "Line above");

  // Another unit shows the same margins converted.
  setup.edtMargins[1]->setText("25.4");
  // Index 2 is Inches: 20 mm shows as 0,79 (20 / 25.4 ≈ 0.787) and the 25.4 typed with a point as
  // 1,00.
  setup.cmbbxUnits->setCurrentIndex(2);  // Inches
  EXPECT_EQ(setup.edtMargins[0]->text(), "0,79");
  EXPECT_EQ(setup.edtMargins[1]->text(), "1,00");

  // A field without a number: the ones before it are taken, the focus goes to it.
  setup.edtMargins[0]->setText("1");
  setup.edtMargins[2]->setText("abc");
  {
    MessageBoxAnswerer answers;
    setup.btnOK->click();
    EXPECT_EQ(answers.Texts, QStringList({"Invalid number!"}));
  }
  EXPECT_TRUE(setup.isVisible());
  EXPECT_NEAR(FPage.Margins.Left, 25.4, 1e-9);
  EXPECT_NEAR(FPage.Margins.Right, 25.4, 1e-9);
  EXPECT_EQ(FPage.Margins.Top, DefaultPrintSettings().Margins.Top);
  // The focus moves to the invalid field once events are processed, so it is polled.
  EXPECT_TRUE(WaitFor([&] { return setup.edtMargins[2]->hasFocus(); }));

  // The tool bar works on the focused text box.
  EXPECT_FALSE(setup.tlbrHeaderFooter->isEnabled());
  QTextEdit* right = setup.Header.Boxes[2];
  right->setFocus();
  ASSERT_TRUE(WaitFor([&] { return setup.tlbrHeaderFooter->isEnabled(); }));
  right->selectAll();
  // The selected text is replaced by "Page ", and the page-number action then appends $PAGENUM$,
  // giving "Page $PAGENUM$".
  right->textCursor().insertText("Page ");
  setup.actnPageNumber->trigger();
  // The line keeps the look of the text it replaced (bold navy): Bold turns it off, Italic on.
  setup.actnBold->trigger();
  setup.actnItalic->trigger();
  // ChooseColor answers 0x0000FF and true, so the line-colour button takes that value, as
  // LineColor shows after OK.
  setup.ChooseColor = [](uint32_t& color) {
    color = 0x0000FF;
    return true;
  };
  setup.Header.LineColor->click();
  // 4 inches in the Top field becomes 101.6 mm.
  setup.edtMargins[2]->setText("4");
  setup.chkbxWrapLines->setChecked(false);
  setup.btnOK->click();
  EXPECT_FALSE(setup.isVisible());
  EXPECT_NEAR(FPage.Margins.Top, 101.6, 1e-9);
  EXPECT_EQ(FPage.Units, TPrintUnits::Inches);
  EXPECT_FALSE(FPage.WrapLines);
  EXPECT_EQ(FPage.Header.LineColor, 0x0000FFu);
  const auto& items = FPage.Header.Items;
  ASSERT_EQ(items.size(), 3u);
  // The edited right-hand box lands as the third header item.
  EXPECT_EQ(items[2].Text, "Page $PAGENUM$");
  EXPECT_EQ(items[2].Alignment, TPrintAlignment::Right);
  EXPECT_FALSE(items[2].Font.bold());
  EXPECT_TRUE(items[2].Font.italic());
  EXPECT_EQ(items[2].Color, 0x800000u);
  // The untouched first item keeps its text and colour.
  EXPECT_EQ(items[0].Text, "Brackwater");
  EXPECT_EQ(items[0].Color, 0x800000u);
}

TEST_F(PrintWindowsTest, ProgressWindowClosesOnlyThroughCancelWhichStopsThePrint) {
  {
    TfrmPrintProgress progress;
    progress.show();
    EXPECT_EQ(progress.lblPage->text(), "Initializing print job...");
    progress.close();
    // Neither close nor reject hides the window; only Cancel does.
    progress.reject();
    EXPECT_TRUE(progress.isVisible());
    progress.Elapsed = [] { return qint64(30000); };
    // With 30 s elapsed at page 2 of 10, the labels show the same estimate the PrintProgressTexts
    // case gives: 02:30 in all, 02:00 left.
    progress.Report(2, 10);
    EXPECT_EQ(progress.lblEstimated->text(), "02:30");
    EXPECT_EQ(progress.lblRemaining->text(), "02:00");
    EXPECT_EQ(progress.prgrsbrPages->value(), 2);
    EXPECT_EQ(progress.prgrsbrPages->maximum(), 10);
  }
  auto preview = Preview(Source(400));
  QTimer canceller;
  // A zero-interval timer fires at every pass of the event loop and clicks Cancel as soon as a
  // progress window exists as a child of the preview.
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    if (auto* p = preview->findChild<TfrmPrintProgress*>()) p->btnCancel->click();
  });
  canceller.start(0);
  const QString pdf = FFolder.path() + "/cancelled.pdf";
  // A cancelled print returns false and leaves no PDF behind.
  EXPECT_FALSE(preview->PrintToPdf(pdf));
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
