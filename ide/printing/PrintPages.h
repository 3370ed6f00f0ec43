#pragma once
// Laying out and drawing printed pages: the editor control's own print routine draws the
// text; around it this printer lays out margins, gutter, line numbers, header and footer
// from the page settings, and reports every page it draws.
#include <Qsci/qsciprinter.h>

#include <QDateTime>
#include <QRect>
#include <functional>

#include "ide/base/KVNSettings.h"
#include "ide/base/Printable.h"
#include "ide/printing/PrintSettings.h"

class QsciScintilla;

namespace korvane {

// Where the parts of one page go, in device pixels.
struct TPageLayout {
  QRect Header;  // the header's frame (empty without header items)
  QRect Footer;
  QRect Text;  // where the text goes
  int BodyLeft = 0, BodyRight = 0;
  bool SwapSides = false;  // a mirrored even page: left and right change places
};
// page is 1-based; headerHeight and footerHeight are the heights of their text lines.
TPageLayout LayOutPage(const TPrintSettings& settings, QSize pageSize, double pixelsPerMm, int page,
                       int headerHeight, int footerHeight);

// "KVN print job (" + file name + ")".
QString PrintJobName(const TPrintDocument& document);
// "$TITLE$": the project's file name without folder and " / " when a project with files is
// open (projectFile not empty), then the file name without folder of a source that was saved.
QString PrintTitle(const QString& projectFile, const TPrintDocument& document);

class TKVNPrinter : public QsciPrinter {
 public:
  explicit TKVNPrinter(const TPrintSettings& settings, PrinterMode mode = HighResolution);

  QString Title;      // "$TITLE$"
  QDateTime When;     // "$DATE$" and "$TIME$"
  int PageCount = 0;  // "$PAGECOUNT$"
  // Told of each page drawn (its number); returning false stops the print.
  std::function<bool(int page)> OnPage;

  // The pages of the whole text, laid out without drawing.
  int CountPages(QsciScintillaBase* qsb);
  // The pages the last run laid out.
  int LaidOutPages() const { return FLaidOut; }

  void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;
  int printRange(QsciScintillaBase* qsb, QPainter& painter, int from = -1, int to = -1) override;
  using QsciPrinter::printRange;

 private:
  int PartHeight(const THeaderFooter& part, const QPaintDevice* device) const;
  void DrawPart(QPainter& painter, const THeaderFooter& part, const QRect& frame, bool swapSides, int page,
                double pixelsPerMm) const;

  const TPrintSettings& FSettings;
  bool FMeasureOnly = false;
  bool FStop = false;
  int FLaidOut = 0;
  int FLineNumberWidth = 0;
};

// The hidden editor a print is drawn from: the document's lines in the editor windows' font,
// coloured by the IDE's highlighter for a source when the page settings ask for it, with line
// numbers when they do. Owned by owner.
QsciScintilla* MakePrintEditor(const TPrintDocument& document, const TPrintSettings& pageSettings,
                               const TKVNSettings& settings, const TEditorColors& colors, QWidget* owner);
// The colour mode and wrapping of the page settings, set on the hidden editor and printer.
void ApplyPrintOptions(const TPrintSettings& pageSettings, QsciScintilla* editor, TKVNPrinter& printer);

}  // namespace korvane
