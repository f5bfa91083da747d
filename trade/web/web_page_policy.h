// Where trade web pages may go, and the scripts that answer them.
//
// Trade pages get the script bridge, and with it trading on the logged-in
// account, so only the web application's own pages may use it: a page
// loads only from under the web application's folder, a page path taken
// from page data stays inside that folder (page_address.h), other addresses
// never load in the trade view (an address of one of the client's own hosts
// may open outside the client after the user confirms it), and a "tel:"
// address is only ever a phone number.
//
// Answers reach a page as a call of its named function whose arguments are
// JSON literals, escaped so that no text from a server can end the script
// or the string it stands in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_address.h"
#include "value/value.h"
#include "web_call_record.h"

namespace trade {

enum class WebNavigation {
    kLoad,             // a page of the web application: load it
    kBridgeCall,       // a "js-frame:" call: serve it, never load it
    kDial,             // a phone number (target)
    kConfirmExternal,  // an address of the client's hosts to open outside once confirmed (target)
    kBlock,            // anything else
};

struct WebNavigationDecision {
    WebNavigation action = WebNavigation::kBlock;
    std::string target;
};

// What the trade view does with an address a page goes to; webAppRoot is
// the web application's folder (an absolute path), hosts the client's own
// hosts as origins (ui::WebView::AllowedHosts).
WebNavigationDecision DecideWebNavigation(std::string_view url, const std::string& webAppRoot,
                                          const std::vector<std::string>& hosts);

// The address a page is opened at: the file address of the path (up to
// the first "?" or "#", each segment escaped) with "color=black" or
// "color=white" added to its query, the fragment last.
std::string TradePageUrl(std::string_view absolutePath, bool blackSkin);

// A text as a JSON string literal that is also safe inside script in a
// page: U+2028, U+2029 and "</" are escaped as well.
std::string ScriptStringLiteral(std::string_view text);
// The same literal appended to out in one pass, without a text of its own
// in between (a page's answer may be megabytes).
void AppendScriptStringLiteral(std::string& out, std::string_view text);
// A JSON text made safe to stand in script the same way.
std::string ScriptSafeJson(std::string_view json);

// The script that hands a trade function's answer to the page:
// func("frame", "funcids:funcid", "1" or "0", answer), the answer as an
// array literal, or percent-escaped between quotes when the frame id holds
// "_UrlEncode".
std::string WebAnswerScript(const WebCallRecord& record, bool succeeded,
                            std::string_view answerJson);
// The same for the classic layer's pages, whose third argument is the
// failure flag: "1" when the reply reports a failure, else "0".
std::string ClassicWebAnswerScript(const WebCallRecord& record, bool failed,
                                   std::string_view answerJson);
// The script that hands the account's identity (a JSON text) to the page.
std::string WebIdentityScript(std::string_view function, std::string_view frameId,
                              std::string_view funcIdText, std::string_view identityJson);

// The text with every occurrence of what (ASCII letters in any case)
// replaced by with.
std::string ReplaceIgnoringCase(const std::string& text, std::string_view what,
                                std::string_view with);

// The answer text of a trade function for a page: one JSON array of the
// head [code, text, row count, "", ""], the field names, the field
// descriptions and one array per row; line breaks become "<br>".
std::string WebAnswerText(const platform::Dictionary& answer, int32_t funcId);

class ParseRecv;

// The answer text of a classic trade reply for a page: one JSON array of
// the status [error number, error text, row count, "", field 1286 of the
// first row], the field names, the columns [function, name, title, type,
// "", widest width, hidden, ""] and one array of texts per row; line breaks
// become "<br>".
std::string ClassicWebAnswerText(const ParseRecv& parser, int32_t funcId);

}  // namespace trade
