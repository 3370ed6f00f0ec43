#pragma once
// Finds the labels, #define macros and #include files of Z80 sources: for included files
// into the process-wide file information table, for an open editor text into the window's
// own lists (which then also carry the entries of the files it includes, one level deep).
#include <QString>
#include <QStringList>
#include <vector>

#include "ide/base/KVNException.h"
#include "ide/base/KVNTextFile.h"

namespace korvane {

class TFileInfoException : public EKVNException {
 public:
  using EKVNException::EKVNException;
};

// What is known about one included file.
struct TEditInfo {
  QString Path;             // as resolved by the include rule; the table's key
  double LastModified = 0;  // last-write time at the last scan, days since 30 Dec 1899
  qint32 LineCount = 0;
  QStringList Labels;  // "name [file] <Label: n>", sorted
  QStringList Macros;  // "name [file] <Macro: n>", sorted
};

// The file information table: records are only appended while the IDE runs, so an index
// stays valid until the end.
class TEditInfoTable {
 public:
  int Count() const { return FCount; }
  const TEditInfo& operator[](int index) const { return FItems[size_t(index)]; }
  TEditInfo& operator[](int index) { return FItems[size_t(index)]; }

  // Index of the record for path (case-insensitive), -1 if none.
  int FindEditInfo(const QString& path) const;
  // Appends an empty record; throws TFileInfoException "Double include!\r(" path ")".
  void AddEditInfo(const QString& path);
  // Adds the record of an existing file and rescans it when its last-write time changed.
  // Never throws.
  void RefreshEditInfo(const QString& path);
  // Reads the file and rebuilds line count and lists; throws when the file can't be read.
  void ScanEditInfo(const QString& path, TEditInfo& record);
  // Frees the record's lists and lowers the count (called once per record at close).
  void ReleaseEditInfo(int index);

  // Number of times a file was read by ScanEditInfo (diagnostics and tests).
  int ScanReads() const { return FScanReads; }

 private:
  std::vector<TEditInfo> FItems;
  int FCount = 0;
  int FScanReads = 0;
};

// The scanner lists an editor window owns.
struct TSourceLists {
  QStringList LabelList;   // own "name <Label: n>" entries, then those of included files; sorted
  QStringList MacroList;   // the same for macros
  QStringList LabelNames;  // bare label names of the own text, line order
  QStringList LabelLines;  // their 1-based line numbers as decimal text
  bool SourceChanged = false;
};

// Which file an include name means. dir is the window file's folder with a trailing '/'
// (empty for a window never saved); includeFolders are the folders looked in next, the
// "Default Project Location" first (see IncludeFolders in KVNFolders.h). A name is found as
// written or in another letter case, as the assembler finds it.
QString ResolveIncludeName(const QString& name, const QString& dir, const QStringList& includeFolders);

// Rebuilds the window's lists from its text lines and clears SourceChanged.
void ScanSourceBuffer(TSourceLists& window, const QStringList& lines, const QString& dir,
                      TEditInfoTable& table, const QStringList& includeFolders);

// Line of the first own label whose name equals name case-insensitively, -1 if none;
// writtenName receives the name as it stands in the source.
int FindLabelLine(const TSourceLists& window, const QString& name, QString* writtenName = nullptr);

// Helpers shared by the editor code.
// Removes leading and trailing blanks and control characters.
QString TrimControl(const QString& s);
// Case-insensitive sort of an entry list.
void SortEntries(QStringList& list);
// A file's last-write time as days since 30 Dec 1899 (0 if it can't be read).
double FileDateTimeOf(const QString& path);

}  // namespace korvane
