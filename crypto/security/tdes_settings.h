// Settings of the DES family's key-text derivation.
//
// Key texts are turned into DES key bytes with a fixed 24-byte derivation key
// (three DES keys), and a null key text stands for a default key text. Both
// values must be the same in every program that has to derive the same keys
// from the same texts, so they are process-wide settings that the program's
// configuration sets once at start-up, before any DES context is keyed.
//
// The built-in defaults are placeholders: derivation key "DESKEY01DESKEY02DESKEY03"
// (the 24 ASCII bytes) and default key text "set-own-key". A deployment that
// talks to servers with other values sets them here. The values are never
// written to any log.
#pragma once

#include "wintypes.h"

constexpr int kDesDerivationKeyLength = 24;
// Longest default key text kept, in characters (key texts are cut to 259).
constexpr int kDesMaxKeyText = 259;

// Replaces the derivation key with 24 bytes; null restores the default.
void DesSetDerivationKey(const BYTE* key);
void DesGetDerivationKey(BYTE* key);
// Replaces the default key text (cut to 259 characters); null restores the
// default.
void DesSetDefaultKeyText(LPCSTR text);
// Copies the default key text, NUL-terminated, into a buffer of at least
// kDesMaxKeyText + 1 bytes.
void DesGetDefaultKeyText(char* text);
