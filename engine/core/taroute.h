// Route information of calls: a routing hint that a server returns for a
// group of named-service or RPC calls, kept per client and group and sent
// with later calls of the group ("RI"), or asked for when there is none
// ("RIR"). The groups and their lifetimes come from the configuration's
// route options.
#pragma once

#include "litejson/json.h"
#include "wintypes.h"

// Whether the call name matches the pattern: "*" any sequence, "?" any one
// character, letters exactly. A NULL pattern or "*" matches every name.
BOOL TARouteMatch(LPCSTR lpszPattern, LPCSTR lpszName);

// With a non-empty key the root's member of that name (made when absent)
// becomes a JSON string of the text; with an empty key the text is parsed
// (code page 936) and replaces the document. FALSE when nothing was set.
BOOL JsonSetString(HJSONVARIANT hDocument, LPCSTR lpszKey, LPCSTR lpszText);
// The text of the root's member of that name (the root's first element for
// an empty key), at most nCapacity - 1 characters and a zero; a null or
// missing value gives an empty text, a capacity below 1 writes nothing.
// Returns the buffer.
LPSTR JsonGetString(LPSTR lpBuffer, int nCapacity, HJSONVARIANT hDocument, LPCSTR lpszKey);
