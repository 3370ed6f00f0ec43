#pragma once
// "Search Results...": the child window listing every line find in files found, the phrase
// in bold; a double-click opens the file at that line.
#include <QAbstractListModel>
#include <vector>

#include "ide/base/KVNMDIForm.h"
#include "ide/search/FindInFiles.h"

class QListView;
class QModelIndex;

namespace korvane {

class IEditorHost;
class TEditInfoTable;

// The list behind the window: one row per hit (its result line), then one per project file
// that could not be read, and a last row when the search was cancelled.
class TSearchResultsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void SetResults(TSearchHits hits, std::vector<TSkippedFile> skipped, bool cancelled);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Whether a row shows a hit (not one of the notes after the hits), and that hit.
  bool IsHit(int row) const { return row >= 0 && size_t(row) < FHits.size(); }
  TSearchHit Hit(int row) const { return FHits[size_t(row)]; }

 private:
  TSearchHits FHits;
  std::vector<TSkippedFile> FSkipped;
  bool FCancelled = false;
};

// How an item is drawn: tabs as four blanks, and the first occurrence of the phrase (found
// in any case, file name included) replaced by the phrase as typed, in bold. The three parts.
struct TResultItemParts {
  QString Before, Phrase, After;  // Phrase empty: the text has no occurrence
};
TResultItemParts ResultItemParts(const QString& text, const QString& phrase);

class TfrmSearchResults : public TKVNMDIForm {
  Q_OBJECT
 public:
  TfrmSearchResults(IEditorHost& editors, const TEditInfoTable& editInfos, QWidget* parent = nullptr);

  QListView* lstbxResults = nullptr;

  QString ChildTitle() const override { return QStringLiteral("Search results"); }
  const QString& Phrase() const { return FPhrase; }
  TSearchResultsModel& Results() { return *FModel; }

  // A new search's phrase and hits take the place of the old.
  void SetResults(const QString& phrase, TSearchHits hits, std::vector<TSkippedFile> skipped, bool cancelled);
  // The double-click: the row's file brought to the front (or opened) at the hit's line;
  // when the file was edited since, at the line the hit's text moved to.
  void OpenResult(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IEditorHost& FEditors;
  const TEditInfoTable& FEditInfos;
  TSearchResultsModel* FModel = nullptr;
  QString FPhrase;
};

}  // namespace korvane
