#pragma once
// The plug-in information window: the loaded KVN plug-ins, the details of the selected one,
// and "&Configure", which runs the selected plug-in's own settings.
#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace korvane {

class TPluginManager;

class TfrmPluginInfo : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPluginInfo(TPluginManager& manager, QWidget* parent = nullptr);

  QTreeWidget* lstvwPlugins = nullptr;
  QLabel* lblNoneSelected = nullptr;
  QLabel* lblFileName = nullptr;
  QLabel* lblSize = nullptr;
  QLabel* lblAuthor = nullptr;
  QLabel* lblCopyright = nullptr;
  QLabel* lblDescription = nullptr;
  QPushButton* btnConfigure = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  void SelectionChanged();
  // The plug-in of the selected row; -1 unless exactly one row is selected.
  int SelectedPlugin() const;

  TPluginManager& FManager;
  QStackedWidget* FDetails = nullptr;
};

}  // namespace korvane
