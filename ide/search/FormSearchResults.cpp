/*
 * Shows a search's results in an editor-area child window. The model's rows are the hits first,
 * then one note per skipped file, then a note when the search was cancelled; a delegate draws each
 * row with the phrase in bold and measures the same split for widths. Double-clicking a hit brings
 * its file's editor forward or opens the file, and selects the line where the hit's text is now.
 * Rows wider than the list show their whole text as a hint through the viewport's event filter.
 */
#include "ide/search/FormSearchResults.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include "ide/base/KVNDialogs.h"
#include "ide/base/KVNTextFile.h"
#include "ide/editor/CodeCompletion.h"
#include "ide/editor/EditorHost.h"
#include "ide/editor/FormEditChild.h"

namespace korvane {

// ---------------------------------------------------------------- model

void TSearchResultsModel::SetResults(TSearchHits hits, std::vector<TSkippedFile> skipped, bool cancelled) {
  // A reset, since the number and meaning of every row change at once.
  beginResetModel();
  FHits = std::move(hits);
  FSkipped = std::move(skipped);
  FCancelled = cancelled;
  endResetModel();
}

int TSearchResultsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // 120 hits, 2 skipped files and a cancel give 123 rows: 0 to 119 hits, 120 and 121 skipped
  // files, 122 the cancel note.
  return int(FHits.size() + FSkipped.size()) + (FCancelled ? 1 : 0);
}

QVariant TSearchResultsModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  if (!index.isValid() || row >= rowCount()) return {};
  // Note rows get the disabled text colour, which the delegate reads back through ForegroundRole.
  const bool note = size_t(row) >= FHits.size();
  if (role == Qt::ForegroundRole && note)
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  if (role != Qt::DisplayRole) return {};
  // Each display of a hit row goes through TSearchHits' indexing, which reads the line's text back
  // for that hit.
  if (!note) return ResultLine(FHits[row]);
  const size_t skipped = row - FHits.size();
  if (skipped < FSkipped.size())
    return QStringLiteral("Not searched, could not be read: \"") + FSkipped[skipped].FileName +
           QStringLiteral("\" (") + FSkipped[skipped].Reason + u')';
  return QStringLiteral("Search cancelled: not every file was searched.");
}

// ---------------------------------------------------------------- drawing

TResultItemParts ResultItemParts(const QString& text, const QString& phrase) {
  QString expanded = text;
  // Tabs become four spaces before the phrase is looked for, so the split offsets fit the text as
  // drawn and as measured.
  expanded.replace(u'\t', QStringLiteral("    "));
  // Matched case-insensitively whatever the search's options, and only the first occurrence; with
  // no occurrence (note rows, for one) the whole text is Before.
  const qsizetype at = phrase.isEmpty() ? -1 : expanded.indexOf(phrase, 0, Qt::CaseInsensitive);
  if (at < 0) return {expanded, {}, {}};
  return {expanded.left(at), phrase, expanded.mid(at + phrase.size())};
}

namespace {

// The drawn width of an item's text.
int ItemTextWidth(const QFont& font, const QString& text, const QString& phrase) {
  const TResultItemParts parts = ResultItemParts(text, phrase);
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics plain(font);
  // The phrase is measured with bold metrics, as paint draws it, so the width fits the drawn row.
  return plain.horizontalAdvance(parts.Before) + QFontMetrics(bold).horizontalAdvance(parts.Phrase) +
         plain.horizontalAdvance(parts.After);
}

class TResultItemDelegate : public QStyledItemDelegate {
 public:
  TResultItemDelegate(const TfrmSearchResults& owner, QObject* parent)
      : QStyledItemDelegate(parent), FOwner(owner) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const TResultItemParts parts = ResultItemParts(opt.text, FOwner.Phrase());
    // The style then draws the row's background, selection and focus without text; the three parts
    // are drawn over it below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    // Selected rows use the highlight text colour; others use the model's colour when it gives one
    // (the grey notes), else the palette's text colour.
    painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText)
                    : index.data(Qt::ForegroundRole).isValid()
                        ? index.data(Qt::ForegroundRole).value<QColor>()
                        : opt.palette.color(QPalette::Text));
    int x = text.left();
    auto draw = [&](const QString& s, const QFont& font) {
      if (s.isEmpty()) return;
      painter->setFont(font);
      // A rect 1 << 20 wide keeps a part from being cut or wrapped; x then moves past the part's
      // drawn width.
      painter->drawText(QRect(x, text.top(), 1 << 20, text.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                        s);
      x += QFontMetrics(font).horizontalAdvance(s);
    };
    QFont bold = opt.font;
    bold.setBold(true);
    draw(parts.Before, opt.font);
    draw(parts.Phrase, bold);
    draw(parts.After, opt.font);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width is the drawn text plus 8 pixels, which sizes the horizontal scroll range.
    size.setWidth(ItemTextWidth(option.font, index.data().toString(), FOwner.Phrase()) + 8);
    return size;
  }

 private:
  const TfrmSearchResults& FOwner;
};

