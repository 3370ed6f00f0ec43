/* KVN.Build Counter: an example plug-in. It counts the builds and the files assembled while
 * the IDE runs, keeps the notifications of the last build, and has two commands that insert
 * what it knows as a comment line into the active editor. Written in plain C against
 * korvane_plugin.h only. */
#include <stdio.h>
#include <string.h>

#include "ide/plugins/korvane_plugin.h"

/* Counts the builds, assembled files and saves of one run of the IDE in one static counter that
   Notify fills, and turns the counts into comment lines that the two commands insert through the
   host API. Initialize stores the host table that every output path needs, so the commands and
   Configure do nothing before it and after Finalize. Note keeps the codes from a build's start to
   its finish. */
typedef struct TCounter {
  const KvnHostApi* host;
  unsigned builds;
  unsigned buildsWithoutErrors;
  unsigned filesAssembled;
  unsigned filesWithErrors;
  unsigned filesSaved;
  /* The codes of the last build's notifications, from its 1004 on. */
  int lastBuild[64];
  unsigned lastBuildCount;
  int inBuild;
} TCounter;

static TCounter counter;

/* Only the prefix's length is compared, so "TRUE\n\r" followed by the assembler's output matches
   "TRUE". A NULL text never matches. */
static int StartsWith(const char* text, const char* prefix) {
  return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

/* Appends CR LF so the comment ends its own line. When InsertText returns 0 because no editor is
   open, the user is told why instead. */
static void InsertLine(const char* line) {
  char text[600];
  if (!counter.host) return;
  snprintf(text, sizeof text, "%s\r\n", line);
  if (!counter.host->InsertText(counter.host->host, text))
    counter.host->ShowMessage(counter.host->host, "Build Counter", "Open an editor window first.");
}

static void InsertCount(void* data) {
  char line[200];
  (void)data;
  snprintf(line, sizeof line, "; Builds: %u (%u without errors), files assembled: %u (%u with errors)",
           counter.builds, counter.buildsWithoutErrors, counter.filesAssembled, counter.filesWithErrors);
  InsertLine(line);
}

static void InsertLastBuild(void* data) {
  char line[600];
  size_t used;
  unsigned i;
  (void)data;
  /* used holds the length written so far, and each code is appended at that offset. The loop goes
     on only while more than 8 bytes are free. */
  used = (size_t)snprintf(line, sizeof line, "; Last build:");
  if (counter.lastBuildCount == 0) snprintf(line + used, sizeof line - used, " none yet");
  for (i = 0; i < counter.lastBuildCount && used + 8 < sizeof line; ++i)
    used += (size_t)snprintf(line + used, sizeof line - used, " %d", counter.lastBuild[i]);
  InsertLine(line);
}

static const KvnPluginCommand commands[] = {
    {"Insert build count", "Inserts the number of builds and assembled files as a comment...", InsertCount,
     NULL},
    {"Insert last build's notifications", "Inserts the notifications of the last build as a comment...",
     InsertLastBuild, NULL},
};

/* A BUILD_STARTING code empties the list and is then stored as its first entry. BUILD_FINISHED is
   stored before recording stops. Codes past the 64th of one build are dropped. Example: a one-file
   build records 1004 1002 1003 1005. */
static void Note(int code) {
  if (code == KVN_NOTIFY_BUILD_STARTING) {
    counter.inBuild = 1;
    counter.lastBuildCount = 0;
  }
  if (counter.inBuild && counter.lastBuildCount < sizeof counter.lastBuild / sizeof counter.lastBuild[0])
    counter.lastBuild[counter.lastBuildCount++] = code;
  if (code == KVN_NOTIFY_BUILD_FINISHED) counter.inBuild = 0;
}

static void Notify(void* data, int code, const char* text) {
  (void)data;
  /* Skipped before Note, so event-log lines never enter the last build's list. */
  if (code == KVN_NOTIFY_EVENT_LOG_LINE) return;
  Note(code);
  switch (code) {
    case KVN_NOTIFY_FILE_SAVED:
      ++counter.filesSaved;
      break;
    case KVN_NOTIFY_FILE_ASSEMBLED:
      ++counter.filesAssembled;
      if (!StartsWith(text, "TRUE")) ++counter.filesWithErrors;
      break;
    case KVN_NOTIFY_BUILD_FINISHED:
      ++counter.builds;
      if (StartsWith(text, "TRUE")) ++counter.buildsWithoutErrors;
      break;
    default:
      break;
  }
}

static int Initialize(void* data, const KvnHostApi* host, const char* fileName) {
  (void)data;
  (void)fileName;
  /* Refuses a host of another contract version, or one whose table is shorter than the one
     compiled here. The second call after all plug-ins load only stores the host again, so the
     counts stay. */
  if (!host || host->abiVersion != KVN_PLUGIN_ABI_VERSION || host->structSize < sizeof(KvnHostApi)) return 0;
  counter.host = host;
  return 1;
}

static void Configure(void* data) {
  char text[300];
  (void)data;
  if (!counter.host) return;
  snprintf(text, sizeof text,
           "Builds counted: %u\rWithout errors: %u\rFiles assembled: %u\rFiles saved: %u\r\r"
           "The counts start again with every run of Korvane.",
           counter.builds, counter.buildsWithoutErrors, counter.filesAssembled, counter.filesSaved);
  counter.host->ShowMessage(counter.host->host, "Build Counter", text);
}

static void Finalize(void* data) {
  (void)data;
  /* Clearing host too makes later command or Configure calls return at once. */
  memset(&counter, 0, sizeof counter);
}

static const KvnPlugin plugin = {
    KVN_PLUGIN_ABI_VERSION,
    sizeof(KvnPlugin),
    "KVN.Build Counter",
    "The Korvane developers",
    "Free to copy and change, as an example should be",
    "Counts the builds and assembled files of this run and inserts the counts into the editor.",
    commands,
    sizeof commands / sizeof commands[0],
    NULL,
    Initialize,
    Configure,
    Notify,
    Finalize,
};

KVN_PLUGIN_EXPORT const KvnPlugin* RegisterPlugin(void) {
  return &plugin;
}
