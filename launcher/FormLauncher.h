#pragma once
// The launcher's one window: media slots with their histories, the model and emulator options,
// and "START !!", which starts Kestrel with the matching command line.
#include <QWidget>
#include <array>

#include "launcher/LauncherSettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace launcher {

class TfrmLauncher : public QWidget {
  Q_OBJECT
 public:
  // workingFolder: where Launcher.ini lives and Kestrel runs; the current folder by default.
  explicit TfrmLauncher(const QString& workingFolder = QString(), QWidget* parent = nullptr);

  const TLauncherState& State() const { return FState; }
  QString CommandLine() const;
  QString WorkingFolder() const { return FWorkingFolder; }
  QString IniPath() const { return FIniPath; }
  // Where the next file dialog opens.
  QString DialogFolder() const { return FDialogFolder; }

  // Writes Launcher.ini; tells the user when that fails.
  bool SaveSettings();
  // "START !!": saves the settings and starts the emulator.
  void StartEmulator();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  QWidget* BuildSlotRows();
  QWidget* BuildOptions();
  QWidget* BuildCredits();
  QCheckBox* AddOptionBox(const QString& name, const QString& label, bool TLauncherOptions::*field,
                          QWidget* parent, QWidget** labelOut);
  QComboBox* AddOptionList(const QString& name, const QStringList& entries, int TLauncherOptions::*field);

  void BrowseClick(int slot);
  void ShowSlot(int slot);
  void ShowOptions();
  void PlaceJoystickBox();
  void ShowError(const QString& text);

  TLauncherState FState;
  QString FWorkingFolder, FIniPath, FDialogFolder;
  std::array<QComboBox*, kSlotCount> FSlotLists{};
  std::array<QComboBox*, 2> FMapperLists{};
  std::vector<std::pair<QComboBox*, int TLauncherOptions::*>> FOptionLists;
  std::vector<std::pair<QCheckBox*, bool TLauncherOptions::*>> FOptionBoxes;
  QGroupBox* FJoystickFrame = nullptr;
  QCheckBox* FJoystickBox = nullptr;
  QPushButton* FStartButton = nullptr;
};

}  // namespace launcher
