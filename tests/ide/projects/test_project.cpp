/*
 * Exercises TProject and the project-file reader and writer in a temporary folder, with
 * TFakeWorkspace in place of real windows. The fixture puts the program folder and the default
 * project location inside that folder. Relative path forms written with '.' (project folder) and
 * ',' (default location) therefore resolve to predictable paths. Tests cover list edits and
 * lookups, the path-form encoding, write-then-read round trips and the exact CRLF text of the
 * file. They also cover how reading reports errors: each read failure message starts with kAbort,
 * and most end with the file path and the line where reading stopped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeWorkspace.h"
#include "TestSupport.h"
#include "ide/base/KVNServices.h"
#include "ide/projects/Project.h"

using namespace korvane;

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

using testsupport::readFile;
using testsupport::writeFile;

namespace {

class ProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every path below is built from this folder, so the test stops if it could not be made.
    ASSERT_TRUE(FTmp.isValid());
    FRoot = FTmp.path();
    FServices.ProgramFolder = FRoot + "/prog/";
    // Files under this location are written with a ',' prefix; for example
    // FRoot/projects/lib/util.asm becomes ',lib/util.asm' in the round-trip test.
    FServices.Settings.DefaultProjectLocation = FRoot + "/projects";
  }
  QString ReadText(const QString& path) { return QString::fromUtf8(readFile(path)); }

  QTemporaryDir FTmp;
  QString FRoot;
  TKVNServices FServices;
  TProject FProject;
};

// Every read failure begins with this text. The reason follows, and where the file is at fault a
// '\r(' part naming the file and the place where reading stopped.
const QString kAbort = "Can't open project file! Aborting...\r";

TEST_F(ProjectTest, AddingFilesNamesTheProjectAndRejectsDuplicatesInAnyCase) {
  int changes = 0;
  FProject.OnChanged = [&](int) { ++changes; };
  FProject.AddProjectFile("/w/Src/Main.asm");
  // The first add to an unnamed project gives it a numbered placeholder name and marks it unsaved
  // and modified. The destination defaults to the source with '.bin', and the build flag defaults
  // to true.
  EXPECT_EQ(FProject.FileName, "Project 1");
  EXPECT_TRUE(FProject.NeverSaved);
  EXPECT_TRUE(FProject.Modified);
  EXPECT_EQ(FProject.Files[0], (TProjectFile{"/w/Src/Main.asm", "/w/Src/Main.bin", true}));

  try {
    // Sources are compared without regard to letter case, so this upper-case spelling of the first
    // path is refused, and the message quotes it as given.
    FProject.AddProjectFile("/W/SRC/MAIN.ASM");
    FAIL() << "duplicate accepted";
  } catch (const TProjectException& e) {
    EXPECT_EQ(e.Message(), "The project already uses this file!\r(/W/SRC/MAIN.ASM)");
  }
  EXPECT_THROW(FProject.AddProjectFileWith("/w/src/main.asm", "/x.bin", false), TProjectException);
  EXPECT_EQ(FProject.Count(), 1);
  // Only the successful add fired OnChanged; both refused adds left the counter at 1.
  EXPECT_EQ(changes, 1);

  // Emptying and starting again numbers the next project.
  FProject.RemoveProjectFile("/W/src/main.ASM");
  // Removing the last file clears Modified but keeps the old name until another file arrives.
  EXPECT_EQ(FProject.Count(), 0);
  EXPECT_FALSE(FProject.Modified);
  EXPECT_EQ(FProject.FileName, "Project 1");
  FProject.AddProjectFile("/w/b.asm");
  EXPECT_EQ(FProject.FileName, "Project 2");
}

TEST_F(ProjectTest, DefaultDestinationReplacesOrAppendsTheExtension) {
  EXPECT_EQ(DefaultDestination("/a/b.asm"), "/a/b.bin");
  // Only the last extension is replaced, whatever its letter case: 'b.x.ASM' becomes 'b.x.bin'.
  EXPECT_EQ(DefaultDestination("/a/b.x.ASM"), "/a/b.x.bin");
  // A dot in a folder name is not an extension, so '.bin' is appended to 'noext'.
  EXPECT_EQ(DefaultDestination("/a.dir/noext"), "/a.dir/noext.bin");
  // A path with no folder, such as an untitled editor name, still gets the suffix.
  EXPECT_EQ(DefaultDestination("Untitled 3"), "Untitled 3.bin");
}

TEST_F(ProjectTest, ChangeRemoveAndSwapKeepOrderAndSelection) {
  int selected = -2;
  FProject.OnChanged = [&](int select) { selected = select; };
  for (auto s : {"/p/a.asm", "/p/b.asm", "/p/c.asm"}) FProject.AddProjectFile(s);
  FProject.Modified = false;
  // OnChanged receives the row to select. Swapping rows 0 and 2 reports 2, the row the first entry
  // moved to, and sets Modified again after it was just cleared.
  FProject.SwapProjectFiles(0, 2);
  EXPECT_EQ(FProject.Files[0].Source, "/p/c.asm");
  EXPECT_EQ(FProject.Files[2].Source, "/p/a.asm");
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(FProject.Modified);

  FProject.ChangeProjectFile("/P/B.ASM", "/p/bb.asm", "/out/bb.bin", false);
  EXPECT_EQ(FProject.Files[1], (TProjectFile{"/p/bb.asm", "/out/bb.bin", false}));
  // The new source 'C.asm' matches row 0's '/p/c.asm' in another case, so the change is refused
  // and row 1 keeps its values.
  EXPECT_THROW(FProject.ChangeProjectFile("/p/bb.asm", "/p/C.asm", "/x", true), TProjectException);
  // BuildList holds only sources flagged for build, in list order; bb.asm was just unflagged.
  EXPECT_EQ(FProject.BuildList(), QStringList({"/p/c.asm", "/p/a.asm"}));

  FProject.RemoveProjectFile("/p/c.asm");
  EXPECT_EQ(FProject.Files[0].Source, "/p/bb.asm");
  EXPECT_TRUE(FProject.Modified);
  // Removing a single file sets Modified, while clearing the whole list resets it.
  FProject.RemoveAllProjectFiles();
  EXPECT_EQ(FProject.Count(), 0);
  EXPECT_FALSE(FProject.Modified);
}

TEST_F(ProjectTest, FindingFollowsEveryKindOfChange) {
  // Each entry is found (in any case) where a walk through the list finds it.
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    // Each row's source is looked up in upper case, so the lookup must ignore case and must give
    // the row's current index after every kind of edit.
    for (int i = 0; i < FProject.Count(); ++i)
      EXPECT_EQ(FProject.FindProjectFile(FProject.Files[size_t(i)].Source.toUpper()), i);
    EXPECT_EQ(FProject.FindProjectFile("/p/none.asm"), -1);
  };
  for (auto s : {"/p/a.asm", "/p/b.asm", "/p/c.asm", "/p/d.asm", "/p/e.asm"}) FProject.AddProjectFile(s);
  check("added");
  FProject.SwapProjectFiles(0, 3);
  check("swapped");
  FProject.RemoveProjectFile("/p/b.asm");
  check("removed from the middle");
  FProject.RemoveProjectFile("/p/e.asm");
  check("removed from the end");
  FProject.ChangeProjectFile("/p/c.asm", "/p/x.asm", "/p/x.bin", true);
  check("renamed");
  // After a rename the old source is no longer found, and the new one is found at the renamed row.
  EXPECT_EQ(FProject.FindProjectFile("/p/c.asm"), -1);
  FProject.AddProjectFileWith("/p/f.asm", "/p/f.bin", false);
  check("added after a rename");
  // The copy is cleared while the original keeps all its rows, and the original's lookups must
  // still find each of them.
  TProject copy = FProject;
  copy.RemoveAllProjectFiles();
  EXPECT_EQ(copy.FindProjectFile("/p/a.asm"), -1);
  check("a copy changes alone");
}

TEST_F(ProjectTest, PathFormsWriteAndReadBack) {
  struct Case {
    QString Path, Folder, Location, Form;
  };
  // Each case is written with ProjectPathForm and read back with ProjectPathFromForm. A '.' prefix
  // is relative to the project folder, ',' is relative to the location, and anything else is kept
  // whole.
  const Case cases[] = {
      {"/p/src/a.asm", "/p/", "/lib", ".src/a.asm"},
      // The project folder wins over the default location.
      {"/p/a.asm", "/p/", "/p", ".a.asm"},
      {"/lib/x/y.asm", "/p/", "/lib", ",x/y.asm"},
      // The location must be followed by a separator.
      {"/PROJECTS/X.ASM", "/q/", "/PROJ", "/PROJECTS/X.ASM"},
      // Another letter case is another folder here.
      {"/P/a.asm", "/p/", "/lib", "/P/a.asm"},
      {"Untitled 2", "/p/", "/lib", "Untitled 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProjectPathForm(c.Path, c.Folder, c.Location), c.Form) << c.Path.toStdString();
    EXPECT_EQ(ProjectPathFromForm(c.Form, c.Folder, c.Location), c.Path) << c.Form.toStdString();
  }
  // Relative forms written on Windows.
  EXPECT_EQ(ProjectPathFromForm(".SRC\\A.ASM", "/p/", "/lib"), "/p/SRC/A.ASM");
  EXPECT_EQ(ProjectPathFromForm(",X\\Y.ASM", "/p/", "/lib"), "/lib/X/Y.ASM");
  // A trailing separator on the location is not doubled: '/lib/' plus 'x.asm' gives '/lib/x.asm'.
  EXPECT_EQ(ProjectPathFromForm(",x.asm", "/p/", "/lib/"), "/lib/x.asm");
}

TEST_F(ProjectTest, BackslashesInFileNamesSurviveARoundTrip) {
  // Here a backslash can be part of a file name; only a Windows-style rest that names no
  // existing file is read with '/' separators.
  const QString folder = FRoot + "/p/";
  // Real files whose names contain a backslash, one in the project folder and one in a subfolder.
  QDir().mkpath(folder + "sub");
  writeFile(folder + "a\\b.asm", "");
  writeFile(folder + "sub/c\\d.asm", "");
  for (const QString& path : {folder + "a\\b.asm", folder + "sub/c\\d.asm"}) {
    const QString form = ProjectPathForm(path, folder, "/lib");
    EXPECT_EQ(ProjectPathFromForm(form, folder, "/lib"), path) << form.toStdString();
  }
  // No 'SUB/X.ASM' exists here, so the backslash in this rest is read as a separator.
  EXPECT_EQ(ProjectPathFromForm(".SUB\\X.ASM", folder, "/lib"), folder + "SUB/X.ASM");

  FProject.AddProjectFileWith(folder + "a\\b.asm", folder + "sub/c\\d.bin", true);
  // The same names must survive a whole write and read, the destination in the subfolder included.
  ASSERT_TRUE(WriteProjectFile(FServices, FProject, folder + "bs.cap", nullptr));
  TProject loaded;
  QString error;
  ASSERT_TRUE(ReadProjectFile(FServices, loaded, folder + "bs.cap", nullptr, &error)) << error.toStdString();
  EXPECT_EQ(loaded.Files, FProject.Files);
}

TEST_F(ProjectTest, RoundTripRestoresFilesAndWorkspace) {
  const QString capPath = FRoot + "/work/game.cap";
  QDir().mkpath(FRoot + "/work");
  // Three files cover the three forms: one under the project folder, one under the default
  // location, and one outside both, written absolute. Each destination gets its own form.
  FProject.AddProjectFile(FRoot + "/work/src/main.asm");
  FProject.AddProjectFileWith(FRoot + "/projects/lib/util.asm", FRoot + "/out/util.bin", false);
  FProject.AddProjectFileWith("/elsewhere/x.asm", FRoot + "/work/x.bin", true);

  TFakeWorkspace saved;
  saved.Manager = TProjectManagerPlacement{QRect(-4, 10, 200, 300), "pnlDockLeft"};
  // The playlist is at index 1, playing, with two tracks. The expected text shows that tracks stay
  // full paths even under the project folder.
  saved.Playlist = {1, true, {"/music/one.mp3", FRoot + "/work/two.mp3"}};
  saved.Player = QRect(5, 6, 7, 8);
  // A selection of three characters across a line break: "c\r\nd" counts the break as two.
  saved.Editors << TEditorWindowPlacement{FRoot + "/work/src/main.asm", 2, QRect(1, 2, 300, 400), 3, 3}
                << TEditorWindowPlacement{"Untitled 4", 1, QRect(0, 0, 10, 20), 1, 0};

  int notified = 0;
  // Counts kvnProjectSaved notifications naming this path; exactly one must arrive for the write.
  int id = FServices.Notifier.AddNotifyHandler([&](int code, const QVariantList& args) {
    if (code == kvnProjectSaved && args.value(0).toString() == capPath) ++notified;
  });
  ASSERT_TRUE(WriteProjectFile(FServices, FProject, capPath, &saved));
  // Removed right after the write so the read below cannot add to the count.
  FServices.Notifier.RemoveNotifyHandler(id);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(FProject.NeverSaved);
  EXPECT_FALSE(FProject.Modified);
  EXPECT_EQ(FProject.FileName, capPath);

  // Each section starts with a marker line, and every value sits on its own CRLF-ended line.
  // FRoot/out/util.bin lies under neither base, so it stays absolute. An editor entry is its path
  // followed by seven numbers: 2, the four rectangle values, then 3 and 3.
  const QString expected = "[PROJECT FILES]\r\n.src/main.asm\r\n.src/main.bin\r\n1\r\n,lib/util.asm\r\n" +
                           FRoot +
                           "/out/util.bin\r\n0\r\n/elsewhere/x.asm\r\n.x.bin\r\n1\r\n"
                           "[PROJECT MANAGER]\r\n-4\r\n10\r\n200\r\n300\r\npnlDockLeft\r\n"
                           "[TWL LIST]\r\n1\r\n1\r\n/music/one.mp3\r\n" +
                           FRoot +
                           "/work/two.mp3\r\n"
                           "[TWL FORM]\r\n5\r\n6\r\n7\r\n8\r\n"
                           "[CHILD FORMS]\r\n.src/main.asm\r\n2\r\n1\r\n2\r\n300\r\n400\r\n3\r\n3\r\n"
                           "Untitled 4\r\n1\r\n0\r\n0\r\n10\r\n20\r\n1\r\n0\r\n";
  EXPECT_EQ(ReadText(capPath), expected);

  TProject loaded;
  TFakeWorkspace opened;
  QString error;
  // OpenProject closes and clears the workspace, reads the file into the project and shows its
  // windows. Opened is the success result.
  ASSERT_EQ(OpenProject(FServices, loaded, capPath, opened, &error), TOpenProjectResult::Opened)
      << error.toStdString();
  EXPECT_TRUE(opened.Cleared);
  EXPECT_EQ(loaded.Files, FProject.Files);
  EXPECT_EQ(loaded.FileName, capPath);
  EXPECT_FALSE(loaded.NeverSaved);
  EXPECT_FALSE(loaded.Modified);
  ASSERT_TRUE(opened.Manager);
  EXPECT_EQ(opened.Manager->Bounds, saved.Manager->Bounds);
  EXPECT_EQ(opened.Manager->DockName, "pnlDockLeft");
  EXPECT_EQ(opened.Playlist.Tracks, saved.Playlist.Tracks);
  EXPECT_EQ(opened.Playlist.CurrentIndex, 1);
  // Playing was saved as true, so reading ends by starting the player.
  EXPECT_TRUE(opened.Playing);
  EXPECT_EQ(opened.Player, saved.Player);
  EXPECT_EQ(opened.Editors, saved.Editors);
  EXPECT_TRUE(opened.StatesApplied);
  // A successful open puts the file at the head of the recent list.
  EXPECT_EQ(FServices.RecentProjects.value(0), capPath);
}

TEST_F(ProjectTest, WithoutWindowsTheMarkersFollowEachOtherAndNothingOpens) {
  const QString capPath = FRoot + "/empty.cap";
  FProject.AddProjectFile(FRoot + "/a.asm");
  TFakeWorkspace none;
  ASSERT_TRUE(WriteProjectFile(FServices, FProject, capPath, &none));
  // With nothing shown, the manager, player and editor sections are bare markers. The playlist
  // section still holds its index and playing values, 0 and 0.
  EXPECT_EQ(ReadText(capPath),
            "[PROJECT FILES]\r\n.a.asm\r\n.a.bin\r\n1\r\n[PROJECT MANAGER]\r\n[TWL LIST]\r\n0\r\n0\r\n"
            "[TWL FORM]\r\n[CHILD FORMS]\r\n");
  TProject loaded;
  TFakeWorkspace opened;
  QString error;
  // Reading that back must show no window and leave the player stopped.
  ASSERT_TRUE(ReadProjectFile(FServices, loaded, capPath, &opened, &error)) << error.toStdString();
  EXPECT_FALSE(opened.Manager);
  EXPECT_FALSE(opened.Player);
  EXPECT_TRUE(opened.Editors.isEmpty());
  EXPECT_FALSE(opened.Playing);
}

TEST_F(ProjectTest, ReaderAcceptsAnyFirstLineAndOtherLineEnds) {
  const QString capPath = FRoot + "/p/lf.cap";
  // The first line is not checked, lines may end in LF, CR or CRLF, and the last line needs no
  // line end.
  writeFile(capPath,
            "whatever\n.a.asm\n.a.bin\n0\r[PROJECT MANAGER]\r\n[TWL LIST]\n0\n0\n[TWL FORM]\n[CHILD FORMS]");
  QString error;
  ASSERT_TRUE(ReadProjectFile(FServices, FProject, capPath, nullptr, &error)) << error.toStdString();
  ASSERT_EQ(FProject.Count(), 1);
  // '.a.asm' resolves against FRoot/p, the folder of the .cap file, and the flag 0 becomes false.
  EXPECT_EQ(FProject.Files[0], (TProjectFile{FRoot + "/p/a.asm", FRoot + "/p/a.bin", false}));
}

TEST_F(ProjectTest, BytesInMemoryReadAsTheFileWouldAndLeaveTheRecentListAlone) {
  const QByteArray bytes =
      "[PROJECT FILES]\r\n.a.asm\r\n,lib/b.bin\r\n1\r\n[PROJECT MANAGER]\r\n[TWL LIST]\r\n0\r\n0\r\n"
      "[TWL FORM]\r\n[CHILD FORMS]\r\n";
  const QString capPath = FRoot + "/p/memory.cap";  // never written
  QString error;
  ASSERT_TRUE(ReadProjectBytes(FServices, FProject, bytes, capPath, nullptr, &error)) << error.toStdString();
  ASSERT_EQ(FProject.Count(), 1);
  // ',lib/b.bin' resolves under the default location FRoot/projects. The project folder comes from
  // the given path even though no file is there.
  EXPECT_EQ(FProject.Files[0], (TProjectFile{FRoot + "/p/a.asm", FRoot + "/projects/lib/b.bin", true}));
  EXPECT_EQ(FProject.FileName, capPath);
  // Reading from memory leaves the recent list untouched.
  EXPECT_TRUE(FServices.RecentProjects.isEmpty());

  TProject cut;
  // The first 40 bytes end right after the first triple: 17 for the header line, 8 for '.a.asm',
  // 12 for ',lib/b.bin' and 3 for '1'. The next section is missing, so reading fails.
  EXPECT_FALSE(ReadProjectBytes(FServices, cut, bytes.left(40), capPath, nullptr, &error));
  EXPECT_TRUE(error.startsWith(kAbort)) << error.toStdString();
  EXPECT_EQ(cut.Count(), 1);  // what was read stays
}

TEST_F(ProjectTest, ReadErrorsGiveTheAbortMessageAndKeepWhatWasRead) {
  FProject.FileName = "Project 7";
  FProject.NeverSaved = true;
  FProject.Modified = false;
  const QString capPath = FRoot + "/bad.cap";
  // No "[PROJECT MANAGER]": both triples are added, then line 7 is missing.
  writeFile(capPath, "[PROJECT FILES]\r\n/a.asm\r\n/a.bin\r\n1\r\n/b.asm\r\n/b.bin\r\n1\r\n");
  QString error;
  EXPECT_FALSE(ReadProjectFile(FServices, FProject, capPath, nullptr, &error));
  EXPECT_EQ(error, kAbort + "List index out of bounds (7)\r(" + capPath + ": the file ends before line 8)");
  EXPECT_EQ(FProject.Count(), 2);
  // A failed read leaves the project's name and its NeverSaved and Modified flags as they were,
  // although the files it read are kept.
  EXPECT_EQ(FProject.FileName, "Project 7");
  EXPECT_TRUE(FProject.NeverSaved);
  EXPECT_FALSE(FProject.Modified);
}

TEST_F(ProjectTest, BadFilesFailWithTheirReasonAndWhereItLies) {
  struct Case {
    QByteArray Content;
    QString Reason;
    QString Where;  // after the file's path
  };
  const QString head = "[PROJECT FILES]\r\n[PROJECT MANAGER]\r\n";
  const QString ends = ": the file ends before line ";
  const Case cases[] = {
      {"", "List index out of bounds (1)", ends + "2"},
      {"[PROJECT FILES]\r\n/a.asm\r\n/a.bin", "List index out of bounds (3)", ends + "4"},
      {(head + "1\r\nx\r\n").toUtf8(), "'x' is not a valid integer value", ", line 4"},
      {(head + "1\r\n2\r\n3\r\n4\r\nnil\r\n").toUtf8(), "List index out of bounds (8)", ends + "9"},
      {(head + "[TWL LIST]\r\nx\r\n0\r\n").toUtf8(), "'x' is not a valid integer value", ", line 4"},
      {(head + "[TWL LIST]\r\n99999999999\r\n0\r\n").toUtf8(), "'99999999999' is not a valid integer value",
       ", line 4"},
      {(head + "[TWL LIST]\r\n0\r\n0\r\n/t.mp3").toUtf8(), "List index out of bounds (6)", ends + "7"},
      {(head + "[TWL LIST]\r\n0\r\n0\r\n[TWL FORM]\r\n[CHILD FORMS]\r\n/e.asm\r\n0\r\n1\r\n2\r\n").toUtf8(),
       "List index out of bounds (11)", ends + "12"},
      {(head + "[TWL LIST]\r\n0\r\n0\r\n[TWL FORM]\r\n1\r\n2\r\n3\r\n").toUtf8(),
       "List index out of bounds (9)", ends + "10"},
      {QByteArray("\xff\xfe\x00\x01garbage\x00\r\n\x80\x81", 16), "List index out of bounds (2)", ends + "3"},
      // Garbage whose blank lines read as two empty sources.
      {"junk\r\n\r\n\r\nx\r\n\r\n\r\ny\r\n", "The project already uses this file!\r()", ", line 5"},
  };
  for (const auto& c : cases) {
    const QString capPath = FRoot + "/case.cap";
    writeFile(capPath, c.Content);
    TProject p;
    TFakeWorkspace ws;
    QString error;
    EXPECT_FALSE(ReadProjectFile(FServices, p, capPath, &ws, &error)) << c.Content.toStdString();
    EXPECT_EQ(error, kAbort + c.Reason + "\r(" + capPath + c.Where + ")") << c.Content.toStdString();
  }

  // A pipe is refused unread instead of blocking until someone writes to it.
  const QString fifo = FRoot + "/fifo.cap";
  // A named pipe; opening it for reading would wait for a writer, so the reader must check the
  // file type first.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QString fifoError;
  EXPECT_FALSE(ReadProjectFile(FServices, FProject, fifo, nullptr, &fifoError));
  EXPECT_EQ(fifoError, kAbort + "Cannot open file \"" + fifo + "\". It is not a regular file.");

  FServices.RecentProjects.clear();
  QString error;
  // A file that cannot be opened must not enter the recent list, which was emptied first to show
  // this.
  EXPECT_FALSE(ReadProjectFile(FServices, FProject, FRoot + "/missing.cap", nullptr, &error));
  EXPECT_TRUE(error.startsWith(kAbort + "Cannot open file \"" + FRoot + "/missing.cap\"."))
      << error.toStdString();
  EXPECT_TRUE(FServices.RecentProjects.isEmpty());
}

TEST_F(ProjectTest, WorkspaceFailuresEndTheReadingWithTheirMessage) {
  const QString capPath = FRoot + "/play.cap";
  writeFile(capPath,
            "[PROJECT FILES]\r\n[PROJECT MANAGER]\r\n[TWL LIST]\r\n0\r\n1\r\n/gone.mp3\r\n/b.mp3\r\n"
            "[TWL FORM]\r\n[CHILD FORMS]\r\n");
  TFakeWorkspace ws;
  // AddPlaylistTrack throws for this path. Its message is passed on after kAbort, with no
  // file-and-line part.
  ws.MissingTrack = "/gone.mp3";
  QString error;
  EXPECT_FALSE(ReadProjectFile(FServices, FProject, capPath, &ws, &error));
  EXPECT_EQ(error, kAbort + "File not found: /gone.mp3");

  TFakeWorkspace ws2;
  ws2.FailToPlay = true;
  EXPECT_FALSE(ReadProjectFile(FServices, FProject, capPath, &ws2, &error));
  EXPECT_EQ(error, kAbort + "Cannot play the track");
  // Both tracks were added before StartPlaying failed, so playing starts only after the whole list
  // is read.
  EXPECT_EQ(ws2.Playlist.Tracks.size(), 2);
}

TEST_F(ProjectTest, OpenProjectEndsQuietlyWhenClosingIsCancelled) {
  FProject.AddProjectFile("/keep.asm");
  TFakeWorkspace ws;
  ws.AllowClose = false;
  QString error;
  // CloseAllFiles returns false, so the file is not read (it does not even exist), nothing is
  // cleared and no error text is set.
  EXPECT_EQ(OpenProject(FServices, FProject, FRoot + "/any.cap", ws, &error), TOpenProjectResult::Cancelled);
  EXPECT_EQ(FProject.Count(), 1);
  EXPECT_FALSE(ws.Cleared);
  EXPECT_TRUE(error.isEmpty());
}

TEST_F(ProjectTest, FailedWriteReturnsFalseAndKeepsTheFlags) {
  FProject.AddProjectFile(FRoot + "/a.asm");
  // The target is a folder: nothing can be written there.
  QDir().mkpath(FRoot + "/folder.cap");
  // Writing to a folder path fails. FileName already holds the target, while NeverSaved and
  // Modified stay set.
  EXPECT_FALSE(WriteProjectFile(FServices, FProject, FRoot + "/folder.cap", nullptr));
  EXPECT_EQ(FProject.FileName, FRoot + "/folder.cap");
  EXPECT_TRUE(FProject.NeverSaved);
  EXPECT_TRUE(FProject.Modified);
  EXPECT_EQ(ProjectSaveFailedMessage("x.cap"), "Could not save the project file!\r(x.cap)");
}

TEST_F(ProjectTest, SaveAsStartsFromTheLocationAndRenewsTheRecentList) {
  FProject.AddProjectFile(FRoot + "/a.asm");
  // A never-saved project proposes its placeholder name inside the given location.
  EXPECT_EQ(SaveProjectAsInitialName(FProject, "/home/u/proj"), "/home/u/proj/Project 1");
  FServices.RecentProjects = {"/x/old.cap", "/x/other.cap"};
  FProject.FileName = "/X/OLD.cap";
  // Once a project has a file name, that name is proposed and the location is ignored.
  EXPECT_EQ(SaveProjectAsInitialName(FProject, "/home/u/proj"), "/X/OLD.cap");
  SaveProjectAs(FServices, FProject, FRoot + "/new.cap", nullptr);
  // The entry for the old name is dropped even though its letter case differs, and the new path
  // goes first; the other entries keep their order.
  EXPECT_EQ(FServices.RecentProjects, QStringList({FRoot + "/new.cap", "/x/other.cap"}));
  EXPECT_EQ(FProject.FileName, FRoot + "/new.cap");
  EXPECT_FALSE(FProject.NeverSaved);
}

TEST_F(ProjectTest, FailedWriteLeavesTheOldFileWhole) {
  // Root ignores folder permissions, so the write would not fail.
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  const QString folder = FRoot + "/ro";
  const QString capPath = folder + "/p.cap";
  writeFile(capPath, "old contents");
  // Only the folder loses write permission and the file itself stays writable. The expected
  // failure thus shows that the writer needs a new entry in the folder rather than rewriting the
  // file in place.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  FProject.AddProjectFile(FRoot + "/a.asm");
  EXPECT_FALSE(WriteProjectFile(FServices, FProject, capPath, nullptr));
  // Permissions are restored before the check and so that the temporary folder can be removed.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(readFile(capPath), "old contents");
}

}  // namespace

TEST_F(ProjectTest, LongFilesReadWholeAndDuplicatesInThemStopTheReading) {
  // A text file of many lines opened as a project: every triple is read, and the list is
  // refreshed once, not once per file.
  QByteArray text = "[PROJECT FILES]\r\n";
  const int count = 60000;
  for (int i = 0; i < count; ++i) text += "/s/F" + QByteArray::number(i) + ".asm\r\n/d\r\n1\r\n";
  writeFile(FRoot + "/big.cap",
            text + "[PROJECT MANAGER]\r\n[TWL LIST]\r\n0\r\n0\r\n[TWL FORM]\r\n[CHILD FORMS]\r\n");
  int refreshes = 0;
  // OnChanged counts list refreshes; a read adding 60000 files must fire it once.
  FProject.OnChanged = [&](int) { ++refreshes; };
  QString error;
  ASSERT_TRUE(ReadProjectFile(FServices, FProject, FRoot + "/big.cap", nullptr, &error))
      << error.toStdString();
  EXPECT_EQ(FProject.Count(), count);
  EXPECT_EQ(refreshes, 1);

  // The same source in another letter case late in a long file: what came before stays.
  writeFile(FRoot + "/dup.cap", text + "/S/f17.ASM\r\n/d\r\n1\r\n[PROJECT MANAGER]\r\n");
  TProject other;
  refreshes = 0;
  other.OnChanged = [&](int) { ++refreshes; };
  EXPECT_FALSE(ReadProjectFile(FServices, other, FRoot + "/dup.cap", nullptr, &error));
  EXPECT_EQ(error, kAbort + "The project already uses this file!\r(/S/f17.ASM)\r(" + FRoot +
                       "/dup.cap, line " + QString::number(2 + 3 * count) + ")");
  // The failure keeps all 60000 files read before it, and the list is still refreshed exactly
  // once.
  EXPECT_EQ(other.Count(), count);
  EXPECT_EQ(refreshes, 1);
}
