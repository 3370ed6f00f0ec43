#include "ide/editor/FormCompletionList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ide/editor/CodeCompletion.h"
#include "ide/editor/EditControl.h"
#include "ide/editor/FormEditChild.h"

namespace korvane {

namespace {

// Entries are drawn in three parts: the name red and bold, the [file] of an entry from
// an included file grey and underlined, the rest plain.
class TCompletionItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const TCompletionItemParts parts = SplitCompletionItem(index.data().toString());
    QFont bold = option.font;
    bold.setBold(true);
    QFont fileFont = option.font;
    fileFont.setBold(false);
    fileFont.setUnderline(true);
    QFont plain = option.font;
    plain.setBold(false);
    int x = option.rect.left() + 2;
    const int y = option.rect.top();
    const int h = option.rect.height();
    auto draw = [&](const QString& text, const QFont& font, const QColor& color) {
      if (text.isEmpty()) return;
      p->setFont(font);
      p->setPen(color);
      p->drawText(QRect(x, y, 10000, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
      x += QFontMetrics(font).horizontalAdvance(text);
    };
    draw(parts.Name, bold, Qt::red);
    draw(parts.File, fileFont, option.palette.color(QPalette::Dark));
    // The rest keeps the window text colour on a selected item too, as the name keeps its red.
    draw(parts.Rest, plain, option.palette.color(QPalette::Text));
    p->restore();
  }
};
}  // namespace

TfrmCompletionList::TfrmCompletionList(TfrmEditChild* owner, QWidget* parent)
    : QListWidget(parent), FOwner(owner) {
  // Opening a list closes the one the frame shows.
  for (TfrmCompletionList* other : parent->findChildren<TfrmCompletionList*>(Qt::FindDirectChildrenOnly))
    if (other != this) delete other;
  setObjectName(QStringLiteral("lstbxCompletion"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setSortingEnabled(false);
  QFont f(QStringLiteral("Courier New"), 8);
  f.setBold(true);
  f.setStyleHint(QFont::Monospace);
  setFont(f);
  setItemDelegate(new TCompletionItemDelegate(this));
  resize(300, 98);
}

TfrmCompletionList::~TfrmCompletionList() = default;

TfrmCompletionList* TfrmCompletionList::Current(QWidget* host) {
  return host ? host->findChild<TfrmCompletionList*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TfrmCompletionList::SelectOnly(int row) {
  if (row < 0 || row >= count()) return;
  clearSelection();
  setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  scrollToItem(item(row), QAbstractItemView::PositionAtTop);
}

int TfrmCompletionList::ItemsPerPage() const {
  const int h = count() > 0 ? sizeHintForRow(0) : 0;
  return h > 0 ? std::max(1, viewport()->height() / h) : 1;
}

void TfrmCompletionList::focusInEvent(QFocusEvent* event) {
  // The editor keeps the keyboard.
  QListWidget::focusInEvent(event);
  if (FOwner) FOwner->FocusEditor();
}

void TfrmCompletionList::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the list anyway are typed in the editor.
  if (FOwner) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(FOwner->SynEdit, &copy);
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace korvane
