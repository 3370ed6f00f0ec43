#include "ide/search/FindInFiles.h"

#include <QSet>

namespace korvane {

std::vector<TSearchSource> FindInFilesSources(const std::vector<TOpenText>& open,
                                              const QStringList& projectFiles, TSearchWhere where) {
  std::vector<TSearchSource> sources;
  QSet<QString> visited;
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
  p.Scanning = FScanning;
  return p;
}

void TFindInFiles::Run() {
  TFileScanner scanner(FOptions);
  int fileHits = 0;
  scanner.OnHit = [this, &fileHits](const TSearchHit&) {
    ++fileHits;
    ++FHitCount;
    FScanning = false;
  };
  for (const TSearchSource& source : FSources) {
    if (FCancel) break;
    {
      std::lock_guard lock(FMutex);
      FFileName = source.FileName;
    }
    FScanning = true;
    fileHits = 0;
    if (source.Open) {
      scanner.SearchText(source.FileName, source.Text, FHits);
      continue;
    }
    QString reason;
    const TFileScanner::TOutcome outcome = scanner.SearchFile(source.FileName, FHits, &FCancel, &reason);
    if (outcome == TFileScanner::TOutcome::Searched) continue;
    // The hits of a file that turned out not to be text (or was left half read) are dropped.
    FHitCount -= fileHits;
    if (outcome == TFileScanner::TOutcome::Unreadable) FSkipped.push_back({source.FileName, reason});
  }
  FScanning = false;
  FDone = true;
}

}  // namespace korvane
