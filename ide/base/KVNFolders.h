#pragma once
// Where the IDE writes its own files. A program folder the user may write to (a portable
// install) keeps them beside the program, as always; a system-wide install, or one run by
// another user, puts each kind in the user's XDG folder for it instead.
#include <QString>
#include <QStringList>

namespace korvane {

enum class TStateKind {
  Lists,    // LastFiles.dat, LastProjects.dat, Recent Search List.dat: $XDG_CONFIG_HOME/korvane/
  Scratch,  // the compile runs' folders (COMPILE.BAT, OUTPUT.LOG, ...): $XDG_CACHE_HOME/korvane/
  Index,    // the help collection and its search index: $XDG_DATA_HOME/korvane/
};

// Whether files can be made in folder (tried, not guessed from the mode bits: root, ACLs
// and read-only mounts all decide differently).
bool FolderWritable(const QString& folder);

// The folder for a kind of file, with a trailing '/': programFolder when it is writable,
// else the XDG folder (made when missing).
QString StateFolder(const QString& programFolder, TStateKind kind);

// Where projects are proposed by default, without a trailing '/': programFolder when it is
// writable (a portable install), else the user's documents folder, else the home folder.
QString DefaultProjectFolder(const QString& programFolder);

// The folder the macro library ships in, with a trailing '/'.
QString MacroLibraryFolder(const QString& programFolder);

// Folders searched for an included file after the including file's own folder: the default
// project folder, then the macro library's folder. The editor's include rule and the
// assembler runs use the same list, so both find the same file.
QStringList IncludeFolders(const QString& defaultLocation, const QString& programFolder);

// path itself when it exists; else the entry of its folder whose name matches the file name
// regardless of case (sources written on DOS say "MACRO'S.ASM" for "Macro's.asm"); else an
// empty string.
QString FindFileAnyCase(const QString& path);

}  // namespace korvane
