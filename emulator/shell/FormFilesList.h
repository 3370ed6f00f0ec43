#pragma once
// The files list (F12): the entries of FILES.LST by their descriptions, or the text that explains
// the file when there is none, with the buttons "Autostart in A:", "Insert into A:",
// "Insert into B:", "Search", "Again", "Cancel" and "Directory".
#include <QDialog>
#include <QString>
#include <vector>

#include "emulator/shell/FilesList.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace velmox {

class IUserDialogs;

// What the list asks of its host.
class IFilesListHost {
 public:
  virtual ~IFilesListHost() = default;
  enum class TAction { AutostartA, InsertA, InsertB };
  // Puts the image (a resolved path) in place; false when it was not taken (the host has told why).
  virtual bool InsertListed(const QString& path, const QString& runName, TAction action) = 0;
  // "Directory": the root directory of an image file or archive as DIR lists it; false with the
  // reason.
  virtual bool ListDirectory(const QString& path, QString* listing, QString* error) = 0;
};

class TfrmFilesList : public QDialog {
  Q_OBJECT
 public:
  // listPath: FILES.LST (empty when there is none).
  TfrmFilesList(const QString& listPath, IFilesListHost& host, IUserDialogs& dialogs,
                QWidget* parent = nullptr);

  const std::vector<TFilesListEntry>& Entries() const { return FEntries; }

  QListWidget* lstEntries = nullptr;
  QLabel* lblMissing = nullptr;
  QPushButton* btnAutostartA = nullptr;
  QPushButton* btnInsertA = nullptr;
  QPushButton* btnInsertB = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnAgain = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnDirectory = nullptr;

 private:
  void Insert(IFilesListHost::TAction action);
  void ShowDirectory();
  // The image file of the selected entry; empty (the user told) when there is none.
  QString SelectedImage();
  void Search(bool again);

  IFilesListHost& FHost;
  IUserDialogs& FDialogs;
  QString FFolder;
  std::vector<TFilesListEntry> FEntries;
  QString FSearch;
};

}  // namespace velmox
