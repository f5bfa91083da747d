// Whole-file reads and writes.
#pragma once

#include "wintypes.h"

// Reads the whole file into a new buffer (free it with SafeFree). NULL and
// size 0 when the path is empty, the file cannot be opened, is empty, or
// nothing could be read.
LPBYTE ReadWholeFile(LPCSTR lpszPath, DWORD* pdwSize);
// Creates or truncates the file and writes the buffer; nothing happens when
// it cannot be opened. TRUE when every byte was written.
BOOL WriteWholeFile(LPCSTR lpszPath, const void* lpBuffer, DWORD dwLength);
