#pragma once
// "Velmox Setup": a property sheet with the pages "Emulator", "Debug" and "Controls", each option a
// drop-down list of its choices, and on "Controls" the six keys of each emulated joystick. OK and
// Apply hand the options to the host, which puts into effect what it can at once.
#include <QDialog>
#include <QPushButton>
#include <array>
#include <vector>

#include "emulator/shell/HostKeys.h"
#include "emulator/shell/VelmoxOptions.h"

class QComboBox;
class QTabWidget;

namespace velmox {

class ISetupHost {
 public:
  virtual ~ISetupHost() = default;
  virtual void ApplySetup(const TVelmoxOptions& options) = 0;
};

// A button that takes the next key pressed on it as an MSX key.
class TKeyCaptureButton : public QPushButton {
  Q_OBJECT
 public:
  TKeyCaptureButton(const THostKeyMap& keys, QWidget* parent);
  uint8_t Code() const { return FCode; }
  void SetCode(uint8_t code);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  const THostKeyMap& FKeys;
  uint8_t FCode = 0;
  bool FListening = false;
};

class TfrmSetup : public QDialog {
  Q_OBJECT
 public:
  // page: 0 "Emulator", 1 "Debug", 2 "Controls".
  TfrmSetup(const TVelmoxOptions& options, ISetupHost& host, int page, QWidget* parent = nullptr);

  // The options as the page's controls show them.
  TVelmoxOptions Options() const;
  // The drop-down list of an option.
  QComboBox* Combo(TOptionId id) const { return FCombos[size_t(id)]; }
  TKeyCaptureButton* KeyButton(int stick, int key) const { return FKeyButtons[size_t(stick)][size_t(key)]; }

  QTabWidget* tabsPages = nullptr;
  QPushButton* btnApply = nullptr;

  void accept() override;

 private:
  QWidget* OptionPage(const std::vector<TOptionId>& ids, int columns);
  QWidget* ControlsPage();

  TVelmoxOptions FOptions;  // window values and anything not on the pages
  ISetupHost& FHost;
  THostKeyMap FKeys;
  std::array<QComboBox*, kOptionCount> FCombos{};
  std::array<std::array<TKeyCaptureButton*, 6>, 2> FKeyButtons{};
};

// The name of an MSX key as the "Controls" page shows it.
QString MSXKeyName(uint8_t code);

}  // namespace velmox
