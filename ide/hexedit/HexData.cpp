/*
 * Keeps the bytes as a piece table. FPieces lists runs taken either from the loaded file
 * (FOriginal) or from the append-only buffer of typed bytes (FAdded), and FStarts holds each run's
 * position so that a position is found by binary search. Every edit goes through Replace, which
 * appends the new bytes, lets Splice cut the list at both ends of the range, and records the
 * pieces taken out and put in as one step. Undo and Redo splice those lists back. A save marks the
 * current step and the current FAdded length as clean.
 */
#include "ide/hexedit/HexData.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <functional>

#include "common/SaveFile.h"

namespace korvane {

namespace {
// Searches and saves go through the data in blocks of this size.
constexpr qint64 kBlockSize = 1 << 20;
}  // namespace

THexData::THexData() {
  Clear();
}

void THexData::Clear() {
  FOriginal.clear();
  FAdded.clear();
  FPieces.clear();
  FStarts.clear();
  FSize = 0;
  FSteps.clear();
  FUndoIndex = FCleanIndex = 0;
  FCleanAdded = 0;
}

bool THexData::LoadFile(const QString& path, QString* error) {
  auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  QFile file(path);
  // The checks come before Clear, so any failure returns with the old content and history intact.
  if (!QFileInfo(path).isFile()) return fail(QStringLiteral("The file does not exist."));
  if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
  const qint64 size = file.size();
  if (size > kMaxHexFileSize)
    return fail(QStringLiteral("The file is larger than %1 MB, the most the hex editor opens.")
                    .arg(kMaxHexFileSize / (1024 * 1024)));
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 done = 0;
  // A single read may return fewer bytes than asked, so reading repeats until the file is done or
  // stops giving bytes.
  while (done < size) {
    const qint64 n = file.read(bytes.data() + done, size - done);
    if (n < 0) return fail(file.errorString());
    if (n == 0) break;  // the file shrank while being read
    done += n;
  }
  // If the file shrank, only the bytes actually read are kept.
  bytes.truncate(done);
  Clear();
  FOriginal = std::move(bytes);
  FSize = FOriginal.size();
  // An empty file gets no piece at all. Every other method treats an empty FPieces as size 0.
  if (FSize > 0) {
    FPieces.push_back({false, 0, FSize});
    FStarts.push_back(0);
  }
  return true;
}

bool THexData::SaveFile(const QString& path, QString* error, const QString& backupPath) {
  common::TSaveFile file(QFile::encodeName(path).toStdString());
  auto fail = [&] {
    file.Cancel();
    if (error) *error = QString::fromLocal8Bit(file.ErrorText().c_str());
    return false;
  };
  if (!file.Open()) return fail();
  // The pieces are written in list order, which is the content order. A failed write cancels the
  // temporary file and leaves path untouched.
  for (const TPiece& p : FPieces)
    if (!file.Write(PieceData(p), size_t(p.Length))) return fail();
  // The old content stays under the backup name: a second name for the old file costs no
  // copy, and the save below gives path a new file.
  const QString existing = QFileInfo(path).canonicalFilePath();
  // The backup is skipped when it would name the file being saved, because removing it first would
  // delete that file.
  if (!backupPath.isEmpty() && !existing.isEmpty() && QFileInfo(backupPath).absoluteFilePath() != existing) {
    QFile::remove(backupPath);
    // A hard link is tried first, and the old bytes are copied only when linking fails.
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(backupPath).constData()) != 0)
      QFile::copy(existing, backupPath);
  }
  // The backup is made before Commit so that it still refers to the old file at path.
  if (!file.Commit()) return fail();
  // Modified becomes false until the undo index moves again. Bytes typed so far stop showing as
  // changed.
  FCleanIndex = FUndoIndex;
  FCleanAdded = FAdded.size();
  return true;
}

const char* THexData::PieceData(const TPiece& p) const {
  return (p.Added ? FAdded.constData() : FOriginal.constData()) + p.Offset;
}

