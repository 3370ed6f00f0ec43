/*
 * Tests THexData, a byte buffer loaded from a file and edited by inserts, removals and
 * replacements, with undo, redo, per-byte change marks, a piece count, saving and searching. Each
 * test drives the buffer only through its public calls and checks the result against a plain
 * QByteArray or against files read back from a temporary folder. The large edit test records each
 * distinct content so that undo and redo can be checked step by step. The save test runs one save
 * under a file size limit to show that a failed write leaves the old file whole.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "ide/hexedit/HexData.h"
#include "ide/hexedit/HexFormat.h"

using namespace korvane;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QByteArray Pattern(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // Byte i is (i*7 + i/251) & 0xFF, so i=3 gives 21 and i=260 gives 1821 & 0xFF = 29; the i/251
  // term keeps the sequence from repeating every 256 bytes.
  for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

QByteArray All(const THexData& data) {
  return data.Bytes(0, data.Size());
}

}  // namespace

// Random inserts, removals and replacements checked against a plain byte array after every
// step, then undone to the file and redone to the last state.
TEST(HexData, EditsUndoAndRedoFollowAPlainModel) {
  QTemporaryDir dir;
  const QByteArray original = Pattern(5000);
  writeFile(dir.filePath("f.bin"), original);
  THexData data;
  ASSERT_TRUE(data.LoadFile(dir.filePath("f.bin")));
  QByteArray model = original;
  std::vector<QByteArray> states{model};
  // A fixed seed makes the run repeatable, so a failing step number can be replayed.
  std::mt19937 random(21);
  for (int step = 0; step < 1500; ++step) {
    // The modulo allows size + 1 values, so pos can equal the end and appends are covered.
    const qint64 pos = random() % (model.size() + 1);
    // Count is clamped so that pos + count never passes the end; at pos == size it is 0.
    const qint64 count = std::min<qint64>(random() % 40, model.size() - pos);
    // Zero to 19 bytes, all set to char(step), so each step's bytes can be told apart.
    QByteArray bytes(int(random() % 20), char(step));
    switch (random() % 3) {
      case 0:
        data.Insert(pos, bytes);
        model.insert(pos, bytes);
        break;
      case 1:
        data.Remove(pos, count);
        model.remove(pos, count);
        break;
      default:
        data.Replace(pos, count, bytes);
        model.replace(pos, count, bytes);
        break;
    }
    if (states.back() != model) states.push_back(model);
    ASSERT_EQ(All(data), model) << "step " << step;
    ASSERT_EQ(data.Size(), model.size());
  }
  EXPECT_TRUE(data.Modified());
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(data.CanUndo());
    data.Undo();
    ASSERT_EQ(All(data), states[i - 1]);
  }
  EXPECT_FALSE(data.CanUndo());
  // Undoing every step back to the loaded content clears Modified.
  EXPECT_FALSE(data.Modified());
  for (size_t i = 1; i < states.size(); ++i) {
    data.Redo();
    ASSERT_EQ(All(data), states[i]);
  }
  EXPECT_FALSE(data.CanRedo());
  // Undone back to the file, the pieces joined again.
  while (data.CanUndo()) data.Undo();
  EXPECT_EQ(data.PieceCount(), 1);
}

TEST(HexData, TypingInARowKeepsOnePiece) {
  THexData data;
  // Each insert lands right after the previous one, and 1000 such appends are expected to extend a
  // single piece.
  for (int i = 0; i < 1000; ++i) data.Insert(i, QByteArray(1, char(i)));
  EXPECT_EQ(data.PieceCount(), 1);
  for (int i = 0; i < 1000; ++i) data.Replace(i, 1, QByteArray(1, 'x'));
  EXPECT_EQ(data.Bytes(0, 1000), QByteArray(1000, 'x'));
  EXPECT_LE(data.PieceCount(), 2);
}

TEST(HexData, SaveWritesTheExactBytesKeepsABackupAndClearsChangedMarks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("game.bin");
  writeFile(path, "ABCDEF");
  THexData data;
  ASSERT_TRUE(data.LoadFile(path));
  // ABCDEF becomes AxyzDEF, then 00 FF in front gives nine bytes: the first eight changed marks
  // are 1,1 for 00 FF, 0 for A, 1,1,1 for xyz and 0,0 for DE.
  data.Replace(1, 2, "xyz");
  data.Insert(0, QByteArray("\x00\xFF", 2));
  uint8_t bytes[8], changed[8];
  ASSERT_EQ(data.Read(0, 8, bytes, changed), 8);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(changed), 8), QByteArray("\1\1\0\1\1\1\0\0", 8));

  // The third argument names the backup, which must hold the file as it was before this save.
  ASSERT_TRUE(data.SaveFile(path, nullptr, dir.filePath("game.bak")));
  EXPECT_EQ(readFile(path), QByteArray("\x00\xFF"
                                       "AxyzDEF",
                                       9));
  EXPECT_EQ(readFile(dir.filePath("game.bak")), QByteArray("ABCDEF"));
  EXPECT_FALSE(data.Modified());
  data.Read(0, 8, bytes, changed);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(changed), 8), QByteArray(8, '\0'));
  // Undo past the save: modified again, and saving brings the file back.
  data.Undo();
  EXPECT_TRUE(data.Modified());
  ASSERT_TRUE(data.SaveFile(path));
  EXPECT_EQ(readFile(path), QByteArray("AxyzDEF"));

  // A save that cannot happen leaves the file and the modified state alone.
  data.Insert(0, "!");
  QString error;
  EXPECT_FALSE(data.SaveFile(dir.filePath("no/such/folder/x.bin"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(data.Modified());
  // Nor does one that fails part-way, as on a full disk: the old file stays whole.
  data.Insert(0, Pattern(3000));
  // The write is capped at 1024 bytes while the content is now over 3000 bytes, so the save fails
  // with the system's "File too large" message. The path must still hold AxyzDEF afterwards.
  const std::string report = testsupport::RunWithFileSizeLimit(1024, [&] {
    QString reason;
    return data.SaveFile(path, &reason) ? std::string("saved") : reason.toStdString();
  });
  EXPECT_NE(report, "saved");
  EXPECT_NE(report.find("File too large"), std::string::npos) << report;
  EXPECT_EQ(readFile(path), QByteArray("AxyzDEF"));
}

TEST(HexData, LoadRefusesMissingAndOversizedFilesAndKeepsTheData) {
  QTemporaryDir dir;
  THexData data;
  data.Insert(0, "keep");
  QString error;
  EXPECT_FALSE(data.LoadFile(dir.filePath("missing.bin"), &error));
  EXPECT_FALSE(error.isEmpty());
  // A sparse file just over the limit costs no disk.
  QFile big(dir.filePath("big.bin"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Resizing without writing leaves the file sparse, one byte over the limit. The error text is
  // expected to name 512 MB.
  ASSERT_TRUE(big.resize(kMaxHexFileSize + 1));
  big.close();
  EXPECT_FALSE(data.LoadFile(big.fileName(), &error));
  EXPECT_TRUE(error.contains("512 MB")) << error.toStdString();
  EXPECT_EQ(All(data), QByteArray("keep"));
}

TEST(HexData, FindCrossesPiecesAndBlocksAndHonoursItsRange) {
  THexData data;
  const qint64 border = 1 << 20;  // the search reads in blocks of this size
  data.Insert(0, QByteArray(3 * border, '.'));
  data.Replace(border - 2, 4, "NEED");  // spans the first block border
  data.Replace(3 * border - 3, 3, "end");
  data.Insert(10, "ne");
  data.Insert(12, "ed");  // "need" made of two pieces
  // The ANSI fold table is used for the case-blind searches; passing nullptr to Find asks for an
  // exact match.
  const uint8_t* fold = TCharTranslation::Of(htAnsi).Fold();
  const struct {
    QByteArray Needle;
    qint64 From, To;
    bool IgnoreCase;
    qint64 Expected;
  } cases[] = {
      {"NEED", 0, data.Size(), false, border + 2},
      {"need", 0, data.Size(), false, 10},
      {"NEED", 0, data.Size(), true, 10},
      {"NEED", 11, data.Size(), true, border + 2},
      {"NEED", 0, border + 5, false, -1},
      {"end", 0, data.Size(), false, data.Size() - 3},
      {"end", data.Size() - 2, data.Size(), false, -1},
      {"", 0, data.Size(), false, -1},
  };
  // After the two inserts at 10 and 12, NEED moves from border - 2 to border + 2. It ends at
  // border + 5, so To = border + 5 misses it: the whole match must lie before To. Starting at 11
  // skips "need" at 10, and an empty needle yields -1.
  for (const auto& c : cases)
    EXPECT_EQ(data.Find(c.Needle, c.From, c.To, c.IgnoreCase ? fold : nullptr), c.Expected)
        << c.Needle.toStdString() << " from " << c.From;
}
