// The answer parsers of the quote shortcuts: the bytes of a combined-quote
// (4651), new-share (4659), quote-information (4650) or symbol-search (10003)
// answer turned into the arrays and dictionaries the screens read.
//
// Every count and length an answer gives is checked against the bytes that
// arrived before anything is read, and every field is then read through the
// bounded copy: an answer shorter than its head, than the entries it
// announces or than the blocks its flags promise gives nothing, never a
// partial structure. Bytes after the last entry are not read.
//
// Texts are GB18030 up to their first zero byte, within their field.
#pragma once

#include <optional>

#include "value/value.h"

// Row 0: "ZQSETCODE", "ZQCODE", "ZQNAME" and the answer names of the columns
// (listed only when there is at least one entry); then one row per entry.
std::optional<platform::Value> ParseCombHQAnswer(const platform::Data& answer);
// {"lCurDate", "XGSG_Cfg": [entries]} ("XGSG_Cfg" only with entries).
std::optional<platform::Value> ParseXGSG2Answer(const platform::Data& answer);
// {"Setcode", "Code", "Name", "XSFlag", "HQInfo", "ExtInfo", "StatInfo",
// "CwInfo", "BspInfo"}, the blocks only when present.
std::optional<platform::Value> ParseHQInfoAnswer(const platform::Data& answer);
// [{"ZQCODE", "ZQNAME", "ZQSETCODE", "TARGET"}...].
std::optional<platform::Value> ParseFindSymbolAnswer(const platform::Data& answer);