size_t THexData::PieceIndex(qint64 pos) const {
  // Finds the last piece that starts at or before pos. With FStarts {0, 10, 15} and pos 12,
  // upper_bound points at 15 (index 2), so the result is 1. pos must be inside the data, which
  // also means FStarts is not empty.
  auto it = std::upper_bound(FStarts.begin(), FStarts.end(), pos);
  return size_t(it - FStarts.begin()) - 1;
}

uint8_t THexData::At(qint64 pos) const {
  if (pos < 0 || pos >= FSize) return 0;
  const TPiece& p = FPieces[PieceIndex(pos)];
  return uint8_t(PieceData(p)[pos - FStarts[PieceIndex(pos)]]);
}

qint64 THexData::Read(qint64 pos, qint64 count, uint8_t* out, uint8_t* changed) const {
  if (pos < 0 || pos >= FSize || count <= 0) return 0;
  // count is clipped to the bytes left after pos, so the loop never runs past the last piece.
  count = std::min(count, FSize - pos);
  size_t i = PieceIndex(pos);
  qint64 done = 0;
  while (done < count) {
    const TPiece& p = FPieces[i];
    // Only the first piece can be entered partway; each later piece is read from its start, so
    // into is 0.
    const qint64 into = pos + done - FStarts[i];
    const qint64 n = std::min(p.Length - into, count - done);
    std::memcpy(out + done, PieceData(p) + into, size_t(n));
    if (changed) {
      // Typed bytes count as changed until the next save.
      const bool typed = p.Added && p.Offset + into >= FCleanAdded;
      std::memset(changed + done, typed ? 1 : 0, size_t(n));
    }
    done += n;
    ++i;
  }
  return done;
}

