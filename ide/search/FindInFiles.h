#pragma once
// One run of find in files: which texts it visits, and the search itself on a thread of its
// own so that the window stays responsive and a cancel is answered at once.
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "ide/search/FileSearch.h"

namespace korvane {

enum class TSearchWhere { OpenFiles, ProjectFiles, Both };

// An open editor window's file name and its current text (unsaved changes included).
struct TOpenText {
  QString FileName;
  QString Text;
};

// A text to search: an open window's text, or a file read from disk.
struct TSearchSource {
  QString FileName;
  bool Open = false;
  QString Text;  // open windows only
};

// Open windows first (in the frame's order), then the project's files (in project order),
// each file name once (compared case-insensitively): a file both open and in the project is
// searched in its open form.
std::vector<TSearchSource> FindInFilesSources(const std::vector<TOpenText>& open,
                                              const QStringList& projectFiles, TSearchWhere where);

// A file of the project that could not be searched.
struct TSkippedFile {
  QString FileName;
  QString Reason;
};

class TFindInFiles {
 public:
  TFindInFiles(const TFindOptions& options, std::vector<TSearchSource> sources);
  // Cancels a search still running and waits for it.
  ~TFindInFiles();

  // Runs the search on a thread of its own, or on the caller's.
  void Start();
  void Run();
  // Asks the search to stop; it stops within one chunk of a file.
  void Cancel() { FCancel = true; }
  bool Done() const { return FDone; }

  struct TProgress {
    QString FileName;  // the file being scanned
    int Hits = 0;
    bool Scanning = false;  // no hit in this file yet
  };
  TProgress Progress() const;

  // Once done.
  bool Cancelled() const { return FCancel; }
  TSearchHits& Hits() { return FHits; }
  const std::vector<TSkippedFile>& Skipped() const { return FSkipped; }

 private:
  TFindOptions FOptions;
  std::vector<TSearchSource> FSources;
  TSearchHits FHits;
  std::vector<TSkippedFile> FSkipped;
  std::atomic<bool> FCancel{false};
  std::atomic<bool> FDone{false};
  std::atomic<int> FHitCount{0};
  std::atomic<int> FFileHitsFrom{0};  // the hit count when the current file began
  std::atomic<bool> FRunning{false};
  mutable std::mutex FMutex;  // guards FFileName
  QString FFileName;
  std::thread FThread;
};

}  // namespace korvane
