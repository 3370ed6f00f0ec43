#pragma once
// The About box: an endless upward scroll of text about the product, with music and a
// level meter for each output channel along the side edges. The opener sets the version.
#include <QDialog>
#include <QString>

#include "ide/media/ModulePlayer.h"

class QLabel;
class QPushButton;
class QTimer;

namespace korvane {

class TLevelMeter;

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  // The music is programFolder + "data/korvane_00.dat", played through output; without it
  // (or without a sound device) the box stays silent.
  TfrmAbout(const QString& programFolder, TAudioOutput& output, QWidget* parent = nullptr);
  ~TfrmAbout() override;

  static constexpr int kTextAreaHeight = 313;
  static constexpr int kFirstTop = 306;

  TLevelMeter* mtrLeft = nullptr;
  TLevelMeter* mtrRight = nullptr;
  QWidget* pnlText = nullptr;
  QWidget* lblText = nullptr;  // the text block
  QWidget* pnlBottom = nullptr;
  QLabel* imgIcon = nullptr;
  QLabel* lblProduct = nullptr;
  QLabel* lblVersion = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* tmrScroll = nullptr;

  int LineHeight() const { return FLineHeight; }
  const TModulePlayer& Music() const { return FMusic; }
  // One step of the scroller: the text up one pixel (back in from below once it has left),
  // the meters to the music's levels.
  void ScrollTick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void CreateControls();
  TModulePlayer FMusic;
  int FLineHeight = 0;
  bool FClosed = false;
};

}  // namespace korvane