// The editor window of path brought to the front (restored when minimised), or the file
// opened; nullptr when neither was possible.
TfrmEditChild* ShowEditorOfFile(IEditorHost& editors, const QString& path) {
  TfrmEditChild* editor = editors.FindEditor(path);
  // A file not open in an editor is opened only when the path names an existing file.
  if (!editor) return QFileInfo(path).isFile() ? editors.OpenFile(path) : nullptr;
  // Only an editor whose parent is a sub-window is restored and activated; the editor is returned
  // either way.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) {
    if (sub->isMinimized()) sub->showNormal();
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
  return editor;
}

}  // namespace

// ---------------------------------------------------------------- window

TfrmSearchResults::TfrmSearchResults(IEditorHost& editors, const TEditInfoTable& editInfos, QWidget* parent)
    : TKVNMDIForm(parent), FEditors(editors), FEditInfos(editInfos) {
  setObjectName(QStringLiteral("frmSearchResults"));
  setWindowTitle(QStringLiteral("Search Results..."));
  setFont(QFont(QStringLiteral("Verdana"), 8));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FModel = new TSearchResultsModel(this);
  lstbxResults = new QListView(this);
  lstbxResults->setObjectName(QStringLiteral("lstbxResults"));
  lstbxResults->setModel(FModel);
  lstbxResults->setItemDelegate(new TResultItemDelegate(*this, lstbxResults));
  lstbxResults->setUniformItemSizes(true);
  lstbxResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstbxResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Tooltip events arrive at the viewport, not the list, so the filter is set there.
  lstbxResults->viewport()->installEventFilter(this);
  layout->addWidget(lstbxResults);
  connect(lstbxResults, &QListView::doubleClicked, this,
          [this](const QModelIndex& i) { OpenResult(i.row()); });
  resize(640, 240);
}

void TfrmSearchResults::SetResults(const QString& phrase, TSearchHits hits, std::vector<TSkippedFile> skipped,
                                   bool cancelled) {
  FPhrase = phrase;
  // The phrase is set before the model resets, so rows repainted afterwards split on the new
  // phrase.
  FModel->SetResults(std::move(hits), std::move(skipped), cancelled);
  lstbxResults->viewport()->update();
}

void TfrmSearchResults::OpenResult(int row) {
  // Rows past the hits are notes and do nothing.
  if (!FModel->IsHit(row)) return;
  const TSearchHit target = FModel->Hit(row);
  TfrmEditChild* editor = ShowEditorOfFile(FEditors, target.FileName);
  if (!editor) {
    // The error is shown only when the file is neither open nor on disk; any other failure to open
    // returns without a message.
    if (!FEditors.FindEditor(target.FileName) && !QFileInfo(target.FileName).isFile())
      ShowError(QStringLiteral("File '") + target.FileName + QStringLiteral("' not found!"), this);
    return;
  }
  // A hit whose line could not be read back is opened at its line's number.
  const int line = target.Text.isEmpty()
                       ? target.Line
                       : RelocateHitLine(SplitTextLines(editor->Document().Text()), target.Line, target.Text);
  editor->SelectLine(line - 1);
  editor->FocusEditor();
}

bool TfrmSearchResults::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lstbxResults->viewport() || event->type() != QEvent::ToolTip)
    return TKVNMDIForm::eventFilter(watched, event);
  // An item wider than the list shows its whole text as a long-lasting hint.
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = lstbxResults->indexAt(help->pos());
  const QString text = index.data().toString();
  if (index.isValid() &&
      ItemTextWidth(lstbxResults->font(), text, FPhrase) > lstbxResults->viewport()->width()) {
    // The row's text, prefixed with "LISTBOX", goes to DispatchHint, whose text and hide pause the
    // tooltip uses.
    const THintDecision d = DispatchHint(QStringLiteral("LISTBOX") + text, nullptr, FEditInfos);
    QToolTip::showText(help->globalPos(), d.Text, lstbxResults->viewport(), QRect(), d.HidePause);
  } else {
    QToolTip::hideText();
  }
  // Every tooltip event on the viewport is consumed here, so the list's own tooltip never shows.
  return true;
}

}  // namespace korvane
