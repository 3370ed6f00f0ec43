#pragma once
// The code templates page of the settings dialog: the list of templates, the code of the
// one selected, and adding, renaming and deleting templates. Edits go into the template
// list at once; the dialog writes the file when it applies its changes.
#include <QWidget>

class QAction;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace korvane {

class TTemplates;

class TTemplatesPage : public QWidget {
  Q_OBJECT
 public:
  TTemplatesPage(TTemplates& templates, QWidget* parent = nullptr);

  QTreeWidget* lstvwTemplates = nullptr;
  QSplitter* splTemplates = nullptr;
  QPlainTextEdit* memCode = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnEdit = nullptr;
  QAction* acnAdd = nullptr;
  QAction* acnDelete = nullptr;
  QAction* acnEdit = nullptr;

  // Something on the page changed the templates since the last apply.
  bool Changed() const { return FChanged; }
  void ClearChanged() { FChanged = false; }
  // Stores the code editor's text as the selected template's code.
  void StoreCode();
  // Rebuilds the rows, selecting the row index selected before when it still exists.
  void Refresh();

  void AddTemplate();
  void EditTemplate();
  void DeleteTemplates();

 signals:
  void ChangedState();

 private:
  void SelectionChanged();
  void ShowCode();
  void MarkChanged();
  QList<int> SelectedRows() const;

  TTemplates& FTemplates;
  bool FChanged = false;
  bool FFilling = false;
  // The template whose code the editor shows (empty while it shows none).
  QString FShownName;
};

}  // namespace korvane
