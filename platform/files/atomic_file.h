// Whole-file reads and atomic whole-file writes.
//
// An atomic write puts the bytes into a temporary file beside the target,
// flushes it to disk, renames it over the target and flushes the folder, so
// after a crash or a kill at any moment the target holds either its old or
// its new content, never a mix. Every save of the client goes through it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes data to path atomically; false (with errno set) when any step
// fails, in which case the target is unchanged and no temporary file stays.
// A new file gets the given permission bits (less the umask); an existing
// file's bits are kept.
bool WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode = 0644);

// Writes data to path atomically as a file only its owner reads and writes
// (0600, also over an existing file of other bits), in a folder only its
// owner enters (see MakePrivateFolder): for files that hold account data.
bool WritePrivateFile(const std::string& path, std::string_view data);

// Makes a folder and its parents and narrows the folder to 0700 (also when
// it was there); true when it exists so afterwards.
bool MakePrivateFolder(const std::string& path);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Creates a folder and its parents with the given permission bits; true
// when it exists afterwards.
bool MakeFolders(const std::string& path, mode_t mode = 0700);

// For tests: a function run after the temporary file is written and flushed
// and before it is renamed over the target (nullptr: none).
void SetAtomicWriteBeforeRenameHook(void (*pfnHook)());

}  // namespace platform
