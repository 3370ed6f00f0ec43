/*
 * Builds a modal dialog with two pages, recent projects and recent files. Each page is a
 * three-column list of path, size and last change, and two checkable buttons switch between the
 * pages of a stacked widget. OverviewRow reads each file's size and time. When a header click
 * sorts a list, TOverviewItem routes Qt's row comparison to CompareOverviewTexts. A double-click
 * on a single selected row records the list and the path and accepts the dialog; the caller then
 * reads SelectedList and SelectedPath.
 */
#include "ide/projects/FormOverviewPF.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/base/KVNFormat.h"

namespace korvane {

namespace {

// Shown in both the size column and the date column for a path that is not an existing file.
const QString kUnknown = QStringLiteral("??");

// "[dd-mm-yyyy][hh:nn]" as a whole number of minutes since 30-12-1899, or "0".
QString DateNumber(QString text) {
  text.remove(u'[');
  text.replace(u']', u' ');
  const QDateTime when = QDateTime::fromString(text.simplified(), QStringLiteral("dd-MM-yyyy HH:mm"));
  if (!when.isValid()) return QStringLiteral("0");
  const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
  return QString::number(origin.secsTo(when) / 60);
}

// A text of digits (a sign and a decimal comma allowed) as a number.
bool ReadNumber(QString text, double& value) {
  text.remove(u'.');
  static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(,\\d+)?$"));
  if (!number.match(text).hasMatch()) return false;
  value = text.replace(u',', u'.').toDouble();
  return true;
}

class TOverviewItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Qt sorts descending by asking with the two rows exchanged, as the rule wants.
  bool operator<(const QTreeWidgetItem& other) const override {
    // With no tree widget, the first column is compared.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return CompareOverviewTexts(TOverviewColumn(column), text(column), other.text(column)) < 0;
  }
};

}  // namespace

TOverviewRow OverviewRow(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return {path, kUnknown, kUnknown};
  return {path, FormatThousands(info.size()),
          KVNFormatDateTime(QStringLiteral("[dd-mm-yyyy][hh:nn]"), info.lastModified())};
}

int CompareOverviewTexts(TOverviewColumn column, const QString& a, const QString& b) {
  QString left = a, right = b;
  // Dates become minute counts first, so they compare by time and not by their day-first text.
  if (column == ocLastModified) {
    left = DateNumber(left);
    right = DateNumber(right);
  }
  double x = 0, y = 0;
  if (ReadNumber(left, x) && ReadNumber(right, y)) return x >= y ? 1 : -1;
  return QString::compare(left, right, Qt::CaseSensitive) < 0 ? -1 : 1;
}

TfrmOverviewPF::TfrmOverviewPF(const QStringList& projects, const QStringList& files, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmOverviewPF"));
  setWindowTitle(QStringLiteral("Recent projects / files overview..."));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* pages = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  // All page buttons join one button group, so checking one unchecks the other.
  auto pageButton = [this, pages, group](const char* name, const QString& caption) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(caption);
    b->setCheckable(true);
    b->setAutoRaise(true);
    group->addButton(b);
    pages->addWidget(b);
    return b;
  };
  btnProjects = pageButton("btnProjects", QStringLiteral("Projects"));
  btnFiles = pageButton("btnFiles", QStringLiteral("Files"));
  pages->addStretch();
  layout->addLayout(pages);

  pgcntrlLists = new QStackedWidget(this);
  pgcntrlLists->setObjectName(QStringLiteral("pgcntrlLists"));
  lstvwProjects = CreateList("lstvwProjects", projects);
  lstvwFiles = CreateList("lstvwFiles", files);
  // Projects are page 0 and files page 1, and ShowList relies on this order.
  pgcntrlLists->addWidget(lstvwProjects);
  pgcntrlLists->addWidget(lstvwFiles);
  layout->addWidget(pgcntrlLists, 1);
  connect(btnProjects, &QToolButton::clicked, this, [this] { ShowList(lstProjects); });
  connect(btnFiles, &QToolButton::clicked, this, [this] { ShowList(lstFiles); });
  // Opens on the files page when there are no recent projects.
  ShowList(projects.isEmpty() ? lstFiles : lstProjects);
  resize(620, 360);
}

QTreeWidget* TfrmOverviewPF::CreateList(const char* name, const QStringList& paths) {
  auto* list = new QTreeWidget(this);
  list->setObjectName(QString::fromUtf8(name));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setHeaderLabels(
      {QStringLiteral("Filename"), QStringLiteral("Size (Bytes)"), QStringLiteral("Last modified")});
  // Size and date are right-aligned in the header and in every row alike.
  list->headerItem()->setTextAlignment(ocSize, Qt::AlignRight | Qt::AlignVCenter);
  list->headerItem()->setTextAlignment(ocLastModified, Qt::AlignRight | Qt::AlignVCenter);
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(ocFilename, QHeaderView::Stretch);
  header->setSectionsClickable(true);
  for (const QString& path : paths) {
    const TOverviewRow row = OverviewRow(path);
    auto* item = new TOverviewItem(list, {row.Path, row.Size, row.LastModified});
    item->setTextAlignment(ocSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ocLastModified, Qt::AlignRight | Qt::AlignVCenter);
  }
  // At least the classic widths, wider where this font needs it.
  const int dateWidth = list->fontMetrics().horizontalAdvance(QStringLiteral("[88-88-8888][88:88]")) + 16;
  // (Room for the sort mark beside the caption.)
  header->resizeSection(ocSize, std::max(75, header->sectionSizeHint(ocSize) + 16));
  // The date column takes the widest of 125 pixels, its caption's size hint, and a sample date in
  // the current font plus 16.
  header->resizeSection(ocLastModified, std::max({125, header->sectionSizeHint(ocLastModified), dateWidth}));
  // An empty list cannot be used and looks it.
  if (paths.isEmpty()) {
    // Disabled, and painted with the button colour as its background.
    list->setEnabled(false);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    list->setPalette(palette);
  }
  // Each list's header sorts only that list.
  connect(header, &QHeaderView::sectionClicked, this,
          [this, list](int column) { SortByColumn(list, column); });
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] { RowDoubleClicked(list); });
  return list;
}

void TfrmOverviewPF::ShowList(TList list) {
  // Index 0 is the projects page, as added in the constructor; the matching page button is checked
  // as well.
  pgcntrlLists->setCurrentIndex(list == lstProjects ? 0 : 1);
  (list == lstProjects ? btnProjects : btnFiles)->setChecked(true);
}

void TfrmOverviewPF::SortByColumn(QTreeWidget* list, int column) {
  // Each list alternates on its own, starting with descending.
  const bool descending = !list->property("KVNAscendingNext").toBool();
  // The property is unset at first, so the first click on any column sorts descending. The flag
  // belongs to the list, not to the column, so a click on another column continues the
  // alternation.
  list->setProperty("KVNAscendingNext", descending);
  const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
  list->sortItems(column, order);
  list->header()->setSortIndicatorShown(true);
  list->header()->setSortIndicator(column, order);
}

void TfrmOverviewPF::RowDoubleClicked(QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // Acts only when exactly one row is selected.
  if (selected.size() != 1) return;
  FSelectedList = list == lstvwProjects ? lstProjects : lstFiles;
  FSelectedPath = selected.first()->text(ocFilename);
  accept();
}

}  // namespace korvane
