/*
 * Lays out and draws printed pages on top of QsciPrinter. LayOutPage converts millimetre margins
 * into pixel rectangles for the text, header and footer. TKVNPrinter's formatPage applies that
 * layout to each page and draws the header and footer. printRange drives the control's
 * page-by-page formatting, and the OnPage callback can stop the job. CountPages runs the same loop
 * without rendering to count the pages. MakePrintEditor builds a hidden editor holding the
 * document text, and ApplyPrintOptions sets its colour mode and the printer's wrap mode.
 */
#include "ide/printing/PrintPages.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "ide/editor/EditControl.h"
#include "ide/editor/Z80ASMLexer.h"

namespace korvane {

namespace {

QColor FromWin(uint32_t c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Rounds half up for non-negative values: 25 mm at 11.811 px/mm (300 dpi) is 295.3 px, which gives
// 295.
int Px(double mm, double pixelsPerMm) {
  return int(mm * pixelsPerMm + 0.5);
}

// The items of one line of a header or footer.
std::vector<const THeaderFooterItem*> ItemsOfLine(const THeaderFooter& part, int line) {
  std::vector<const THeaderFooterItem*> items;
  for (const THeaderFooterItem& item : part.Items)
    if (item.LineNumber == line) items.push_back(&item);
  return items;
}

// A line with items is as tall as its tallest item font, and the default font is not counted. A
// line without items takes the default font height.
int LineHeight(const THeaderFooter& part, int line, const QPaintDevice* device) {
  int height = QFontMetrics(part.DefaultFont, device).height();
  const auto items = ItemsOfLine(part, line);
  if (!items.empty()) height = 0;
  for (const THeaderFooterItem* item : items)
    height = std::max(height, QFontMetrics(item->Font, device).height());
  return height;
}

}  // namespace

TPageLayout LayOutPage(const TPrintSettings& settings, QSize pageSize, double pixelsPerMm, int page,
                       int headerHeight, int footerHeight) {
  const TPrintMargins& m = settings.Margins;
  TPageLayout layout;
  // With mirrored margins, even pages put the binding side on the right.
  layout.SwapSides = m.Mirror && page % 2 == 0;
  // With Left 20, Gutter 5 and Right 15 at 11.811 px/mm, the binding side is 295 px and the open
  // side 177 px. On a mirrored page 2, BodyLeft is 177 and BodyRight is the width minus 295.
  const int bindingSide = Px(m.Left + m.Gutter, pixelsPerMm);
  const int openSide = Px(m.Right, pixelsPerMm);
  layout.BodyLeft = layout.SwapSides ? openSide : bindingSide;
  layout.BodyRight = pageSize.width() - (layout.SwapSides ? bindingSide : openSide);
  // Keeps the body at least 1 px wide when the margins exceed the page width.
  if (layout.BodyRight <= layout.BodyLeft) layout.BodyRight = layout.BodyLeft + 1;
  const int inner = Px(m.HFInternalMargin, pixelsPerMm);
  int textTop = Px(m.Top, pixelsPerMm);
  int textBottom = pageSize.height() - Px(m.Bottom, pixelsPerMm);
  const int width = layout.BodyRight - layout.BodyLeft;
  if (headerHeight > 0) {
    // The frame starts at the Header margin and adds the internal margin above and below the
    // content height.
    layout.Header = QRect(layout.BodyLeft, Px(m.Header, pixelsPerMm), width, headerHeight + 2 * inner);
    // Text never runs into the header, whatever the margins say.
    textTop = std::max(textTop, layout.Header.bottom() + 1 + inner);
  }
  if (footerHeight > 0) {
    // The Footer margin is measured up from the page bottom, and the frame ends there.
    const int bottom = pageSize.height() - Px(m.Footer, pixelsPerMm);
    layout.Footer =
        QRect(layout.BodyLeft, bottom - footerHeight - 2 * inner, width, footerHeight + 2 * inner);
    textBottom = std::min(textBottom, layout.Footer.top() - inner);
  }
  if (textBottom <= textTop) textBottom = textTop + 1;
  // The two-point QRect constructor is inclusive, hence the -1 on the bottom-right corner.
  layout.Text = QRect(QPoint(layout.BodyLeft, textTop), QPoint(layout.BodyRight - 1, textBottom - 1));
  return layout;
}

QString PrintJobName(const TPrintDocument& document) {
  return QStringLiteral("KVN print job (") + document.FileName + u')';
}

// For the project "/x/demo.prj" and the source "/x/main.asm", the title is "demo.prj / main.asm".
// An untitled or non-source document leaves only "demo.prj / ".
QString PrintTitle(const QString& projectFile, const TPrintDocument& document) {
  QString title;
  if (!projectFile.isEmpty()) title = QFileInfo(projectFile).fileName() + QStringLiteral(" / ");
  if (document.Source && !document.Untitled) title += QFileInfo(document.FileName).fileName();
  return title;
}

// --- the printer ---

TKVNPrinter::TKVNPrinter(const TPrintSettings& settings, PrinterMode mode)
    : QsciPrinter(mode), FSettings(settings) {
  // The margins are ours: the page is laid out from its very edge.
  setFullPage(true);
  // Taken once, so every page receives the same When for expanding macros.
  When = QDateTime::currentDateTime();
}

// A part with no lines has height 0, and formatPage then draws no frame for it.
int TKVNPrinter::PartHeight(const THeaderFooter& part, const QPaintDevice* device) const {
  int height = 0;
  for (int line = 1; line <= part.LineCount(); ++line) height += LineHeight(part, line, device);
  return height;
}

void TKVNPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) {
  const QPaintDevice* device = painter.device();
  // Vertical DPI is used for both axes. At 600 dpi this is about 23.62 px/mm.
  const double pixelsPerMm = device->logicalDpiY() / 25.4;
  const TPageLayout layout =
      LayOutPage(FSettings, area.size(), pixelsPerMm, pagenr, PartHeight(FSettings.Header, device),
                 PartHeight(FSettings.Footer, device));
  // The control lays out the page's text in area, so it is replaced by the text rectangle.
  area = layout.Text;
  // Numbers in the margin stand left of the text instead of pushing it right.
  if (FSettings.LineNumbers && FSettings.LineNumbersInMargin)
    area.setLeft(std::max(0, area.left() - FLineNumberWidth));
  if (!drawing) return;
  // A false result from OnPage sets FStop, which printRange checks right after this call.
  if (OnPage && !OnPage(pagenr)) {
    FStop = true;
    return;
  }
  if (!layout.Header.isEmpty())
    DrawPart(painter, FSettings.Header, layout.Header, layout.SwapSides, pagenr, pixelsPerMm);
  if (!layout.Footer.isEmpty())
    DrawPart(painter, FSettings.Footer, layout.Footer, layout.SwapSides, pagenr, pixelsPerMm);
}

void TKVNPrinter::DrawPart(QPainter& painter, const THeaderFooter& part, const QRect& frame, bool swapSides,
                           int page, double pixelsPerMm) const {
  painter.save();
  // The part is identified by address, which decides whether the single line goes under or above
  // it.
  const bool isHeader = &part == &FSettings.Header;
  const int pen = std::max(1, Px(0.2, pixelsPerMm));
  // Filling the frame white over the offset rectangle leaves only the shadow's offset edge
  // visible.
  if (part.Shadow) {
    const int offset = std::max(1, Px(0.8, pixelsPerMm));
    painter.fillRect(frame.translated(offset, offset), FromWin(part.ShadowColor));
    painter.fillRect(frame, Qt::white);
  }
  painter.setPen(QPen(FromWin(part.LineColor), pen));
  // A shadow always brings a box around the frame.
  if (part.Box || part.Shadow) {
    painter.drawRect(frame);
  } else if (part.LineUnderOrAbove) {
    const int y = isHeader ? frame.bottom() : frame.top();
    painter.drawLine(frame.left(), y, frame.right(), y);
  }
  const TPrintMargins& m = FSettings.Margins;
  const int left = frame.left() + Px(m.LeftHFTextIndent, pixelsPerMm);
  const int right = frame.right() - Px(m.RightHFTextIndent, pixelsPerMm);
  int y = frame.top() + Px(m.HFInternalMargin, pixelsPerMm);
  for (int line = 1; line <= part.LineCount(); ++line) {
    const int height = LineHeight(part, line, painter.device());
    for (const THeaderFooterItem* item : ItemsOfLine(part, line)) {
      TPrintAlignment align = item->Alignment;
      // On swapped pages, left and right items change sides when the part mirrors its positions.
      // Centered items stay put.
      if (swapSides && part.MirrorPosition && align != TPrintAlignment::Center)
        align = align == TPrintAlignment::Left ? TPrintAlignment::Right : TPrintAlignment::Left;
      // Aligning to the bottom of the line height keeps items of different font sizes on one line
      // sitting on the same bottom edge.
      const Qt::Alignment flags = Qt::AlignBottom | (align == TPrintAlignment::Left    ? Qt::AlignLeft
                                                     : align == TPrintAlignment::Right ? Qt::AlignRight
                                                                                       : Qt::AlignHCenter);
      painter.setFont(item->Font);
      painter.setPen(FromWin(item->Color));
      painter.drawText(QRect(left, y, std::max(1, right - left), height), int(flags) | Qt::TextSingleLine,
                       ExpandPrintMacros(item->Text, page, PageCount, When, Title));
    }
    y += height;
  }
  painter.restore();
}

// A negative from starts at the beginning of the document, and a negative to runs to its end.
int TKVNPrinter::printRange(QsciScintillaBase* qsb, QPainter& painter, int from, int to) {
  if (!qsb) return false;
  qsb->SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION, magnification());
  qsb->SendScintilla(QsciScintillaBase::SCI_SETPRINTWRAPMODE, wrapMode() == QsciScintilla::WrapNone
                                                                  ? QsciScintillaBase::SC_WRAP_NONE
                                                                  : QsciScintillaBase::SC_WRAP_WORD);
  const long length = qsb->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const long start = from < 0 ? 0 : qsb->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, from);
  const long end = to < 0 ? length : qsb->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, to);
  // The control prints the numbers in the width of "99999" and two blanks.
  FLineNumberWidth = 0;
  if (FSettings.LineNumbers) {
    auto* editor = qobject_cast<QsciScintilla*>(qsb);
    const QFont font = editor ? editor->font() : QFont();
    // Stored for formatPage, which moves the text area left by this width when the numbers go in
    // the margin.
    FLineNumberWidth = QFontMetrics(font, painter.device()).horizontalAdvance(QStringLiteral("99999  "));
  }
  const QRect page(0, 0, width(), height());
  FStop = false;
  FLaidOut = 0;
  long pos = start;
  int pageNr = 1;
  do {
    const bool render = !FMeasureOnly;
    // Every page after the first needs a new printer page first.
    if (render && pageNr > 1 && !newPage()) return false;
    QRect area = page;
    formatPage(painter, render, area, pageNr);
    if (FStop) {
      // The printer job is aborted only on a rendering pass. A counting pass has no job to abort.
      if (!FMeasureOnly) abort();
      return false;
    }
    // Returns the position of the first character that did not fit, which is where the next page
    // starts.
    const long next =
        qsb->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, render, &painter, area, pos, end);
    // Counts the pages formatted, which CountPages returns.
    ++FLaidOut;
    ++pageNr;
    // A page too small for a single line would never end the loop.
    if (next <= pos) break;
    pos = next;
  } while (pos < end);
  return true;
}

