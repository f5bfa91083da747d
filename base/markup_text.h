// Text helpers for markup and templates on std::string: the escape that keeps
// outside text from being read as HTML or XML, and replacing every
// occurrence of a piece of text.
#pragma once

#include <string>
#include <string_view>

// The text with & < > " ' written as character references, so that it stays
// text inside an HTML or XML element or a quoted attribute (either quote).
// Every other byte, UTF-8 and GBK alike, is kept as it is.
std::string MarkupEscaped(std::string_view text);

// Replaces every occurrence of what by with, left to right; the replacement
// itself is not searched again. An empty what changes nothing.
void ReplaceEvery(std::string& text, std::string_view what, std::string_view with);
