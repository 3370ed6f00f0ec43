// Writes the seed files of the MP3 fuzz target (fuzz/corpus/fuzz_mp3_file), all made here:
//   build/tests/make_mp3_seeds fuzz/corpus/fuzz_mp3_file
#include <QDir>
#include <QFile>

#include "ToneMP3.h"

namespace {

void Put(const QDir& dir, const char* name, const QByteArray& bytes) {
  QFile f(dir.filePath(QString::fromLatin1(name)));
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  const QByteArray tone = testsupport::ToneMP3({0.06, 440, 0.5, 22050, 1});
  Put(dir, "tone_tagged", tone + testsupport::ID3v1Tag("Title", "Artist", "1999"));
  Put(dir, "tone_cut", tone.left(tone.size() / 2));
  Put(dir, "id3v2_only", testsupport::ID3v2Tag("Deep", "Band", "2001"));
  Put(dir, "id3v1_only", testsupport::ID3v1Tag("T", "A", "2020"));
  return 0;
}