int TKVNPrinter::CountPages(QsciScintillaBase* qsb) {
  // Measured on an image of the printer's resolution, so the layout is the print's own.
  QImage image(1, 1, QImage::Format_RGB32);
  // Converts dots per inch into dots per metre: 600 dpi gives 23622.
  const int dpm = int(resolution() / 0.0254 + 0.5);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  QPainter painter(&image);
  // Makes printRange format pages without rendering them, starting new pages or calling OnPage.
  FMeasureOnly = true;
  printRange(qsb, painter);
  FMeasureOnly = false;
  return FLaidOut;
}

QsciScintilla* MakePrintEditor(const TPrintDocument& document, const TPrintSettings& pageSettings,
                               const TKVNSettings& settings, const TEditorColors& colors, QWidget* owner) {
  // The editor is hidden and parented to owner, and it exists only to lay out the printed text.
  auto* editor = new QsciScintilla(owner);
  editor->setObjectName(QStringLiteral("synPrint"));
  editor->hide();
  editor->setUtf8(true);
  const QFont font = EditorFont(settings, editor->font());
  editor->setFont(font);
  editor->setTabWidth(6);  // as in the editor windows
  // All five margins are cleared so that only the line-number margin below, when enabled, takes
  // space.
  for (int margin = 0; margin < 5; ++margin) editor->setMarginWidth(margin, 0);
  if (pageSettings.LineNumbers) {
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(0, QStringLiteral("99999"));
  }
  // Only source documents get the assembler lexer, and only when syntax printing is on.
  if (document.Source && pageSettings.SyntaxPrint) {
    auto* lexer = new TZ80ASMLexer(editor);
    lexer->ApplyColors(colors, settings.FontFC, settings.FontBC);
    lexer->ApplyFont(font);
    editor->setLexer(lexer);
  }
  editor->setMarginsFont(font);
  editor->setText(document.Lines.join(QStringLiteral("\n")));
  // The highlighter colours the whole text before it is laid out.
  editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  return editor;
}

void ApplyPrintOptions(const TPrintSettings& pageSettings, QsciScintilla* editor, TKVNPrinter& printer) {
  editor->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                        pageSettings.UseColors ? QsciScintillaBase::SC_PRINT_COLOURONWHITE
                                               : QsciScintillaBase::SC_PRINT_BLACKONWHITE);
  // The wrap mode is set on the printer because printRange reads it from there on every run.
  printer.setWrapMode(pageSettings.WrapLines ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

}  // namespace korvane
