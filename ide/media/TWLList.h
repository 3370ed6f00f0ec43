#pragma once
// The IDE's one playlist and the player operations on it. It lives from start to end of the
// IDE, plays through the mixer whether or not the player window is open, and tells the
// window (when there is one) to show what changed.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "ide/base/KVNException.h"

namespace korvane {

class TDSMixer;

class ETWLException : public EKVNException {
 public:
  using EKVNException::EKVNException;
};

struct TMediaFile {
  QString FileName;  // full path
  QString Artist;    // these three from the ID3 tag, empty when there is none
  QString Title;
  QString Year;
};

// The player window as the playlist sees it.
class ITWLView {
 public:
  virtual ~ITWLView() = default;
  // Shows the list (rebuilt when asked) and the current track's state.
  virtual void RefreshView(bool rebuild) = 0;
};

class TTWLList {
 public:
  explicit TTWLList(TDSMixer& mixer);
  ~TTWLList();
  TTWLList(const TTWLList&) = delete;
  TTWLList& operator=(const TTWLList&) = delete;

  int Count() const { return int(FFiles.size()); }
  int Current() const { return FCurrent; }
  // The index a project file names; it need not be in range until playing starts.
  void SetCurrent(int index) { FCurrent = index; }
  bool Paused() const { return FPaused; }
  bool Advance() const { return FAdvance; }
  bool Updating() const { return FUpdating; }
  const std::vector<TMediaFile>& Files() const { return FFiles; }
  QStringList FileNames() const;

  // The window, or nullptr while it is closed.
  void SetView(ITWLView* view) { FView = view; }
  ITWLView* View() const { return FView; }
  // Where errors of tracks that follow by themselves go (a file that will not play is
  // reported there and skipped). Unset, they are dropped.
  std::function<void(const EKVNException&)> OnError;

  void Add(const QString& path);
  // Adds each path in turn and rebuilds the window's list once.
  void AddSeveral(const QStringList& paths);
  int IndexOf(const QString& path) const;
  // Plays the file, stopping what plays now. Throws ETWLException for a listed file that
  // is gone ("Media file '...' not found!"), a file that cannot be played, and the first
  // time no sound device can be opened; what played stays playing then.
  void Play(const QString& path);
  // Plays the current entry; throws as Play, and for a current index outside the list.
  void PlayCurrent();
  void Next(bool play);
  void Previous(bool play);
  void First(bool play);
  void Last(bool play);
  void Remove(const QString& path);
  // Stops and empties the list.
  void Clear();
  void Pause(bool on);
  void Stop();
  // Fades the playing track to volume over ms milliseconds, then stops it.
  void FadeOut(int volume, int ms);
  void Refresh(bool rebuild);

  bool Playing() const;
  int64_t PositionMs() const;
  int64_t LengthMs() const;

 private:
  // Clears advance while an operation runs; the mixer's end event sees it set again after.
  class TAdvanceOff;
  void TrackEnded();

  TDSMixer& FMixer;
  std::vector<TMediaFile> FFiles;
  int FCurrent = 0;
  bool FPaused = false;
  bool FAdvance = true;
  bool FUpdating = false;
  bool FNoDeviceReported = false;
  ITWLView* FView = nullptr;
};

// "A - T (1999)": the artist and " - " when there is one, the title or else the file name
// without its folder, and the year in brackets when there is one.
QString MediaFileCaption(const TMediaFile& file);
// Minutes and seconds of a time in milliseconds, "mm:ss".
QString MediaClock(int64_t ms);

}  // namespace korvane
