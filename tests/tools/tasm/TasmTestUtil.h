/*
 * Assemble runs TTasmAssembler in process, with sources served from a name-to-text map and output
 * caught by a string console, and copies everything it produced into a TResult. Hex formats bytes
 * for comparison, and Pasmo looks for a pasmo executable on PATH. RunProgram runs an external
 * program in a given folder and collects its exit code and output.
 */
#pragma once
// Helpers for the tasm tests: in-process assembly from memory, and running programs.
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "tools/tasm/TasmAssembler.h"

namespace tasmtest {

struct TResult {
  int Errors = 0;
  std::string Out;      // console text (pass lines, error lines)
  std::string Err;      // .ECHO text
  std::string Listing;  // finished listing
  std::vector<uint8_t> Binary;
  std::string Object;  // object file in the selected format
  std::string Symbols, Avocet, Exports;
  bool Opened = true;
};

// Assembles `files["main.asm"]` with the given options; includes come from the same map.
inline TResult Assemble(const std::map<std::string, std::string>& files, tasm::TTasmOptions options = {}) {
  // With no name given, the first lookup asks the map for "main.asm".
  if (options.SourceName.empty()) options.SourceName = "main.asm";
  tasm::TStringConsole console;
  tasm::TTasmAssembler a(options, console);
  // The second argument is ignored, and the resolved name is the key itself; a name missing from
  // the map makes the load fail.
  a.SetFileLoader([&](const std::string& name, const std::string&, std::string& text, std::string& resolved) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    text = it->second;
    resolved = name;
    return true;
  });
  TResult r;
  // Opened records Assemble's result, but every other output is still collected, even when it
  // returned false.
  r.Opened = a.Assemble();
  // Called before Listing is read, so the listing returned is the finished one.
  a.FinishListing();
  r.Errors = a.ErrorCount();
  r.Out = console.OutText;
  r.Err = console.ErrText;
  r.Listing = a.Listing();
  r.Binary = a.BinaryImage();
  r.Object = a.ObjectFile();
  r.Symbols = a.SymbolFile();
  r.Avocet = a.AvocetSymbolFile();
  r.Exports = a.ExportFile();
  return r;
}

inline TResult Assemble(const std::string& source, tasm::TTasmOptions options = {}) {
  return Assemble(std::map<std::string, std::string>{{"main.asm", source}}, options);
}

// Upper-case hex pairs separated by single spaces; for example, {0x3E, 0x0A} gives "3E 0A", and no
// bytes give "".
inline std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += d[bytes[i] >> 4];
    s += d[bytes[i] & 15];
  }
  return s;
}

inline QString Pasmo() {
  // Empty when no pasmo executable is found on PATH.
  return QStandardPaths::findExecutable("pasmo");
}

struct TRun {
  int ExitCode = -1;
  QByteArray Out, Err;
};

inline TRun RunProgram(const QString& program, const QStringList& args, const QString& dir,
                       const QStringList& extraEnv = {}) {
  QProcess p;
  p.setWorkingDirectory(dir);
  // The extra variables follow the inherited ones; without extras the child simply inherits the
  // environment.
  if (!extraEnv.isEmpty()) {
    QStringList env = QProcess::systemEnvironment();
    env.append(extraEnv);
    p.setEnvironment(env);
  }
  p.start(program, args);
  TRun r;
  // On a timeout, or a program that never started, ExitCode stays -1 with no output. A crash gives
  // -2, so the two cases stay apart.
  if (!p.waitForFinished(60000)) return r;
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  return r;
}

}  // namespace tasmtest
