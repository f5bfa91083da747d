// INI profiles: the Windows profile interface over a cache of parsed files.
//
// The library keeps its small settings in INI text files. The four calls
// below read and write them with the Windows names and argument orders. A
// process-wide cache keeps the ten files used most recently in parsed form;
// each change is written through to disk at once, and a file changed by
// another program is parsed again when its last-write time no longer matches
// the cached copy. Every call runs under the cache's recursive lock, so the
// calls may be made from any thread.
//
// Files are rewritten from their parsed form: comment lines (';'), lines
// without '=' and the lines before the first section header are kept in
// place; blanks around '=' are dropped; lines end in CR LF.
//
// File names: NULL means "win.ini"; a relative name lies in the executable's
// folder (MakeModulePath); at most 259 characters are used.
#pragma once

#include "wintypes.h"

// Reads a value, a section's key names or the file's section names.
//  - section NULL: every named section's name, each followed by a NUL, and one
//    more NUL after the last; result: the characters written without that
//    last NUL, or size - 2 when the list had to be cut.
//  - key NULL: the key names of the section that have a value, listed the
//    same way (comments left out); the default when there are none.
//  - otherwise the key's value, or the default when the key is missing or has
//    no value; one pair of enclosing quotes (' or ") is removed. The text is
//    cut to size - 1 characters.
// Names compare without case; the blanks around the section and key names
// are ignored. When the file does not exist the default is copied as it is
// (no quotes removed), and nothing is copied when the buffer or the default
// is NULL. Result: the characters placed in the buffer.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);

// The value read into 30 characters and converted as a decimal number
// (leading blanks and a sign accepted, stops at the first other character:
// "0x10" gives 0); nDefault when the key is missing or empty.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// Sets a key, creating the file, the section (at the end of the file) and the
// key (at the end of its section) as needed; leading blanks of the value are
// dropped. key NULL removes the section, value NULL removes the key (removing
// something absent succeeds). section, key and value all NULL write the
// cached copy of the file if needed and drop it from the cache (result
// FALSE); section NULL alone changes nothing (FALSE).
// Result: TRUE when the change is made and, if anything changed, the file
// was rewritten. When the file cannot be written the change stays in the
// cache, is written by the next successful write, and the result is FALSE.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);

// Writes the number with "%d".
BOOL WritePrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int nValue, LPCSTR lpFileName);
