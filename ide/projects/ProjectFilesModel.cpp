/*
 * Shows the project's file list as a flat three-column table without copying it. Every query reads
 * TProject::Files through the held reference, so the project must outlive the model. After any
 * change to the list, Refill must be called so that views ask again. The build flag is drawn as
 * the File column's icon.
 */
#include "ide/projects/ProjectFilesModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include "ide/projects/Project.h"

namespace korvane {

namespace {
// Takes the later of the two separators, or -1 when there is none. For "C:\src/a.asm" it gives 6,
// so the location is "C:\src/" and the name is "a.asm". For a path with no separator the location
// is empty and the name is the whole path.
qsizetype LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}
}  // namespace

QString PathLocation(const QString& path) {
  return path.left(LastSeparator(path) + 1);
}

QString PathFileName(const QString& path) {
  return path.mid(LastSeparator(path) + 1);
}

TProjectFilesModel::TProjectFilesModel(const TProject& project, QObject* parent)
    : QAbstractTableModel(parent), FProject(project) {}

// The reset has nothing between its two calls, because the model stores no rows; the views simply
// drop their cache and query again.
void TProjectFilesModel::Refill() {
  beginResetModel();
  endResetModel();
}

int TProjectFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FProject.Count();
}

int TProjectFilesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colCount;
}

QVariant TProjectFilesModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give nothing, which covers a view that asks before Refill after a removal.
  if (!index.isValid() || index.row() >= FProject.Count()) return {};
  const TProjectFile& f = FProject.Files[size_t(index.row())];
  // The tooltip repeats the text, so a location cut short in its column can still be read in full.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    switch (index.column()) {
      case colFile:
        return PathFileName(f.Source);
      case colLocation:
        return PathLocation(f.Source);
      case colDestination:
        return f.Destination;
      default:
        return {};
    }
  }
  if (role == Qt::DecorationRole && index.column() == colFile) return BuildFlagIcon(f.Build);
  return {};
}

QVariant TProjectFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"File", "Location", "Destination"};
  return section >= 0 && section < colCount ? QString::fromLatin1(titles[section]) : QVariant();
}

QIcon TProjectFilesModel::BuildFlagIcon(bool build) {
  // A ticked or empty box in the style's own look, drawn once.
  auto draw = [](bool on) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p);
    return QIcon(pixmap);
  };
  // Both icons are drawn on the first call in the application's current style and reused
  // afterwards, so a QApplication must exist by then.
  static const QIcon clear = draw(false), set = draw(true);
  return build ? set : clear;
}

}  // namespace korvane
