#pragma once
// The bytes a hex editor shows and edits. The file is read once into one block that is never
// copied or changed; edits are kept as a list of pieces that point into that block or into an
// append-only block of typed bytes. Opening, scrolling and jumping therefore cost nothing per
// byte, and every edit (with its undo record) costs only a few pieces, however large the file.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace korvane {

// Files above this size are refused: they are read whole into memory.
constexpr qint64 kMaxHexFileSize = qint64(512) * 1024 * 1024;

class THexData {
 public:
  THexData();

  // Replaces the content with the file's bytes; false (content unchanged) with the reason
  // in *error when it cannot be read or is too large. The undo history starts empty.
  bool LoadFile(const QString& path, QString* error = nullptr);
  // Empty content and history.
  void Clear();
  // Writes the whole content through a temporary file that replaces path only when complete.
  // backupPath, when given, keeps the file's previous content under that name.
  bool SaveFile(const QString& path, QString* error = nullptr, const QString& backupPath = QString());

  qint64 Size() const { return FSize; }
  uint8_t At(qint64 pos) const;
  // Copies count bytes from pos (clipped to the end) to out; changed[i], when given, is set to
  // 1 for bytes edited since the last load or save. Returns the number of bytes copied.
  qint64 Read(qint64 pos, qint64 count, uint8_t* out, uint8_t* changed = nullptr) const;
  QByteArray Bytes(qint64 pos, qint64 count) const;

  // Replaces count bytes at pos by bytes as one undo step. Positions are clipped to the data.
  void Replace(qint64 pos, qint64 count, const QByteArray& bytes);
  void Insert(qint64 pos, const QByteArray& bytes) { Replace(pos, 0, bytes); }
  void Remove(qint64 pos, qint64 count) { Replace(pos, count, QByteArray()); }

  bool CanUndo() const { return FUndoIndex > 0; }
  bool CanRedo() const { return FUndoIndex < FSteps.size(); }
  // Undo and redo return the position of the step (where the cursor belongs), or -1.
  qint64 Undo();
  qint64 Redo();

  // Differs from the file last loaded or saved.
  bool Modified() const { return FUndoIndex != FCleanIndex; }

  // First position in [from, to) where needle starts, or -1. With fold, each byte of both
  // sides is compared through that table (a case-folding map of 256 bytes).
  qint64 Find(const QByteArray& needle, qint64 from, qint64 to, const uint8_t* fold = nullptr) const;

  // Number of pieces; edits add a few each (for tests and benchmarks).
  int PieceCount() const { return int(FPieces.size()); }

 private:
  struct TPiece {
    bool Added;  // in FAdded, else in FOriginal
    qint64 Offset;
    qint64 Length;
  };
  struct TStep {
    qint64 Pos;
    std::vector<TPiece> Removed;
    std::vector<TPiece> Inserted;
  };
  static qint64 LengthOf(const std::vector<TPiece>& pieces);
  const char* PieceData(const TPiece& p) const;
  // Index of the piece that starts at pos, splitting a piece there when needed.
  size_t SplitAt(qint64 pos);
  // Index of the piece holding pos (pos < size).
  size_t PieceIndex(qint64 pos) const;
  // Puts pieces in place of count bytes at pos; returns the pieces taken out.
  std::vector<TPiece> Splice(qint64 pos, qint64 count, const std::vector<TPiece>& pieces);
  void RebuildStarts(size_t from);

  QByteArray FOriginal;
  QByteArray FAdded;
  std::vector<TPiece> FPieces;
  std::vector<qint64> FStarts;  // FStarts[i]: position of FPieces[i]
  qint64 FSize = 0;
  std::vector<TStep> FSteps;
  size_t FUndoIndex = 0;
  size_t FCleanIndex = 0;
  qint64 FCleanAdded = 0;  // typed bytes before this offset count as saved
};

}  // namespace korvane
