/*
 * Keeps the playlist of media files with their tag fields, a current index and pause state; plays
 * entries through the mixer and tells the attached view to refresh. The mixer's channel-end
 * callback advances to the next entry when FAdvance is set, and its fade-end callback stops.
 * TAdvanceOff clears FAdvance while Play, Stop and the advance itself run, so a channel end fired
 * during them does not start another advance.
 */
#include "ide/media/TWLList.h"

#include <QFileInfo>

#include "ide/media/DSMixer.h"
#include "ide/media/MP3Info.h"

namespace korvane {

namespace {

// Paths match without regard to the case of ASCII letters only.
bool SamePath(const QString& a, const QString& b) {
  // Different lengths never match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    // Only a..z are uppercased; other letters must match exactly, so an accented letter in two
    // cases makes the paths differ.
    if (x >= u'a' && x <= u'z') x -= 32;
    if (y >= u'a' && y <= u'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

class TTWLList::TAdvanceOff {
 public:
  // Saves the flag and restores it on any exit, exceptions included, so nested uses restore
  // correctly.
  explicit TAdvanceOff(TTWLList& list) : FList(list), FWas(list.FAdvance) { list.FAdvance = false; }
  ~TAdvanceOff() { FList.FAdvance = FWas; }

 private:
  TTWLList& FList;
  bool FWas;
};

TTWLList::TTWLList(TDSMixer& mixer) : FMixer(mixer) {
  // Both callbacks capture this; the destructor clears them before the list goes away.
  FMixer.OnChannelEnd = [this] { TrackEnded(); };
  FMixer.OnFadeEnd = [this] { Stop(); };
}

TTWLList::~TTWLList() {
  FMixer.OnChannelEnd = nullptr;
  FMixer.OnFadeEnd = nullptr;
}

QStringList TTWLList::FileNames() const {
  QStringList names;
  for (const auto& f : FFiles) names << f.FileName;
  return names;
}

void TTWLList::Add(const QString& path) {
  const TMP3Tags tags = ReadMP3Info(path);
  FFiles.push_back({path, tags.Artist, tags.Title, tags.Year});
  // FUpdating holds back the per-file rebuild during AddSeveral.
  if (!FUpdating) Refresh(true);
}

void TTWLList::AddSeveral(const QStringList& paths) {
  for (const QString& path : paths) {
    FUpdating = true;
    Add(path);
    FUpdating = false;
  }
  // One rebuild for the whole batch, also for an empty one.
  Refresh(true);
}

int TTWLList::IndexOf(const QString& path) const {
  for (int i = 0; i < Count(); ++i)
    if (SamePath(FFiles[size_t(i)].FileName, path)) return i;
  return -1;
}

void TTWLList::Play(const QString& path) {
  TAdvanceOff off(*this);
  // Only listed paths are checked here; an unlisted one reaches CreateChannel, which gives its own
  // error.
  if (IndexOf(path) >= 0 && !QFileInfo::exists(path))
    throw ETWLException("Media file '" + path + "' not found!");
  QString error;
  // The new file is opened first: one that will not play leaves the current track playing.
  auto channel = TDSMixer::CreateChannel(path, &error);
  if (!channel) throw ETWLException("Media file '" + path + "' can't be played!\r(" + error + ")");
  // -1 when the path is not in the list.
  FCurrent = IndexOf(path);
  FPaused = false;
  if (!FMixer.Play(std::move(channel), &error)) {
    Refresh(false);
    // Said once a run; without a device the IDE goes on silently.
    if (FNoDeviceReported) return;
    FNoDeviceReported = true;
    throw ETWLException("No sound output is available, so Tunewell cannot play!\r(" + error + ")");
  }
  Refresh(false);
}

void TTWLList::PlayCurrent() {
  if (Count() == 0) return;
  if (FCurrent < 0 || FCurrent >= Count())
    throw ETWLException(QStringLiteral("List index out of bounds (%1)").arg(FCurrent));
  Play(FFiles[size_t(FCurrent)].FileName);
}

void TTWLList::Next(bool play) {
  // On the last entry nothing happens; on an empty list Count() - 1 is -1, so any index of -1 or
  // more returns.
  if (FCurrent >= Count() - 1) return;
  ++FCurrent;
  if (play) PlayCurrent();
}

void TTWLList::Previous(bool play) {
  if (FCurrent <= 0) return;
  --FCurrent;
  if (play) PlayCurrent();
}

void TTWLList::First(bool play) {
  if (Count() == 0) return;
  FCurrent = 0;
  if (play) PlayCurrent();
}

void TTWLList::Last(bool play) {
  if (Count() == 0) return;
  FCurrent = Count() - 1;
  if (play) PlayCurrent();
}

void TTWLList::Remove(const QString& path) {
  const int i = IndexOf(path);
  if (i < 0) return;
  // FCurrent is left as it is, so after removing an earlier entry it names the one that followed
  // the old current entry.
  FFiles.erase(FFiles.begin() + i);
  Refresh(true);
}

void TTWLList::Clear() {
  Stop();
  FFiles.clear();
  // Reset to the start, as the list is empty.
  FCurrent = 0;
  Refresh(true);
}

void TTWLList::Pause(bool on) {
  // Ignored while nothing plays.
  if (!Playing()) return;
  FMixer.Pause(on);
  FPaused = on;
  Refresh(false);
}

void TTWLList::Stop() {
  // Any channel end raised by stopping does not advance the list.
  TAdvanceOff off(*this);
  if (!Playing()) return;
  FMixer.Stop();
  FPaused = false;
  Refresh(false);
}

void TTWLList::FadeOut(int volume, int ms) {
  if (Playing()) FMixer.FadeTo(volume, ms);
}

void TTWLList::Refresh(bool rebuild) {
  if (FView) FView->RefreshView(rebuild);
}

bool TTWLList::Playing() const {
  return FMixer.Playing();
}

int64_t TTWLList::PositionMs() const {
  return FMixer.PositionMs();
}

int64_t TTWLList::LengthMs() const {
  return FMixer.LengthMs();
}

void TTWLList::TrackEnded() {
  FPaused = false;
  if (FAdvance) {
    TAdvanceOff off(*this);
    // A file that will not play is reported and skipped; the list's end stops the music.
    for (;;) {
      try {
        // At the last entry Next returns without throwing, which ends the loop; when playing
        // throws, FCurrent has already moved on, so the next pass tries the following entry.
        Next(true);
        break;
      } catch (const EKVNException& e) {
        if (OnError) OnError(e);
        // A failing last entry ends the attempts.
        if (FCurrent >= Count() - 1) break;
      }
    }
  }
  Refresh(false);
}

QString MediaFileCaption(const TMediaFile& file) {
  QString text;
  if (!file.Artist.isEmpty()) text = file.Artist + QStringLiteral(" - ");
  // Example: artist "A", no title, "/x/song.mp3", year "1999" give "A - song.mp3 (1999)".
  text += file.Title.isEmpty() ? QFileInfo(file.FileName).fileName() : file.Title;
  if (!file.Year.isEmpty()) text += QStringLiteral(" (") + file.Year + u')';
  return text;
}

QString MediaClock(int64_t ms) {
  const int64_t minutes = ms / 60000;
  const int64_t seconds = (ms % 60000) / 1000;
  // Example: 125000 ms gives "02:05"; 100 minutes or more widen beyond two digits.
  return QStringLiteral("%1:%2").arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
}

}  // namespace korvane
