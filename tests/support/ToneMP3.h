#pragma once
// MP3 files made on the spot for the media tests and benchmarks: a sine tone encoded with
// the LAME library, with an exact length header so that decoders give back every sample.
#include <QByteArray>
#include <QString>

namespace testsupport {

struct TTone {
  double Seconds = 0.5;
  double Frequency = 440.0;
  double Amplitude = 0.5;  // of full scale
  int Rate = 44100;
  int Channels = 2;
};

QByteArray ToneMP3(const TTone& tone);
// The 128-byte ID3 version 1 tag with these fields (each cut to its field's length).
QByteArray ID3v1Tag(const QString& title, const QString& artist, const QString& year);
// An ID3 version 2.3 tag with these text frames (Latin-1), for the start of a file.
QByteArray ID3v2Tag(const QString& title, const QString& artist, const QString& year);

}  // namespace testsupport
