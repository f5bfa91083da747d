// The IX key: the Blowfish key of IX secure values, and the one process-wide
// Blowfish context keyed with it.
//
// The key is a text of printable ASCII characters; the context is keyed with
// the text followed by its terminating zero byte (16 key bytes for the usual
// 15 characters). Every party that reads or writes secure values must use the
// same key, so it is a process-wide setting that the program's configuration
// sets once at start-up, before secure values are written or read. The
// built-in default is a placeholder, "IX-placeholder!"; a deployment that
// talks to servers with another key sets it here. The key is never logged.
//
// Linking this file installs the context as the secure-value cipher of the IX
// codec (base library) before main runs; IXKeyInit does the same explicitly.
#pragma once

#include <cstddef>

#include "wintypes.h"

// Longest key text kept, in characters (Blowfish uses at most 72 key bytes).
constexpr int kIXMaxKeyText = 71;

// Keys the global context with the current key and installs it as the IX
// codec's secure-value cipher. Idempotent.
void IXKeyInit();
// Replaces the key (cut to kIXMaxKeyText characters; an empty text is
// refused with FALSE) and re-keys the context; null restores the default.
// Safe while other threads encipher and decipher: the context replaced is
// freed once no call can still be using it, before IXSetKey returns.
BOOL IXSetKey(LPCSTR lpszKey);
// The contexts allocated now: the current one, and during a re-key the one
// it replaces (for tests of the bound).
size_t IXKeyContextsAlive();
