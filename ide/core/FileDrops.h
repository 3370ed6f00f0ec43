#pragma once
// Files dropped on the frame from the desktop: ".cap" files open as the project, every
// other file in an editor window. More than ten files at once are confirmed first.
#include <QObject>
#include <QStringList>

namespace korvane {

class TfrmMain;

// Opens the dropped paths in order; false when the user declined a large drop.
bool DropFiles(TfrmMain* frame, const QStringList& paths);

// Makes the frame a drop target for files (local file URLs).
class TFileDrops : public QObject {
  Q_OBJECT
 public:
  explicit TFileDrops(TfrmMain* frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TfrmMain* FFrame;
};

}  // namespace korvane
