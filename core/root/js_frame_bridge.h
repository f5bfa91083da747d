// The script bridge of the local web application's pages: a page asks the
// client for a function by loading "js-frame:f0;;f1;;f2;;f3;;f4" (fields
// counted from 0). The command "LoadLocalFile" in field 3 asks for the file
// named by field 4, handed back by calling the page's function named by
// field 0; every other request carries in field 4 a percent-escaped JSON
// array whose first element describes the screen to open, which the bridge
// turns into a message dictionary. Fields 1 and 2 are not used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace core {

// A web view as the bridge needs it: something that runs a script in the
// page that made the request.
class ZavScriptWebView {
public:
    virtual ~ZavScriptWebView() = default;
    virtual void EvaluateScript(const std::string& script) = 0;
};

// The fields of a js-frame request (the text after the first "js-frame:",
// split at every ";;"); nothing when the URL does not begin with "js-frame"
// or holds no "js-frame:".
std::optional<std::vector<std::string>> SplitJsFrame(std::string_view url);

// Percent escapes decoded as UTF-8; nothing for a broken escape or text
// that is not UTF-8.
std::optional<std::string> DecodePercentEscapes(std::string_view text);

// The description of the screen to open: the first element of the JSON
// array of field 4, when it is a dictionary.
std::optional<platform::Dictionary> ReadJsFrameRequest(std::string_view part4);

// The file a page may read: the path (relative to the web application's
// folder home/webApp under the caches folder, or absolute) resolved through
// "..", "." and symbolic links must be a file inside that folder; nothing
// otherwise.
std::optional<std::string> ConfinedWebAppFile(std::string_view path);
// The same for the folder root (a path relative to it, or absolute).
std::optional<std::string> ConfinedFileUnder(std::string_view path, const std::string& root);

// Whether a text names a script function: identifiers joined by dots.
bool IsScriptFunctionName(std::string_view name);

// The call that hands a file to the page: function("path","","",text),
// path and text written as JSON string literals so that no quote or line
// break of theirs can end the literal.
std::optional<std::string> LoadLocalFileScript(std::string_view function, std::string_view path,
                                               std::string_view text);

}  // namespace core
