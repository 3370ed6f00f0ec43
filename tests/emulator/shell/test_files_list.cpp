// The files list's entries and where VELMOX keeps its files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include "emulator/shell/FilesList.h"
#include "emulator/shell/VelmoxPaths.h"
#include "tests/support/TestSupport.h"

using namespace velmox;

TEST(FilesList, Entries) {
  const std::string text =
      "Nemesis>NEMESIS\r\n"
      "  Game with a run name > GAME.DSK   AUTORUN.BAS \r\n"
      "no marker here\r\n"
      "Nothing after the marker>   \r\n"
      "Windows path>games\\KNIGHT.ROM\n"
      "Last>LAST\x1A"
      "Past the end>NEVER\r\n";
  // The parser takes raw bytes, so CR LF, a bare LF and the 0x1A end mark are all seen as written.
  const std::vector<TFilesListEntry> entries = ParseFilesList(std::vector<uint8_t>(text.begin(), text.end()));
  // With no name after the file, the file doubles as what is run. Spaces around the marker and
  // between the names are trimmed. Lines without a marker or without a file are dropped.
  // Backslashes become slashes, and nothing after 0x1A counts, even the entry after it.
  const std::vector<TFilesListEntry> expected = {
      {"Nemesis", "NEMESIS", "NEMESIS"},
      {"Game with a run name", "GAME.DSK", "AUTORUN.BAS"},
      {"Windows path", "games/KNIGHT.ROM", "games/KNIGHT.ROM"},
      {"Last", "LAST", "LAST"},
  };
  EXPECT_EQ(entries, expected);
  EXPECT_TRUE(ParseFilesList({}).empty());
}

TEST(VelmoxPaths, BesideAWritableProgramElseInTheConfigFolder) {
  QTemporaryDir program, config;
  // A writable program folder makes the setup portable, with every data path inside it.
  TVelmoxPaths p = ResolveVelmoxPaths(program.path().toStdString(), nullptr, "/home/x");
  EXPECT_TRUE(p.Portable);
  EXPECT_EQ(p.DataFolder, program.path().toStdString() + "/");
  EXPECT_EQ(p.Ini(), p.DataFolder + "VELMOX.INI");
  EXPECT_EQ(p.SnapFolder(), p.DataFolder + "SNAP/");
  EXPECT_EQ(p.BootDisk(), p.DataFolder + "BOOTDISK.DSK");

  // A read-only program folder (root may write anywhere, so only the rule is checked when the
  // folder still tests writable).
  ASSERT_EQ(chmod(program.path().toLocal8Bit().constData(), 0555), 0);
  // The second argument is the configuration folder, which is used only when it is an absolute
  // path.
  p = ResolveVelmoxPaths(program.path().toStdString(), config.path().toLocal8Bit().constData(), "/home/x");
  if (!p.Portable) EXPECT_EQ(p.DataFolder, config.path().toStdString() + "/velmox/");
  // Write access is given back so the temporary folder can be removed.
  chmod(program.path().toLocal8Bit().constData(), 0755);
  p = ResolveVelmoxPaths("/nonexistent/bin", "", "/home/x");
  EXPECT_EQ(p.DataFolder, "/home/x/.config/velmox/");
  p = ResolveVelmoxPaths("/nonexistent/bin", "relative/config", "/home/x");  // not an absolute path
  EXPECT_EQ(p.DataFolder, "/home/x/.config/velmox/");

  // The files list: FILES.LST before VELMOX.LST, the data folder before the program's, any case.
  p.ProgramFolder = program.path().toStdString() + "/";
  p.DataFolder = config.path().toStdString() + "/";
  // An empty string means no list was found.
  EXPECT_EQ(p.FilesList(), "");
  testsupport::writeFile(program.filePath("velmox.lst"), "A>B\r\n");
  EXPECT_EQ(p.FilesList(), program.filePath("velmox.lst").toStdString());
  // FILES.LST in the data folder wins over the program folder's VELMOX.LST, whatever the case of
  // either name.
  testsupport::writeFile(config.filePath("Files.Lst"), "A>B\r\n");
  EXPECT_EQ(p.FilesList(), config.filePath("Files.Lst").toStdString());

  std::string error;
  EXPECT_TRUE(MakeFolder(config.filePath("a/SNAP/").toStdString(), &error)) << error;
  EXPECT_TRUE(QDir(config.filePath("a/SNAP")).exists());
  // A path through an existing file cannot be created, and the error names that path.
  EXPECT_FALSE(MakeFolder(config.filePath("Files.Lst/SNAP/").toStdString(), &error));
  EXPECT_NE(error.find("Files.Lst/SNAP"), std::string::npos) << error;
}
