/*
 * Builds MP3 data and ID3 tags in memory. ToneMP3 fills a sine wave, encodes it with LAME at 128
 * kbit/s and flushes the encoder, then writes LAME's header frame over the first bytes of the
 * result. The ID3v1Tag and ID3v2Tag helpers assemble tag bytes by hand from Latin-1 text.
 */
#include "ToneMP3.h"

#include <lame/lame.h>

#include <cmath>
#include <vector>

namespace testsupport {

QByteArray ToneMP3(const TTone& tone) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, tone.Rate);
  lame_set_out_samplerate(lame, tone.Rate);
  lame_set_num_channels(lame, tone.Channels);
  lame_set_mode(lame, tone.Channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, 128);
  lame_set_quality(lame, 7);
  // Automatic tags are turned off, so the output holds audio frames only and callers add tags
  // themselves.
  lame_set_write_id3tag_automatic(lame, 0);
  lame_set_bWriteVbrTag(lame, 1);  // the header frame with the exact length
  lame_init_params(lame);

  // Samples per channel; for example, 0.06 s at 22050 Hz gives 1323.
  const int frames = int(std::lround(tone.Seconds * tone.Rate));
  // Always two shorts per sample, left and right equal; the mono path copies out the left ones.
  std::vector<short> pcm(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    // For example, an amplitude of 0.5 peaks at about 16384.
    const double v = tone.Amplitude * 32767.0 * std::sin(2 * M_PI * tone.Frequency * i / tone.Rate);
    pcm[2 * size_t(i)] = pcm[2 * size_t(i) + 1] = short(std::lround(v));
  }
  // Room for 1.25 bytes per sample plus fixed margins for both the encode call and the flush.
  std::vector<unsigned char> out(size_t(frames) * 5 / 4 + 7200 + 16384);
  int bytes = 0;
  if (tone.Channels == 2) {
    bytes = lame_encode_buffer_interleaved(lame, pcm.data(), frames, out.data(), int(out.size()));
  } else {
    std::vector<short> mono(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) mono[size_t(i)] = pcm[2 * size_t(i)];
    bytes = lame_encode_buffer(lame, mono.data(), nullptr, frames, out.data(), int(out.size()));
  }
  // The flush appends the encoder's remaining frames after the bytes already written, into the
  // rest of the buffer.
  bytes += lame_encode_flush(lame, out.data() + bytes, int(out.size()) - bytes);
  QByteArray mp3(reinterpret_cast<const char*>(out.data()), bytes);
  // The header frame is written last, over the placeholder at the start.
  unsigned char header[4096];
  const size_t headerSize = lame_get_lametag_frame(lame, header, sizeof header);
  // The header replaces the start only when it fits inside the encoded data.
  if (headerSize > 0 && headerSize <= size_t(mp3.size()))
    mp3.replace(0, qsizetype(headerSize),
                QByteArray(reinterpret_cast<const char*>(header), qsizetype(headerSize)));
  lame_close(lame);
  return mp3;
}

QByteArray ID3v1Tag(const QString& title, const QString& artist, const QString& year) {
  auto field = [](const QString& text, int size) {
    // Latin-1 text, cut to size and padded with zero bytes, so each field is exactly size bytes
    // long.
    return text.toLatin1().left(size).leftJustified(size, '\0');
  };
  QByteArray tag("TAG");
  // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes: title, artist, an empty album, year, an empty
  // comment, and the genre byte.
  tag += field(title, 30) + field(artist, 30) + field(QString(), 30) + field(year, 4) + field(QString(), 30);
  tag += char(255);  // no genre
  return tag;
}

QByteArray ID3v2Tag(const QString& title, const QString& artist, const QString& year) {
  auto frame = [](const char* id, const QString& text) {
    // The leading zero byte is the frame's text encoding byte, meaning ISO-8859-1.
    const QByteArray body = '\0' + text.toLatin1();
    // Frame header: a four-character ID, then a four-byte size of which only the last byte is set,
    // then two flag bytes. Each body must therefore stay below 256 bytes.
    return QByteArray(id) + QByteArray(3, 0) + char(body.size()) + QByteArray(2, 0) + body;
  };
  const QByteArray frames = frame("TIT2", title) + frame("TPE1", artist) + frame("TYER", year);
  // Small enough for the size's last byte (a synchsafe number).
  return QByteArray("ID3\x03\x00\x00\x00\x00\x00", 9) + char(frames.size()) + frames;
}

}  // namespace testsupport
