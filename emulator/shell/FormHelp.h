#pragma once
// The help window: the pages shipped in velmox-help/ beside the program, with their list beside them.
#include <QMainWindow>

class QListWidget;
class QTextBrowser;

namespace velmox {

class TfrmHelp : public QMainWindow {
  Q_OBJECT
 public:
  // folder: the help pages' folder, with a trailing '/'.
  explicit TfrmHelp(const QString& folder, QWidget* parent = nullptr);
  // False (see ErrorText) when the page is missing.
  bool ShowPage(const QString& page);
  QString ErrorText() const { return FError; }

  QListWidget* lstContents = nullptr;
  QTextBrowser* brwsrPage = nullptr;

 private:
  QString FFolder;
  QString FError;
};

}  // namespace velmox
