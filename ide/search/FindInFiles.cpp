/*
 * Builds the list of texts a find in files visits and searches them on a thread of its own.
 * FindInFilesSources keeps each file name once, open windows before project files, and Run walks
 * that list on the thread Start creates: open texts go to SearchText and files on disk to
 * SearchFile. Progress may be read from another thread while Run goes, so the file name is guarded
 * by the mutex and the counts are atomics.
 */
#include "ide/search/FindInFiles.h"

#include <QSet>

namespace korvane {

std::vector<TSearchSource> FindInFilesSources(const std::vector<TOpenText>& open,
                                              const QStringList& projectFiles, TSearchWhere where) {
  std::vector<TSearchSource> sources;
  QSet<QString> visited;
  // The key is the upper-cased name, so "a.cpp" and "A.CPP" count once; open texts are added
  // first, so their form wins.
  auto firstVisit = [&visited](const QString& name) {
    const QString key = name.toUpper();
    if (visited.contains(key)) return false;
    visited.insert(key);
    return true;
  };
  if (where != TSearchWhere::ProjectFiles)
    for (const TOpenText& t : open)
      if (firstVisit(t.FileName)) sources.push_back({t.FileName, true, t.Text});
  if (where != TSearchWhere::OpenFiles)
    for (const QString& file : projectFiles)
      if (firstVisit(file)) sources.push_back({file, false, {}});
  return sources;
}

TFindInFiles::TFindInFiles(const TFindOptions& options, std::vector<TSearchSource> sources)
    : FOptions(options), FSources(std::move(sources)) {}

TFindInFiles::~TFindInFiles() {
  FCancel = true;
  if (FThread.joinable()) FThread.join();
}

void TFindInFiles::Start() {
  FThread = std::thread([this] { Run(); });
}

TFindInFiles::TProgress TFindInFiles::Progress() const {
  TProgress p;
  {
    std::lock_guard lock(FMutex);
    p.FileName = FFileName;
  }
  p.Hits = FHitCount;
  // Scanning means no hit yet in this file: with 12 hits counted when it began and still 12 now,
  // it is true.
  p.Scanning = FRunning && p.Hits == FFileHitsFrom;
  return p;
}

void TFindInFiles::Run() {
  FRunning = true;
  TFileScanner scanner(FOptions);
  scanner.HitCounter = &FHitCount;
  for (const TSearchSource& source : FSources) {
    if (FCancel) break;
    {
      std::lock_guard lock(FMutex);
      FFileName = source.FileName;
    }
    FFileHitsFrom = FHitCount.load();
    if (source.Open) {
      scanner.SearchText(source.FileName, source.Text, FHits);
      continue;
    }
    QString reason;
    if (scanner.SearchFile(source.FileName, FHits, &FCancel, &reason) == TFileScanner::TOutcome::Unreadable)
      FSkipped.push_back({source.FileName, reason});
  }
  FRunning = false;
  FDone = true;
}

}  // namespace korvane