QByteArray THexData::Bytes(qint64 pos, qint64 count) const {
  // Bytes clips both values instead of returning empty, so Bytes(-5, 10) gives the first 5 bytes.
  pos = std::clamp<qint64>(pos, 0, FSize);
  count = std::clamp<qint64>(count, 0, FSize - pos);
  QByteArray bytes(count, Qt::Uninitialized);
  Read(pos, count, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

qint64 THexData::LengthOf(const std::vector<TPiece>& pieces) {
  qint64 n = 0;
  for (const TPiece& p : pieces) n += p.Length;
  return n;
}

size_t THexData::SplitAt(qint64 pos) {
  // Splitting at or past the end returns the index after the last piece, so Splice can insert at
  // the end.
  if (pos >= FSize) return FPieces.size();
  const size_t i = PieceIndex(pos);
  const qint64 into = pos - FStarts[i];
  if (into == 0) return i;
  TPiece& p = FPieces[i];
  // For a piece starting at 10 with length 5 and pos 12, the piece keeps 2 bytes and a new piece
  // of 3 bytes starting at 12 follows it. That new piece begins 2 bytes further into the same
  // buffer.
  const TPiece tail{p.Added, p.Offset + into, p.Length - into};
  p.Length = into;
  FPieces.insert(FPieces.begin() + qsizetype(i) + 1, tail);
  FStarts.insert(FStarts.begin() + qsizetype(i) + 1, pos);
  return i + 1;
}

void THexData::RebuildStarts(size_t from) {
  FStarts.resize(FPieces.size());
  // Positions before from are still valid, so the running sum resumes from the piece just before
  // it.
  qint64 at = from == 0 ? 0 : FStarts[from - 1] + FPieces[from - 1].Length;
  for (size_t i = from; i < FPieces.size(); ++i) {
    FStarts[i] = at;
    at += FPieces[i].Length;
  }
  FSize = at;
}

std::vector<THexData::TPiece> THexData::Splice(qint64 pos, qint64 count, const std::vector<TPiece>& pieces) {
  // pos is split first. The second split only inserts after index first, so first stays valid.
  const size_t first = SplitAt(pos);
  const size_t last = SplitAt(pos + count);
  std::vector<TPiece> removed(FPieces.begin() + qsizetype(first), FPieces.begin() + qsizetype(last));
  FPieces.erase(FPieces.begin() + qsizetype(first), FPieces.begin() + qsizetype(last));
  FPieces.insert(FPieces.begin() + qsizetype(first), pieces.begin(), pieces.end());
  // Bytes typed one after the other join the piece before them, so typing keeps the list short.
  size_t from = first > 0 ? first - 1 : 0;
  // The merge starts one piece before the insertion and ends one piece after it, so the inserted
  // run can also join the piece that follows it.
  for (size_t i = from; i + 1 < FPieces.size() && i <= first + pieces.size();) {
    TPiece& a = FPieces[i];
    const TPiece& b = FPieces[i + 1];
    if (a.Added == b.Added && a.Offset + a.Length == b.Offset) {
      a.Length += b.Length;
      FPieces.erase(FPieces.begin() + qsizetype(i) + 1);
    } else {
      ++i;
    }
  }
  // RebuildStarts also recomputes FSize, which Splice relies on for the new length.
  RebuildStarts(from);
  return removed;
}

void THexData::Replace(qint64 pos, qint64 count, const QByteArray& bytes) {
  pos = std::clamp<qint64>(pos, 0, FSize);
  count = std::clamp<qint64>(count, 0, FSize - pos);
  // An edit that changes nothing records no undo step.
  if (count == 0 && bytes.isEmpty()) return;
  std::vector<TPiece> inserted;
  if (!bytes.isEmpty()) {
    // FAdded only grows, so pieces in old undo steps keep pointing at valid bytes.
    inserted.push_back({true, FAdded.size(), bytes.size()});
    FAdded.append(bytes);
  }
  TStep step{pos, Splice(pos, count, inserted), inserted};
  // A new edit drops every step that was undone and not redone.
  FSteps.resize(FUndoIndex);
  // A clean state that was undone cannot come back.
  if (FCleanIndex > FUndoIndex) FCleanIndex = size_t(-1);
  FSteps.push_back(std::move(step));
  FUndoIndex = FSteps.size();
}

qint64 THexData::Undo() {
  if (!CanUndo()) return -1;
  const TStep& step = FSteps[--FUndoIndex];
  // Undo takes out as many bytes as the step inserted and puts the removed pieces back. Redo does
  // the reverse.
  Splice(step.Pos, LengthOf(step.Inserted), step.Removed);
  return step.Pos;
}

qint64 THexData::Redo() {
  if (!CanRedo()) return -1;
  const TStep& step = FSteps[FUndoIndex++];
  Splice(step.Pos, LengthOf(step.Removed), step.Inserted);
  return step.Pos;
}

qint64 THexData::Find(const QByteArray& needle, qint64 from, qint64 to, const uint8_t* fold) const {
  const qint64 n = needle.size();
  from = std::max<qint64>(from, 0);
  to = std::min(to, FSize);
  // An empty needle, or a range shorter than the needle, finds nothing.
  if (n == 0 || to - from < n) return -1;
  std::string pattern(needle.constData(), size_t(n));
  if (fold)
    for (char& c : pattern) c = char(fold[uint8_t(c)]);
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  std::vector<uint8_t> block;
  // Blocks overlap by n - 1 bytes so that a match across a block border is found.
  for (qint64 at = from; at + n <= to; at += kBlockSize) {
    // With n = 4, each block is at most 1 MiB + 3 bytes long, and the next block starts 1 MiB
    // later. A match starting in the last 3 bytes of a block is therefore still found whole.
    const qint64 len = std::min(kBlockSize + n - 1, to - at);
    block.resize(size_t(len));
    Read(at, len, block.data());
    if (fold)
      for (uint8_t& c : block) c = fold[c];
    const char* begin = reinterpret_cast<const char*>(block.data());
    const char* end = begin + len;
    const char* hit = std::search(begin, end, searcher);
    // The hit offset inside the block is turned back into a data position.
    if (hit != end) return at + (hit - begin);
  }
  return -1;
}

}  // namespace korvane
