/*
 * Shows one document's printed pages in a modal dialog and prints them to a printer or to a PDF
 * file. The constructor loads the saved page settings, builds the printer and a separate print
 * editor from them, and wires the toolbar actions. On the first show, Relayout counts the pages.
 * The preview widget then asks PaintPages to draw them with the same printer, and PaintPages
 * corrects the page count once if the drawing disagrees. Both print commands go through PrintWith,
 * which writes into a temporary folder before copying to a file target. done saves the page
 * settings on every close.
 */
#include "ide/printing/FormPreview.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNServices.h"
#include "ide/base/KVNTextFile.h"
#include "ide/printing/FormPrintProgress.h"
#include "ide/printing/FormPrintSetup.h"

namespace korvane {

namespace {

// SetZoom matches these texts exactly. The percent entries are parsed by dropping the '%', and the
// first entry is the one checked at start.
const char* const kZoomEntries[] = {"Whole page", "Page width", "25%", "50%", "100%", "200%", "400%", "800%"};
// These are the bounds for mouse-click zoom: a right click at 25% stays at 25%, and a left click
// at 800% stays at 800%.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 8.0;

QString PrinterLabel(const QPrinter& printer) {
  return printer.printerName();
}

// A printer that can take a job: a real one, or a file the printer-setup dialog chose.
bool CanPrint(const QPrinter& printer) {
  return !printer.printerName().isEmpty() || !printer.outputFileName().isEmpty();
}

}  // namespace

TfrmPreview::TfrmPreview(const TPrintContext& context, const TPrintDocument& document, QWidget* parent)
    : QDialog(parent), FContext(context), FDocument(document) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(QStringLiteral("Print preview"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // The settings of the last preview, unless their file is broken (then it is dropped).
  LoadPrintSettingsFile(PrintSettingsPath(FContext.Services.ProgramFolder), FContext.PageSettings);
  // Set after loading, so this document's job name replaces any title the loaded settings carried.
  FContext.PageSettings.Title = PrintJobName(FDocument);

  FPrinter = std::make_unique<TKVNPrinter>(FContext.PageSettings);
  FPrinter->setDocName(FContext.PageSettings.Title);
  FEditor = MakePrintEditor(FDocument, FContext.PageSettings, FContext.Services.Settings,
                            FContext.Services.EditorColors, this);
  // The proposal is the document's base name with ".pdf", placed in the document's folder only
  // when it was saved under an absolute path. Example: "/src/boot.asm" gives "/src/boot.pdf".
  // Returns an empty string on cancel, which the Print to PDF action treats as doing nothing.
  AskPdfName = [this] {
    const QFileInfo source(FDocument.FileName);
    QString proposal = source.completeBaseName() + QStringLiteral(".pdf");
    if (!FDocument.Untitled && source.isAbsolute()) proposal = source.absolutePath() + u'/' + proposal;
    QFileDialog dialog(this, QStringLiteral("Print to PDF"));
    dialog.setObjectName(QStringLiteral("dlgPrintToPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  SetUpPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    // Page ranges are not offered, because every print covers the whole document.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tlbrPreview = new QToolBar(this);
  tlbrPreview->setObjectName(QStringLiteral("tlbrPreview"));
  tlbrPreview->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  layout->addWidget(tlbrPreview);
  PreviewControl = new QPrintPreviewWidget(FPrinter.get(), this);
  PreviewControl->setObjectName(QStringLiteral("SynEditPrintPreview"));
  PreviewControl->setViewMode(QPrintPreviewWidget::SinglePageView);
  // Starts at fit-to-page, which matches "Whole page", the menu entry checked first.
  PreviewControl->fitInView();
  layout->addWidget(PreviewControl, 1);
  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("stsbrPreview"));
  status->setSizeGripEnabled(false);
  lblHint = new QLabel(status);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  lblHint->setFixedWidth(400);
  lblPage = new QLabel(status);
  lblPage->setObjectName(QStringLiteral("lblPage"));
  lblPage->setFixedWidth(100);
  status->addWidget(lblHint);
  status->addWidget(lblPage);
  layout->addWidget(status);
  // Needs tlbrPreview to exist, because every action is added to it.
  CreateActions();

  connect(PreviewControl, &QPrintPreviewWidget::paintRequested, this, &TfrmPreview::PaintPages);
  connect(PreviewControl, &QPrintPreviewWidget::previewChanged, this, &TfrmPreview::UpdateActions);
  // Clicks on the page zoom; scrolling through the pages changes the shown page.
  if (auto* view = PreviewControl->findChild<QGraphicsView*>()) {
    view->viewport()->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmPreview::UpdateActions);
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableGeometry().size());
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::CreateActions() {
  QStyle* st = style();
  // Each action is added to the dialog as well as the toolbar, so its window-context shortcut
  // works while the dialog is active.
  auto make = [this](const char* name, const QString& caption, const QString& tip, const QString& hint,
                     const QKeySequence& key, const QIcon& icon) {
    auto* a = new QAction(icon, caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(tip);
    a->setStatusTip(hint);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    tlbrPreview->addAction(a);
    return a;
  };
  actnFirst =
      make("actnFirst", QStringLiteral("First"), QStringLiteral("First"), QStringLiteral("Go to first page"),
           Qt::ALT | Qt::Key_F, st->standardIcon(QStyle::SP_MediaSkipBackward));
  actnPrevious = make("actnPrevious", QStringLiteral("Previous"), QStringLiteral("Previous"),
                      QStringLiteral("Go to previous page"), Qt::ALT | Qt::Key_P,
                      st->standardIcon(QStyle::SP_MediaSeekBackward));
  actnNext =
      make("actnNext", QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Go to next page"),
           Qt::ALT | Qt::Key_N, st->standardIcon(QStyle::SP_MediaSeekForward));
  actnLast =
      make("actnLast", QStringLiteral("Last"), QStringLiteral("Last"), QStringLiteral("Go to last page"),
           Qt::ALT | Qt::Key_L, st->standardIcon(QStyle::SP_MediaSkipForward));
  tlbrPreview->addSeparator();
  actnZoom =
      make("actnZoom", QStringLiteral("Zoom to fit"), QStringLiteral("Zoom"), QStringLiteral("Zoom In/Out"),
           Qt::ALT | Qt::Key_Z, st->standardIcon(QStyle::SP_FileDialogContentsView));
  pmnZoom = new QMenu(this);
  pmnZoom->setObjectName(QStringLiteral("pmnZoom"));
  auto* zoomGroup = new QActionGroup(pmnZoom);
  for (const char* entry : kZoomEntries) {
    QAction* a = pmnZoom->addAction(QString::fromLatin1(entry));
    a->setCheckable(true);
    zoomGroup->addAction(a);
    // Each entry passes its own text, so SetZoom and the check marks stay keyed by the same
    // strings.
    connect(a, &QAction::triggered, this, [this, a] { SetZoom(a->text()); });
  }
  pmnZoom->actions().first()->setChecked(true);
  // MenuButtonPopup: the button itself runs actnZoom (whole page), and its arrow opens the zoom
  // list.
  if (auto* button = qobject_cast<QToolButton*>(tlbrPreview->widgetForAction(actnZoom))) {
    button->setMenu(pmnZoom);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  tlbrPreview->addSeparator();
  actnPageSetup = make("actnPageSetup", QStringLiteral("Page setup"), QStringLiteral("Page setup"),
                       QStringLiteral("Setup page (margins, header, footer, etc)"), {},
                       st->standardIcon(QStyle::SP_FileDialogDetailedView));
  actnPrinterSetup =
      make("actnPrinterSetup", QStringLiteral("Printer setup"), QStringLiteral("Printer setup"),
           QStringLiteral("Decide how to print on which printer..."), {},
           st->standardIcon(QStyle::SP_ComputerIcon));
  // The tooltip and hint are left empty here, because UpdateActions fills them from the printer's
  // name.
  actnPrint = make("actnPrint", QStringLiteral("Print"), QString(), QString(), Qt::CTRL | Qt::Key_P,
                   st->standardIcon(QStyle::SP_DialogSaveButton));
  actnPrintToPdf = make("actnPrintToPdf", QStringLiteral("Print to PDF"), QStringLiteral("Print to PDF"),
                        QStringLiteral("Save the printed pages as a PDF file..."), {},
                        st->standardIcon(QStyle::SP_DriveFDIcon));
  tlbrPreview->addSeparator();
  actnClose = make("actnClose", QStringLiteral("Close"), QStringLiteral("Close"),
                   QStringLiteral("Close Print Preview"), Qt::ALT | Qt::Key_C,
                   st->standardIcon(QStyle::SP_DialogCloseButton));

  // The page function is evaluated when the action fires, so Previous and Next use the page shown
  // at that moment.
  auto go = [this](std::function<int()> page) {
    return [this, page] {
      PreviewControl->setCurrentPage(page());
      UpdateActions();
    };
  };
  connect(actnFirst, &QAction::triggered, this, go([] { return 1; }));
  connect(actnPrevious, &QAction::triggered, this, go([this] { return CurrentPage() - 1; }));
  connect(actnNext, &QAction::triggered, this, go([this] { return CurrentPage() + 1; }));
  connect(actnLast, &QAction::triggered, this, go([this] { return PageCount(); }));
  connect(actnZoom, &QAction::triggered, this, [this] { SetZoom(QStringLiteral("Whole page")); });
  connect(actnPageSetup, &QAction::triggered, this, &TfrmPreview::PageSetup);
  connect(actnPrinterSetup, &QAction::triggered, this, [this] {
    // Relays the pages out only after the dialog is accepted, because the paper or margins may
    // have changed.
    if (SetUpPrinter(*FPrinter)) Relayout();
    UpdateActions();
  });
  connect(actnPrint, &QAction::triggered, this, &TfrmPreview::PrintDocument);
  connect(actnPrintToPdf, &QAction::triggered, this, [this] {
    const QString path = AskPdfName();
    if (!path.isEmpty()) PrintToPdf(path);
  });
  connect(actnClose, &QAction::triggered, this, &QDialog::close);
}

int TfrmPreview::CurrentPage() const {
  return PreviewControl->currentPage();
}

int TfrmPreview::PageCount() const {
  return PreviewControl->pageCount();
}

int TfrmPreview::ZoomPercent() const {
  if (PreviewControl->zoomMode() == QPrintPreviewWidget::FitInView) return 0;
  // Rounded to the nearest percent. Example: a factor of 0.5 gives 50. Fit-to-width reports its
  // computed factor.
  return int(PreviewControl->zoomFactor() * 100 + 0.5);
}

void TfrmPreview::SetZoom(const QString& entry) {
  if (entry == QLatin1String("Whole page")) {
    PreviewControl->fitInView();
  } else if (entry == QLatin1String("Page width")) {
    PreviewControl->fitToWidth();
  } else {
    // Example: "200%" becomes 200, then a factor of 2.0. Text without a positive number leaves the
    // zoom unchanged.
    const int percent = QString(entry).remove(u'%').toInt();
    if (percent > 0) PreviewControl->setZoomFactor(percent / 100.0);
  }
  for (QAction* a : pmnZoom->actions()) a->setChecked(a->text() == entry);
}

void TfrmPreview::ClickPage(Qt::MouseButton button) {
  double zoom = PreviewControl->zoomFactor();
  if (button == Qt::LeftButton)
    zoom = PreviewControl->zoomMode() == QPrintPreviewWidget::FitInView ? 1.0 : std::min(kMaxZoom, zoom * 2);
  else if (button == Qt::RightButton)
    zoom = std::max(kMinZoom, zoom / 2);
  else
    return;
  PreviewControl->setZoomFactor(zoom);
  // The menu check follows only when the result is one of the entries. From page width, doubling
  // can give a value such as "146%", which leaves no entry checked.
  const QString entry = QString::number(int(zoom * 100 + 0.5)) + u'%';
  for (QAction* a : pmnZoom->actions()) a->setChecked(a->text() == entry);
}

void TfrmPreview::Relayout() {
  // The count is taken before repainting so that "$PAGECOUNT$" is drawn with it. Clearing
  // FCountChecked allows one correction in PaintPages for this layout.
  ApplyPrintOptions(FContext.PageSettings, FEditor, *FPrinter);
  FPrinter->PageCount = FPrinter->CountPages(FEditor);
  FCountChecked = false;
  PreviewControl->updatePreview();
}

void TfrmPreview::PaintPages(QPrinter* printer) {
  QPainter painter(printer);
  FPrinter->printRange(FEditor, painter);
  painter.end();
  // "$PAGECOUNT$" must be the count drawn; should the measure have been off, draw once more.
  if (!FCountChecked && FPrinter->LaidOutPages() != FPrinter->PageCount) {
    // FCountChecked limits this to one repaint per layout, so counts that keep disagreeing cannot
    // repaint forever. The repaint is queued because this runs inside the widget's own paint
    // request. Example: 4 measured and 5 laid out gives a count of 5 and one more pass.
    FCountChecked = true;
    FPrinter->PageCount = FPrinter->LaidOutPages();
    QTimer::singleShot(0, PreviewControl, &QPrintPreviewWidget::updatePreview);
  }
}

void TfrmPreview::UpdateActions() {
  const int page = CurrentPage();
  const int count = PageCount();
  // On a one-page document all four navigation actions are disabled.
  actnFirst->setEnabled(page != 1);
  actnPrevious->setEnabled(page != 1);
  actnNext->setEnabled(page != count);
  actnLast->setEnabled(page != count);
  const QString name = PrinterLabel(*FPrinter);
  if (CanPrint(*FPrinter)) {
    // A chosen output file stands in for a missing printer name in the hints.
    const QString target = name.isEmpty() ? FPrinter->outputFileName() : name;
    actnPrint->setEnabled(true);
    actnPrint->setToolTip(QStringLiteral("Print (") + target + u')');
    actnPrint->setStatusTip(QStringLiteral("Print the document on ") + target);
  } else {
    // Nothing to print on: say where to go instead of printing nowhere.
    actnPrint->setEnabled(false);
    const QString why = QStringLiteral(
        "No printer is installed: choose one (or a file) in Printer setup, or use Print to PDF");
    actnPrint->setToolTip(why);
    actnPrint->setStatusTip(why);
  }
  lblPage->setText(QStringLiteral(" Page: ") + QString::number(page));
}

void TfrmPreview::PageSetup() {
  // The dialog's result is not checked, so the editor is rebuilt and the pages relaid out after OK
  // and Cancel alike.
  TfrmPrintSetup setup(FContext.PageSettings, this);
  setup.exec();
  // The editor is made again: line numbers and colouring are part of it.
  delete FEditor;
  FEditor = MakePrintEditor(FDocument, FContext.PageSettings, FContext.Services.Settings,
                            FContext.Services.EditorColors, this);
  Relayout();
}

bool TfrmPreview::PrintDocument() {
  if (!CanPrint(*FPrinter)) return false;
  // A file chosen in the printer setup is the user's: written whole, or not at all.
  const QString file = FPrinter->outputFileName();
  // A real printer has an empty output file name, so PrintWith prints straight to it without
  // staging.
  return PrintWith(*FPrinter, file);
}

bool TfrmPreview::PrintToPdf(const QString& path) {
  // A separate printer leaves FPrinter's output untouched. The copied page layout makes the PDF
  // pages match the preview.
  TKVNPrinter pdf(FContext.PageSettings);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setPageLayout(FPrinter->pageLayout());
  pdf.setDocName(FPrinter->docName());
  pdf.setCreator(QStringLiteral("Korvane"));
  return PrintWith(pdf, path);
}

bool TfrmPreview::PrintWith(TKVNPrinter& printer, const QString& fileTarget) {
  printer.Title = FPrinter->Title;
  // Every print carries the time it was made, not the time the preview opened.
  printer.When = QDateTime::currentDateTime();
  ApplyPrintOptions(FContext.PageSettings, FEditor, printer);
  QTemporaryDir scratch;
  if (!fileTarget.isEmpty()) {
    if (!scratch.isValid()) {
      ShowError(
          QStringLiteral("Could not print to '") + fileTarget + QStringLiteral("': no temporary folder"),
          this);
      return false;
    }
    // A file target is first written inside the temporary folder, so the target is replaced only
    // after a complete print. The folder is removed when scratch leaves scope.
    printer.setOutputFileName(scratch.filePath(QStringLiteral("print.out")));
  }
  TfrmPrintProgress progress(this);
  progress.show();
  // Shows the window before the page count is known, because counting runs before the first page.
  progress.Report(0, 0);
  printer.PageCount = printer.CountPages(FEditor);
  // Returning false when the user cancels stops printRange. The function captures locals, so it is
  // cleared right after printing.
  printer.OnPage = [&progress, &printer](int page) {
    progress.Report(page, printer.PageCount);
    return !progress.Cancelled();
  };
  const bool printed = printer.printRange(FEditor);
  printer.OnPage = nullptr;
  progress.hide();
  if (!fileTarget.isEmpty()) {
    const QString written = printer.outputFileName();
    // Restored before any return, so FPrinter never keeps pointing into the removed temporary
    // folder. The PDF printer is discarded, so it gets an empty name.
    printer.setOutputFileName(&printer == FPrinter.get() ? fileTarget : QString());
    if (!printed) return false;
    QFile file(written);
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !SaveFileBytes(fileTarget, file.readAll(), &error)) {
      ShowError(QStringLiteral("Could not print to '") + fileTarget + QStringLiteral("'...") +
                    (error.isEmpty() ? QString() : QStringLiteral("\r") + error),
                this);
      return false;
    }
  }
  return printed;
}

bool TfrmPreview::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    // Status tips from the actions go to lblHint. The event is consumed, so the status bar shows
    // no message of its own.
    lblHint->setText(QStringLiteral("  ") + static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QDialog::event(e);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* e) {
  // Every press on the page is consumed, so the view never sees clicks. Buttons other than left
  // and right change nothing.
  if (e->type() == QEvent::MouseButtonPress) {
    ClickPage(static_cast<QMouseEvent*>(e)->button());
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TfrmPreview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only on the first show: the title uses the project file, and the pages are counted once the
  // window appears. Later shows leave the page and zoom as they were.
  if (!FShown) {
    FShown = true;
    FPrinter->Title = PrintTitle(FContext.ProjectFile, FDocument);
    Relayout();
    PreviewControl->setCurrentPage(1);
    UpdateActions();
  }
}

void TfrmPreview::done(int result) {
  // A failed save is reported, but the dialog still closes.
  if (!SavePrintSettingsFile(PrintSettingsPath(FContext.Services.ProgramFolder), FContext.PageSettings))
    ShowError(QStringLiteral("Could not save the page settings..."), this);
  QDialog::done(result);
}

void ShowPrintPreview(const TPrintContext& context, const TPrintDocument& document, QWidget* parent) {
  TfrmPreview preview(context, document, parent);
  // Maximized and modal: returns only when the preview closes, after its settings are saved.
  preview.setWindowState(Qt::WindowMaximized);
  preview.exec();
}

}  // namespace korvane
