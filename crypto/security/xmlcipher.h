// The enciphered XML file form: the body of such a file is deciphered with
// the DES family in DES mode 3 (24-byte units), keyed from the caller's key
// text.
//
// The XML reader lives in the base library, below the crypto kit, so it
// reaches the cipher through a hook: a program that reads enciphered XML
// files calls XmlInstallDesCipher once at start-up.
#pragma once

#include "wintypes.h"

// Deciphers cbBody bytes in place; FALSE when the length is not a whole
// number of 24-byte units or there is no key text.
BOOL XmlDesDecipher(LPCSTR lpszKey, BYTE* pBody, DWORD cbBody);

// Makes CXML::LoadFromFile use XmlDesDecipher for files opened with a key.
void XmlInstallDesCipher();
