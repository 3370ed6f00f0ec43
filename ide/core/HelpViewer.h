#pragma once
// The help window: contents, index and full-text search over the IDE's help collection,
// with the pages shown beside them. The collection is built with the program.
#include <QMainWindow>
#include <QString>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

namespace korvane {

class TfrmHelp : public QMainWindow {
  Q_OBJECT
 public:
  // collectionFile: the ".qhc" beside the program.
  explicit TfrmHelp(const QString& collectionFile, QWidget* parent = nullptr);

  // False when the collection could not be opened (missing or damaged files).
  bool Valid() const { return FValid; }
  QString ErrorText() const { return FError; }

  void ShowContents();
  void ShowIndex();
  // Looks the keyword up in the index as a partial keyword and opens the first match; the
  // index stays on the matches.
  void ShowKeyword(const QString& keyword);
  // Opens the page of a topic identifier ("General", "Defaultheader", ...).
  void ShowTopic(const QString& topic);
  // The page currently shown.
  QUrl CurrentPage() const;

  QHelpEngine* Engine = nullptr;
  QTabWidget* tabsNavigation = nullptr;
  QLineEdit* edtIndexFilter = nullptr;
  QTextBrowser* brwsrPage = nullptr;

 private:
  void ShowPage(const QUrl& url);
  bool FValid = false;
  QString FError;
};

// Where the help collection is read for this program folder (which ends with '/'): beside the
// program, or a copy in the user's data folder when the program's help folder is read-only.
QString HelpCollectionFile(const QString& programFolder);
// Copies the shipped collection (korvane.qhc and korvane.qch of shippedFolder) into copyFolder
// unless an up-to-date copy is there; returns the copy's collection file. Both folders end
// with '/'.
QString CopyHelpCollection(const QString& shippedFolder, const QString& copyFolder);

}  // namespace korvane
