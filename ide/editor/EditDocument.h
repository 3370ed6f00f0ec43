#pragma once
// The document behind an editor window: the file it shows, its untitled and modified flags,
// the encoding and line ends it keeps, the last compile's results for it and the listing
// and binary the compile made. The text itself lives in the editor control's buffer, which
// the document reads and fills through ITextBuffer.
//
// Files are kept byte for byte: a file that is valid UTF-8 is edited as UTF-8, any other as
// Latin-1, and saved (through the shared safe writer) in the encoding it came in, with its own line ends.
#include <QByteArray>
#include <QString>
#include <functional>

#include "ide/editor/EditorHost.h"

namespace korvane {

enum class TTextEncoding { Utf8, Latin1 };
enum class TLineEnd { CrLf, Lf, Cr };

// The text store of a document.
class ITextBuffer {
 public:
  virtual ~ITextBuffer() = default;
  virtual QByteArray Bytes() const = 0;
  // Replaces the whole text without an undo step; encoding and lineEnd say how the bytes
  // are to be shown and how new lines are written. The caret goes to the start.
  virtual void SetBytes(const QByteArray& bytes, TTextEncoding encoding, TLineEnd lineEnd) = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;
};

// The line ends a text mostly uses, judged by its first line break (CR LF for none).
TLineEnd DetectLineEnd(const QByteArray& bytes);
// "\r\n", "\n" or "\r".
QString LineBreakOf(TLineEnd lineEnd);

class TEditDocument {
 public:
  explicit TEditDocument(ITextBuffer& buffer) : FBuffer(buffer) {}

  const QString& FileName() const { return FFileName; }
  // Sets the name (a full path, or "Untitled N") and tells OnFileNameChanged.
  void SetFileName(const QString& path);
  // Never saved under its name.
  bool Untitled() const { return FUntitled; }
  void SetUntitled(bool untitled) { FUntitled = untitled; }
  // The folder of a saved file with a trailing '/'; empty while untitled.
  QString Folder() const;

  TTextEncoding Encoding() const { return FEncoding; }
  TLineEnd LineEnd() const { return FLineEnd; }
  QString LineBreak() const { return LineBreakOf(FLineEnd); }

  // Reads the file into the buffer (unmodified afterwards); false when it cannot be read.
  bool LoadFromFile(const QString& path);
  // Writes the buffer to path; a failed write leaves any old file whole. Clears the modified
  // flag on success.
  bool SaveToFile(const QString& path);
  // A new text as UTF-8 with CR LF line ends, unmodified.
  void SetNewText(const QString& text);
  QByteArray RawText() const { return FBuffer.Bytes(); }
  QString Text() const;
  bool Modified() const { return FBuffer.Modified(); }
  void SetModified(bool modified) { FBuffer.SetModified(modified); }

  // The last compile's results for this file, as the error pane shows them.
  const TFileCompileResults& CompileResults() const { return FCompileResults; }
  void SetCompileResults(TFileCompileResults results) { FCompileResults = std::move(results); }
  // The listing and the binary the last compile of this file made (empty when none).
  const QString& ListingPath() const { return FListingPath; }
  void SetListingPath(const QString& path) { FListingPath = path; }
  const QString& BinaryPath() const { return FBinaryPath; }
  void SetBinaryPath(const QString& path) { FBinaryPath = path; }

  // Run after every change of the file name (the window's caption follows it).
  std::function<void()> OnFileNameChanged;

 private:
  ITextBuffer& FBuffer;
  QString FFileName;
  bool FUntitled = true;
  TTextEncoding FEncoding = TTextEncoding::Utf8;
  TLineEnd FLineEnd = TLineEnd::CrLf;
  TFileCompileResults FCompileResults;
  QString FListingPath;
  QString FBinaryPath;
};

}  // namespace korvane
