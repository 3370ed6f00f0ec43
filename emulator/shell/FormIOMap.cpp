/*
 * A tree of I/O groups, each with label/value rows, shown in a fixed-pitch font. Fill rebuilds the
 * tree from scratch. It first notes which groups were collapsed, by title, and collapses them
 * again, so refreshes do not undo the user's choice; groups not seen before open expanded. Value
 * reads a cell's text by group title and label.
 */
#include "emulator/shell/FormIOMap.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QVBoxLayout>

namespace velmox {

TfrmIOMap::TfrmIOMap(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmIOMap");
  setWindowTitle("Velmox I/O Map");
  tvMap = new QTreeWidget(this);
  tvMap->setObjectName("tvMap");
  tvMap->setColumnCount(2);
  tvMap->setHeaderLabels({"Port / register", "Value"});
  // A fixed-pitch font lines up the value column's digits.
  tvMap->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  tvMap->setRootIsDecorated(true);
  tvMap->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tvMap);
  resize(340, 620);
}

void TfrmIOMap::Fill(const std::vector<TIOGroup>& map) {
  // Groups keep their open/closed state across refreshes.
  QStringList closed;
  for (int i = 0; i < tvMap->topLevelItemCount(); ++i)
    if (!tvMap->topLevelItem(i)->isExpanded()) closed << tvMap->topLevelItem(i)->text(0);
  tvMap->clear();
  for (const TIOGroup& group : map) {
    auto* top = new QTreeWidgetItem(tvMap, {QString::fromStdString(group.Title)});
    QFont bold = top->font(0);
    bold.setBold(true);
    top->setFont(0, bold);
    for (const TIORow& row : group.Rows)
      new QTreeWidgetItem(top, {QString::fromStdString(row.Label), QString::fromStdString(row.Value)});
    // A group not in the closed list, a new one included, opens expanded.
    top->setExpanded(!closed.contains(top->text(0)));
  }
}

// Returns the first match. An unknown group or label gives an empty string, the same as an empty
// value.
QString TfrmIOMap::Value(const QString& group, const QString& label) const {
  for (int i = 0; i < tvMap->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* top = tvMap->topLevelItem(i);
    if (top->text(0) != group) continue;
    for (int k = 0; k < top->childCount(); ++k)
      if (top->child(k)->text(0) == label) return top->child(k)->text(1);
  }
  return {};
}

}  // namespace velmox
