#pragma once
// The editor window: one Z80 source file in a child window of the IDE's frame. Files
// are kept byte for byte: a file that is valid UTF-8 is edited as UTF-8, any other as
// Latin-1, and saved in the encoding it came in, with its own line ends.
#include <QRect>
#include <QString>

#include "ide/core/KVNMDIForm.h"

class QsciScintilla;

class TfrmEditChild : public TKVNMDIForm {
  Q_OBJECT
 public:
  enum class TTextEncoding { Utf8, Latin1 };

  explicit TfrmEditChild(QWidget* parent = nullptr);

  QsciScintilla* SynEdit = nullptr;

  QString FFileName;
  bool FUntitled = true;
  bool FOverwrite = false;
  bool FShowSpaces = false;
  bool FShowTabs = false;
  bool FShowEOL = false;
  QString FListingPath;
  QString FBinaryPath;
  QRect FNormalBounds;
  TTextEncoding FEncoding = TTextEncoding::Utf8;
  // Set by the frame when it closes windows after asking once for all of them.
  bool FSkipCloseQuery = false;

  // Sets FFileName and the caption (the name without its folder).
  void SetFileName(const QString& path);
  // Loads the file's bytes as they are; false when it cannot be read.
  bool LoadFromFile(const QString& path);
  // Writes the text in the encoding it was loaded in; false (old file whole) on failure.
  bool SaveToFile(const QString& path);
  // The new-window text: the default header with the caret where its "|" stood, or
  // nothing when the settings say so.
  void InsertDefaultHeader();

  // The document's bytes, exactly as they would be saved.
  QByteArray RawText() const;
  QString Text() const;
  bool Modified() const;
  void SetModified(bool modified);

  void ApplyFont();
  void ApplyControlChars();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetRawText(const QByteArray& bytes);
};
