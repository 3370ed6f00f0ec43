#include "ide/media/MP3Decoder.h"

#include <mpg123.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace korvane {

namespace {

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

QString Reason(mpg123_handle* handle, int code) {
  if (code == MPG123_ERR && handle) return QString::fromUtf8(mpg123_strerror(handle));
  return QString::fromUtf8(mpg123_plain_strerror(code));
}

}  // namespace

TMP3Decoder::TMP3Decoder() {
  InitLibrary();
}

TMP3Decoder::~TMP3Decoder() {
  Close();
}

void TMP3Decoder::Close() {
  if (!FHandle) return;
  mpg123_close(FHandle);
  mpg123_delete(FHandle);
  FHandle = nullptr;
}

bool TMP3Decoder::Open(const QString& path, QString* error) {
  Close();
  FRate = 0;
  FLength = 0;
  FEnded = false;
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    Close();
    return false;
  };
  const QFileInfo info(path);
  if (!info.exists()) return fail(QStringLiteral("the file does not exist"));
  // A pipe or device would block the decoder, a folder is no file at all.
  if (!info.isFile()) return fail(QStringLiteral("it is not a regular file"));

  int code = MPG123_OK;
  FHandle = mpg123_new(nullptr, &code);
  if (!FHandle) return fail(Reason(nullptr, code));
  mpg123_param(FHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Any rate the file has, always as 16-bit stereo; the mixer resamples.
  mpg123_format_none(FHandle);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(FHandle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);

  code = mpg123_open(FHandle, QFile::encodeName(path).constData());
  if (code != MPG123_OK) return fail(Reason(FHandle, code));
  long rate = 0;
  int channels = 0, encoding = 0;
  code = mpg123_getformat(FHandle, &rate, &channels, &encoding);
  if (code != MPG123_OK) return fail(QStringLiteral("no MPEG audio found (") + Reason(FHandle, code) + u')');
  // Exact length, also for files without a length header (variable bit rates).
  code = mpg123_scan(FHandle);
  if (code != MPG123_OK) return fail(Reason(FHandle, code));
  const off_t length = mpg123_length(FHandle);
  if (length <= 0 || rate <= 0) return fail(QStringLiteral("no MPEG audio found"));
  FRate = int(rate);
  FLength = int64_t(length);
  return true;
}

int TMP3Decoder::Read(int16_t* stereo, int frames) {
  if (!FHandle || FEnded || frames <= 0) return 0;
  auto* out = reinterpret_cast<unsigned char*>(stereo);
  const size_t wanted = size_t(frames) * 2 * sizeof(int16_t);
  size_t filled = 0;
  while (filled < wanted) {
    size_t done = 0;
    const int code = mpg123_read(FHandle, out + filled, wanted - filled, &done);
    filled += done;
    if (code == MPG123_NEW_FORMAT) continue;  // the only format allowed: same layout
    if (code != MPG123_OK) {
      // The end, or damage that no resync gets past: what was decoded stands.
      FEnded = true;
      break;
    }
    if (done == 0) {
      FEnded = true;
      break;
    }
  }
  return int(filled / (2 * sizeof(int16_t)));
}

}  // namespace korvane
