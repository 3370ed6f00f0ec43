#pragma once
// What the player window and the media commands need of the main window.
#include <QString>

class QWidget;

namespace korvane {

class EKVNException;
class TAudioOutput;
class IChildFrame;
class TTWLList;

class IMediaHost {
 public:
  virtual ~IMediaHost() = default;
  // The folder the main window's open dialog starts in (and remembers).
  virtual QString& FileDialogFolder() = 0;
  // The IDE's general error report.
  virtual void ReportError(const EKVNException& error) = 0;
};

struct TMediaContext {
  TTWLList& Playlist;
  TAudioOutput& Audio;  // the IDE's one sound output
  IChildFrame& Frame;
  IMediaHost& Host;
  QString ProgramFolder;  // with a trailing '/'
  QWidget* Owner;         // of the About box
};

}  // namespace korvane
