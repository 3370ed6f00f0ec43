#pragma once
// The recent projects / files overview ("More..." of the reopen menus): every recent
// project and file with its size and last change, sortable by any column. A double-click
// closes it and tells the caller which project or file to open.
#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace korvane {

enum TOverviewColumn { ocFilename = 0, ocSize = 1, ocLastModified = 2 };

// One row: the path, its size ("1.234") and last change ("[dd-mm-yyyy][hh:nn]"), or "??" in
// both when the file cannot be found.
struct TOverviewRow {
  QString Path;
  QString Size;
  QString LastModified;
};
TOverviewRow OverviewRow(const QString& path);

// The order of two texts of a column: a "Last modified" text counts as its date and time;
// texts that read as numbers once their "." are gone compare as numbers, any others
// character by character. Negative when a goes first.
int CompareOverviewTexts(TOverviewColumn column, const QString& a, const QString& b);

class TfrmOverviewPF : public QDialog {
  Q_OBJECT
 public:
  enum TList { lstProjects, lstFiles };

  TfrmOverviewPF(const QStringList& projects, const QStringList& files, QWidget* parent = nullptr);

  QToolButton* btnProjects = nullptr;
  QToolButton* btnFiles = nullptr;
  QStackedWidget* pgcntrlLists = nullptr;
  QTreeWidget* lstvwProjects = nullptr;
  QTreeWidget* lstvwFiles = nullptr;

  // After a double-click: the list and the path chosen.
  TList SelectedList() const { return FSelectedList; }
  QString SelectedPath() const { return FSelectedPath; }

  // A click on a column header of a list: descending first, then alternating.
  void SortByColumn(QTreeWidget* list, int column);
  void ShowList(TList list);

 private:
  QTreeWidget* CreateList(const char* name, const QStringList& paths);
  void RowDoubleClicked(QTreeWidget* list);

  TList FSelectedList = lstProjects;
  QString FSelectedPath;
};

}  // namespace korvane
