#pragma once
// The print preview: the printed pages of one document, page by page, with navigation,
// zoom, page setup, printer setup, printing and printing to PDF. Loads the page settings
// when it is made and saves them when it closes.
#include <QDialog>
#include <memory>

#include "ide/base/Printable.h"
#include "ide/printing/PrintPages.h"

class QAction;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace korvane {

struct TKVNServices;

struct TPrintContext {
  TKVNServices& Services;        // program folder, the editor windows' font and colours
  TPrintSettings& PageSettings;  // the IDE's one set of page settings
  QString ProjectFile;           // the project's file when a project with files is open
};

class TfrmPreview : public QDialog {
  Q_OBJECT
 public:
  TfrmPreview(const TPrintContext& context, const TPrintDocument& document, QWidget* parent = nullptr);
  ~TfrmPreview() override;

  QToolBar* tlbrPreview = nullptr;
  QAction* actnFirst = nullptr;
  QAction* actnPrevious = nullptr;
  QAction* actnNext = nullptr;
  QAction* actnLast = nullptr;
  QAction* actnZoom = nullptr;
  QAction* actnPageSetup = nullptr;
  QAction* actnPrinterSetup = nullptr;
  QAction* actnPrint = nullptr;
  QAction* actnPrintToPdf = nullptr;
  QAction* actnClose = nullptr;
  QMenu* pmnZoom = nullptr;
  QPrintPreviewWidget* PreviewControl = nullptr;
  QLabel* lblHint = nullptr;
  QLabel* lblPage = nullptr;

  TKVNPrinter& Printer() { return *FPrinter; }
  QsciScintilla* PrintEditor() const { return FEditor; }
  int CurrentPage() const;
  int PageCount() const;
  // The zoom in percent; 0 while the whole page is shown.
  int ZoomPercent() const;
  // Sets a zoom entry ("Whole page", "Page width", "25%" ... "800%").
  void SetZoom(const QString& entry);
  // A click on the page: left doubles (100 % from the whole page), right halves.
  void ClickPage(Qt::MouseButton button);

  // Lays the pages out again (after the settings or the printer changed).
  void Relayout();
  // The enable states, and the print command's hints from the printer's name.
  void UpdateActions();
  // Prints every page to the printer, or to path as PDF, with the progress window. False when
  // it failed or was cancelled (a failure is reported).
  bool PrintDocument();
  bool PrintToPdf(const QString& path);
  // The save dialog of "Print to PDF"; tests replace it. Empty: cancelled.
  std::function<QString()> AskPdfName;
  // The printer-setup dialog; tests replace it. False: cancelled.
  std::function<bool(QPrinter& printer)> SetUpPrinter;

 public slots:
  // However the window closes, the page settings are saved first.
  void done(int result) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateActions();
  void PaintPages(QPrinter* printer);
  bool PrintWith(TKVNPrinter& printer, const QString& fileTarget);
  void PageSetup();

  TPrintContext FContext;
  TPrintDocument FDocument;
  std::unique_ptr<TKVNPrinter> FPrinter;
  QsciScintilla* FEditor = nullptr;
  bool FCountChecked = false;
  bool FShown = false;
};

// The print command: the active child's document in a preview, shown modally.
void ShowPrintPreview(const TPrintContext& context, const TPrintDocument& document, QWidget* parent);

}  // namespace korvane
