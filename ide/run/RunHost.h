#pragma once
// What "Run in VELMOX" asks of the main window.
#include <QString>

namespace korvane {

class TfrmEditChild;

class IRunHost {
 public:
  virtual ~IRunHost() = default;
  // A message in the status bar.
  virtual void ShowRunStatus(const QString& text) = 0;
  // A line in the event log.
  virtual void LogRunEvent(const QString& text) = 0;
  // The editor window of a source, brought to the front or opened; nullptr when neither worked.
  virtual TfrmEditChild* BringEditorToFront(const QString& path) = 0;
};

}  // namespace korvane
