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
  int errors = 0;
  std::string out;      // console text (pass lines, error lines)
  std::string err;      // .ECHO text
  std::string listing;  // finished listing
  std::vector<uint8_t> binary;
  std::string object;  // object file in the selected format
  std::string symbols, avocet, exports;
  bool opened = true;
};

// Assembles `files["main.asm"]` with the given options; includes come from the same map.
inline TResult Assemble(const std::map<std::string, std::string>& files, tasm::TTasmOptions options = {}) {
  if (options.sourceName.empty()) options.sourceName = "main.asm";
  tasm::TStringConsole console;
  tasm::TTasmAssembler a(options, console);
  a.SetFileLoader([&](const std::string& name, const std::string&, std::string& text, std::string& resolved) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    text = it->second;
    resolved = name;
    return true;
  });
  TResult r;
  r.opened = a.Assemble();
  a.FinishListing();
  r.errors = a.ErrorCount();
  r.out = console.out;
  r.err = console.err;
  r.listing = a.Listing();
  r.binary = a.BinaryImage();
  r.object = a.ObjectFile();
  r.symbols = a.SymbolFile();
  r.avocet = a.AvocetSymbolFile();
  r.exports = a.ExportFile();
  return r;
}

inline TResult Assemble(const std::string& source, tasm::TTasmOptions options = {}) {
  return Assemble(std::map<std::string, std::string>{{"main.asm", source}}, options);
}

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
  return QStandardPaths::findExecutable("pasmo");
}

struct TRun {
  int exitCode = -1;
  QByteArray out, err;
};

inline TRun RunProgram(const QString& program, const QStringList& args, const QString& dir,
                       const QStringList& extraEnv = {}) {
  QProcess p;
  p.setWorkingDirectory(dir);
  if (!extraEnv.isEmpty()) {
    QStringList env = QProcess::systemEnvironment();
    env.append(extraEnv);
    p.setEnvironment(env);
  }
  p.start(program, args);
  TRun r;
  if (!p.waitForFinished(60000)) return r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

}  // namespace tasmtest
