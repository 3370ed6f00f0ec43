/* The binary contract between Korvane and a plug-in library (plain C, so that a plug-in
 * can be written in any language that makes C shared libraries).
 *
 * A plug-in is a shared library "*.so" in the folder "Plug-Ins" beside the korvane program.
 * At start-up Korvane loads every such library and calls its one exported function
 *
 *     KVN_PLUGIN_EXPORT const KvnPlugin* RegisterPlugin(void);
 *
 * which returns a description of the plug-in that stays valid until the library is unloaded
 * (a static object is the usual form), or NULL to stay out. The description's abiVersion
 * must equal KVN_PLUGIN_ABI_VERSION and its structSize must be at least the size of the
 * KvnPlugin of that version; a library that fails either is skipped.
 *
 * Every call runs on the IDE's user-interface thread. Texts are UTF-8 and NUL-terminated.
 * A plug-in must not let a C++ exception leave any of its functions.
 */
#ifndef KORVANE_PLUGIN_H
#define KORVANE_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVN_PLUGIN_ABI_VERSION 1u

#if defined(__GNUC__)
#define KVN_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define KVN_PLUGIN_EXPORT
#endif

/* Notifications the IDE sends to every loaded plug-in, with their text. */
enum {
  KVN_NOTIFY_FILE_SAVED = 1000,      /* an editor's file was saved: its path */
  KVN_NOTIFY_PROJECT_SAVED = 1001,   /* the project file was written: its path */
  KVN_NOTIFY_FILE_ASSEMBLING = 1002, /* a source is about to be assembled: its path */
  /* a source was assembled: "TRUE\n\r" (no errors) or "FALSE\n\r", then the assembler's output */
  KVN_NOTIFY_FILE_ASSEMBLED = 1003,
  KVN_NOTIFY_BUILD_STARTING = 1004, /* a project build starts: the project file's path */
  /* a build ended: "TRUE" or "FALSE", then each source path and its error count, lines
     separated by CR LF */
  KVN_NOTIFY_BUILD_FINISHED = 1005,
  KVN_NOTIFY_EVENT_LOG_LINE = 1007 /* a line of the event log, with its time stamp */
};

/* What a plug-in may ask of the IDE. Every text query copies at most bufferSize - 1 bytes
 * and a NUL into buffer (nothing when bufferSize is 0) and returns the length of the whole
 * text in bytes, so a plug-in can ask once with a small buffer and again with one that
 * fits. Pass host as the first argument of each function. */
typedef struct KvnHostApi {
  uint32_t abiVersion; /* KVN_PLUGIN_ABI_VERSION */
  uint32_t structSize; /* sizeof(KvnHostApi) of the IDE */
  void* host;
  /* The whole event log, one line each, lines separated by CR LF. */
  size_t (*EventLog)(void* host, char* buffer, size_t bufferSize);
  /* Milliseconds since the main window was created. */
  int64_t (*MillisecondsSinceStart)(void* host);
  /* The folder of the korvane program, with a trailing '/'. */
  size_t (*ProgramFolder)(void* host, char* buffer, size_t bufferSize);
  /* The file of the active editor window ("Untitled N" for a new one); empty when none. */
  size_t (*ActiveFileName)(void* host, char* buffer, size_t bufferSize);
  /* The current project's file; empty when no project is open. */
  size_t (*ProjectFileName)(void* host, char* buffer, size_t bufferSize);
  /* Inserts text at the caret of the active editor window as one undo step; returns 1
     when an editor took it, 0 when there is none. */
  int (*InsertText)(void* host, const char* text);
  /* Shows a message box with an information icon and waits until it is closed. */
  void (*ShowMessage)(void* host, const char* caption, const char* text);
} KvnHostApi;

/* A command of a plug-in: an entry under the plug-in's entry of the "Plug-Ins" menu. */
typedef struct KvnPluginCommand {
  const char* caption;
  const char* hint; /* shown in the status bar */
  void (*Execute)(void* commandData);
  void* commandData;
} KvnPluginCommand;

typedef struct KvnPlugin {
  uint32_t abiVersion; /* KVN_PLUGIN_ABI_VERSION */
  uint32_t structSize; /* sizeof(KvnPlugin) */
  /* "KVN." followed by the name shown in the menu (at most 20 characters are shown); a
     plug-in whose name lacks the prefix stays loaded but gets no menu entry. The first
     plug-in of a name wins: a later library with the same name is skipped. */
  const char* name;
  const char* author;
  const char* copyright;
  const char* description;
  const KvnPluginCommand* commands;
  uint32_t commandCount;
  void* data; /* handed back to the operations below */
  /* Called once when the library is loaded and once more when every plug-in is loaded;
     fileName is the library's file name without folder. The host API stays valid until
     Finalize. Returns nonzero on success; a plug-in that fails the first call is skipped. */
  int (*Initialize)(void* data, const KvnHostApi* host, const char* fileName);
  /* Shows the plug-in's own settings ("Configure" in the plug-in information window); may
     be NULL. */
  void (*Configure)(void* data);
  /* One of the KVN_NOTIFY_ codes with its text; may be NULL. */
  void (*Notify)(void* data, int code, const char* text);
  /* Called before the library is unloaded; may be NULL. */
  void (*Finalize)(void* data);
} KvnPlugin;

typedef const KvnPlugin* (*KvnRegisterPluginFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* KORVANE_PLUGIN_H */
