// The library's safe C runtime: the bounded formatter, the verify hook and
// debug output, the library log, the work folder, and the path and file
// helpers the rest of the library leans on.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "gnu2win.h"

// ---------------------------------------------------------------------------
// Bounded formatting. The text stored is always NUL-terminated inside the
// buffer. Result: 0 (nothing written) for a size below 1; size - 1 when the
// output was cut or the formatter failed; else the length stored.

int SafeSnprintf(char* lpszBuffer, int nSize, const char* lpszFormat, ...)
    __attribute__((format(printf, 3, 4)));
int SafeVsnprintf(char* lpszBuffer, int nSize, const char* lpszFormat, va_list args)
    __attribute__((format(printf, 3, 0)));

// ---------------------------------------------------------------------------
// Verify hook and debug output. A failed check formats one line and hands it
// to DebugOutputHook; the program never stops and the caller carries on.

// Formats "FILE:%s LINE:%d EXCEPTION: %s" and passes it on through
// DebugOutput("THREAD[%p]CLIBVERIFY: \t%s\n", thread handle, text).
void ClibVerifyFailed(LPCSTR lpszSource, int nLine, LPCSTR lpszExpression);
// Formats into 1024 bytes (at most 1023 characters) and calls the hook.
void DebugOutput(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
// The sink of all debug output: silent unless an observer is installed.
void DebugOutputHook(LPCSTR lpszText);

// Installs an observer that DebugOutputHook hands every text to (NULL
// removes it); returns the previous one. Nothing installs one in the
// library: it is for tests and diagnostic tools that need to see reports.
typedef void (*DEBUGOUTPUTOBSERVER)(LPCSTR lpszText);
DEBUGOUTPUTOBSERVER SetDebugOutputObserver(DEBUGOUTPUTOBSERVER lpfnObserver);

// Evaluates a condition once; when it is false, reports it with this file's
// name and line. Value: TRUE or FALSE, so it can guard an early return.
#define CLIBVERIFY(expr) ((expr) ? TRUE : (ClibVerifyFailed(__FILE__, __LINE__, #expr), FALSE))

// The same with the source name, line and condition text given by the
// caller, for reports whose wording other code or logs rely on.
#define CLIBVERIFY_AT(source, line, expr, text) \
    ((expr) ? TRUE : (ClibVerifyFailed((source), (line), (text)), FALSE))

// ---------------------------------------------------------------------------
// Library log ("SafeVCRT.log" in the work folder unless redirected).
//
// A NULL format writes the first variadic argument as plain text. A format
// beginning with "open:" (any case) sets the log path to the rest and writes
// nothing. Otherwise the message is formatted (at most 1023 characters) and
// appended as it is. The file is opened and closed on every call.
void SafeVCRTLog(LPCSTR lpszFormat, ...);

// ---------------------------------------------------------------------------
// Work folder: the folder of the library's own files (log, registry files,
// dumps). File names are appended to it directly, so it ends with '/'.
//
// Until SetWorkFolder is called it is a private per-user folder,
// "/var/tmp/clib-<uid>/", created with mode 0700 on first use and refused
// when it is not a real folder owned by this user (a private folder made by
// mkdtemp then takes its place). The system's shared temp folder itself is
// never used: the files written there hold key material.
void SetWorkFolder(LPCSTR lpszPath);
LPCSTR GetWorkFolder();

// Makes sure lpszParent/lpszName/ is a private folder: created with mode
// 0700, or, when it exists, a real folder (not a link) owned by this user,
// whose group and other bits are then cleared. When the name is taken by
// anything else, a fresh folder lpszParent/lpszName-XXXXXX/ made by mkdtemp
// is used instead. The chosen path, with a final '/', goes into the buffer.
// FALSE when no private folder could be made or the path does not fit.
BOOL MakePrivateFolder(LPCSTR lpszParent, LPCSTR lpszName, LPSTR lpszBuffer, int nSize);

// Opens one of the library's own files (log, registry, dump) the safe way:
// a new file is created with mode 0600 and a symbolic link at the final
// component is refused. Modes are those of fopen ("rb", "wb", "ab", "r+b",
// "a+b"). NULL on failure.
FILE* OpenLibraryFile(LPCSTR lpszPath, LPCSTR lpszMode);

// ---------------------------------------------------------------------------
// Module and path helpers. Paths are at most 259 characters; longer texts are
// cut wherever they are copied or joined.

// The module's folder (its path cut after the last '/' or '\'). A NULL buffer
// uses a shared process-wide buffer of 260 bytes. Result: the buffer used.
LPSTR GetModuleDirectory(HMODULE hModule, LPSTR lpszBuffer, int nSize);
// NormalizeFullPath against the executable's folder.
LPSTR MakeModulePath(LPCSTR lpszName, LPSTR lpszBuffer, int nSize);
// Turns a name into a canonical full path against a base folder.
LPSTR NormalizeFullPath(LPCSTR lpszBase, LPCSTR lpszName, LPSTR lpszBuffer, int nSize);
// Trims blanks around the path and its components, turns '\' into '/' and
// collapses repeated separators, in place.
LPSTR NormalizePathSeparators(LPSTR lpszBuffer, int nSize);
// NormalizePathSeparators, then ensures a final '/' when there is room.
LPSTR NormalizeFolderPath(LPSTR lpszBuffer, int nSize);
BOOL FileExists(LPCSTR lpszPath);
// File name without folder and extension.
LPSTR GetFileTitle(LPCSTR lpszPath, LPSTR lpszBuffer, int nSize);
// Text after the last '.' of the file name; empty when there is none.
LPSTR GetFileExtension(LPCSTR lpszPath, LPSTR lpszBuffer, int nSize);

// ---------------------------------------------------------------------------
// File and folder operations.

// TRUE when the whole file was copied. A failed copy leaves the partial
// target in place.
BOOL CopyFile(LPCSTR lpszSource, LPCSTR lpszTarget, BOOL bFailIfExists);
// Copies one file, or every match of a wildcard pattern (descending into
// sub-folders), into the target's folder. Single file: the copy's result (or
// SetFileAttributes' when clearing read-only). Wildcards: 0, or -1 when
// nothing matched.
int CopyFiles(LPCSTR lpszSource, LPCSTR lpszTarget, BOOL bFailIfExists, BOOL bClearReadOnly);
// Unlinks every entry of the folder matching the pattern (folders stay).
// Result: -1 when nothing matched, else 0.
int DeleteFiles(LPCSTR lpszFolder, LPCSTR lpszPattern);
// Creates every folder of the path, ignoring those that exist.
void CreateDirectoryTree(LPCSTR lpszPath);

// The rest of the safe runtime: text, number and encoding helpers, and the
// time and network-address helpers.
#include "safevcrt_net.h"
#include "safevcrt_text.h"
