// The IDE's command channel to velmox: the socket's place, the request lines both ways, and the
// limits that keep a peer from feeding either side without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "common/UserChannel.h"
#include "common/VelmoxLink.h"

using namespace common;

namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvSetting {
 public:
  TEnvSetting(const char* name, const QString& value) : FName(name) {
    // The old value is kept only when the variable was set. That way the destructor can tell unset
    // from empty and put back exactly what was there.
    if (const char* old = std::getenv(name)) FOld = old, FHad = true;
    setenv(name, value.toLocal8Bit().constData(), 1);
  }
  ~TEnvSetting() { FHad ? setenv(FName, FOld.c_str(), 1) : unsetenv(FName); }

 private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

// Takes every complete line the reader holds; a line with no ending stays inside the reader.
std::vector<std::string> Lines(TLineReader& reader) {
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(VelmoxLink, ChannelIsPerUserAndPerSettingsFolder) {
  QTemporaryDir runtime, configA, configB;
  TEnvSetting rt("XDG_RUNTIME_DIR", runtime.path());
  std::string a, b;
  {
    TEnvSetting c("XDG_CONFIG_HOME", configA.path());
    a = VelmoxChannelPath();
  }
  {
    TEnvSetting c("XDG_CONFIG_HOME", configB.path());
    b = VelmoxChannelPath();
  }
  // Both paths start with the runtime folder, "velmox-", the user id and a dash. They must still
  // differ when only XDG_CONFIG_HOME changes. TextMark must give the same 12 characters for the
  // same text.
  const std::string prefix = runtime.path().toStdString() + "/velmox-" + std::to_string(getuid()) + "-";
  EXPECT_EQ(a.substr(0, prefix.size()), prefix);
  EXPECT_NE(a, b);
  EXPECT_EQ(TextMark("x"), TextMark("x"));
  EXPECT_EQ(TextMark("x").size(), 12u);
}

// Without XDG_RUNTIME_DIR the folder is our own in the temporary folder, and only while it is
// closed to others.
TEST(VelmoxLink, PrivateFolderWithoutRuntimeDir) {
  QTemporaryDir temp;
  // XDG_RUNTIME_DIR points to a folder that does not exist, and TMPDIR to the test folder. The
  // folder made there must have mode 0700. Once it is opened to others with 0755,
  // PrivateRuntimeFolder gives an empty string.
  TEnvSetting rt("XDG_RUNTIME_DIR", "/nonexistent/runtime");
  TEnvSetting tmp("TMPDIR", temp.path());
  const std::string own = PrivateRuntimeFolder();
  ASSERT_EQ(own, temp.path().toStdString() + "/korvane-runtime-" + std::to_string(getuid()));
  struct stat st {};
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(own.c_str(), 0755);
  EXPECT_EQ(PrivateRuntimeFolder(), "");
}

TEST(VelmoxLink, RequestTravelsAsLines) {
  const TVelmoxRequest sent{"/work/my game/GAME.BIN", "/work/GAME.lst", {"9000", "loop"}};
  std::string error;
  const std::string text = EncodeVelmoxRequest(sent, &error);
  // Each breakpoint becomes its own "break" line, and the request always ends with "run".
  EXPECT_EQ(text, "program /work/my game/GAME.BIN\nsymbols /work/GAME.lst\nbreak 9000\nbreak loop\nrun\n");

  // Arriving in pieces, with CR LF from some peer.
  TLineReader lines;
  TVelmoxRequestReader reader;
  std::string crlf = text;
  // Only the first line gets a CR, so the reader must accept lines with and without it.
  crlf.insert(crlf.find('\n'), "\r");
  // The first ten bytes are "program /w", which has no line end, so no line may come out yet.
  ASSERT_TRUE(lines.Add(crlf.substr(0, 10)));
  EXPECT_TRUE(Lines(lines).empty());
  ASSERT_TRUE(lines.Add(crlf.substr(10)));
  std::vector<TVelmoxRequestReader::TResult> results;
  for (const std::string& line : Lines(lines)) results.push_back(reader.Line(line, &error));
  // There are five lines: program, symbols, two breaks and run. Only the closing "run" gives
  // Request.
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results.back(), TVelmoxRequestReader::TResult::Request);
  const TVelmoxRequest got = reader.Take();
  EXPECT_EQ(got.Program, sent.Program);
  EXPECT_EQ(got.Symbols, sent.Symbols);
  EXPECT_EQ(got.Breaks, sent.Breaks);
}

TEST(VelmoxLink, RefusesWhatCannotBeARequest) {
  std::string error;
  // Refused: a line break inside a path, an empty program, 51 breakpoints and a 5000-character
  // path. The reader below matches the limit: 50 breaks give More and the 51st gives Error.
  EXPECT_EQ(EncodeVelmoxRequest({"a\nb.bin", "", {}}, &error), "");
  EXPECT_NE(error.find("line break"), std::string::npos) << error;
  EXPECT_EQ(EncodeVelmoxRequest({"", "", {}}, &error), "");
  EXPECT_EQ(EncodeVelmoxRequest({"x.bin", "", std::vector<std::string>(51, "9000")}, &error), "");
  EXPECT_EQ(EncodeVelmoxRequest({std::string(5000, 'x'), "", {}}, &error), "");

  const struct {
    const char* Line;
    const char* Error;
  } bad[] = {{"run", "no program"},
             {"program", "program: a value is missing"},
             {"eject now", "unknown command eject"},
             {"", "an empty line"}};
  for (const auto& c : bad) {
    TVelmoxRequestReader reader;
    EXPECT_EQ(reader.Line(c.Line, &error), TVelmoxRequestReader::TResult::Error) << c.Line;
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
  TVelmoxRequestReader reader;
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(reader.Line("break 9000", &error), TVelmoxRequestReader::TResult::More);
  EXPECT_EQ(reader.Line("break 9000", &error), TVelmoxRequestReader::TResult::Error);
}

// A peer that never ends its line is cut off, however the bytes come.
TEST(VelmoxLink, OverlongLineBreaksTheStream) {
  TLineReader whole;
  // A line of exactly kMaxVelmoxLine bytes is allowed. The same bytes with no line end are still
  // accepted, but one more byte breaks the stream, and no line is given after that. An overlong
  // line between two good ones fails the whole Add.
  EXPECT_TRUE(whole.Add(std::string(kMaxVelmoxLine, 'x') + "\n"));
  TLineReader pieces;
  EXPECT_TRUE(pieces.Add(std::string(kMaxVelmoxLine, 'x')));
  EXPECT_FALSE(pieces.Add("y"));
  std::string line;
  EXPECT_FALSE(pieces.Next(line));
  TLineReader inside;
  EXPECT_FALSE(inside.Add("ok\n" + std::string(kMaxVelmoxLine + 1, 'x') + "\nok\n"));
}

TEST(VelmoxLink, Replies) {
  // "stopped" needs exactly four upper-case hex digits. Lower case or a fifth digit makes the
  // reply Unknown, and VelmoxStoppedLine writes the upper-case form.
  const struct {
    const char* Line;
    TVelmoxReply::TKind Kind;
    uint16_t Address;
    const char* Text;
  } cases[] = {
      {"ok", TVelmoxReply::TKind::Ok, 0, ""},
      {"error no such file", TVelmoxReply::TKind::Error, 0, "no such file"},
      {"stopped 9A0F", TVelmoxReply::TKind::Stopped, 0x9A0F, ""},
      {"stopped 9a0f", TVelmoxReply::TKind::Unknown, 0, ""},
      {"stopped 12345", TVelmoxReply::TKind::Unknown, 0, ""},
      {"hello", TVelmoxReply::TKind::Unknown, 0, ""},
  };
  for (const auto& c : cases) {
    const TVelmoxReply r = ParseVelmoxReply(c.Line);
    EXPECT_EQ(r.Kind, c.Kind) << c.Line;
    EXPECT_EQ(r.Address, c.Address) << c.Line;
    EXPECT_EQ(r.Text, c.Text) << c.Line;
  }
  EXPECT_EQ(VelmoxStoppedLine(0x9A0F), "stopped 9A0F");
}
