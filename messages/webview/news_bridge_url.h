// The addresses of the news web view: how a page's address is composed
// before it loads, and how the two bridge forms a page loads to call the
// client ("js-frame:" and "zav-frame:") are taken apart and turned into
// the message dictionaries that open screens.
//
// Everything here is plain text work, so that the dispatch can be checked
// without a web engine; the view (zav_zx_base_web_view.h) does the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_address.h"
#include "value/value.h"

namespace messages {

// ---- Page addresses -----------------------------------------------------------

// The skin colour and the broker id added to a page's address (its quote
// host markers filled in first, their "#" being no fragment): a query that
// already names a colour gets that colour switched; a query without one
// gets "&color=...&qsid=N"; no query "?color=...&qsid=N". The query ends
// at the fragment ("#"), which follows it unchanged.
std::string ComposeNewsPageUrl(const std::string& url, bool blackSkin, uint64_t brokerId);

// "#HQIP#" and "#HQPORT#" replaced by the host of the current quote
// connection (a dictionary with "ip" and "port"), or else by the first
// configured host (a list of such dictionaries); unchanged when neither
// has both texts.
std::string ReplaceQuoteHostMarkers(const std::string& url, const platform::Value& current,
                                    const platform::Value& configured);

// The address as it loads: page type 100 leaves it as it is; any other
// type percent-escapes every byte that may not stand in an address, the
// percent sign included.
std::string EscapeNewsPageUrl(const std::string& url, int32_t pageType);

// Percent-escaping of every byte but ASCII letters, digits and "-_.~"
// (answers a page asked to get escaped).
std::string PercentEscapeAll(std::string_view text);

// Every CR LF, then every LF, replaced by "<br>".
std::string MapLineBreaks(std::string text);

// ---- The two bridge forms --------------------------------------------------------

// A "js-frame:" address: split at ";;" into six parts.
struct ScriptFormCall {
    std::string word;             // the second ':'-piece of decoded part 0
    std::string functionRaw;      // part 3 as it stands (the block id)
    std::string functionDecoded;  // part 3 decoded ("GetLocalFile")
    platform::Array args;         // part 4: decoded, line breaks mapped, a JSON array
    std::string argsText;         // part 4 decoded, without the mapping
    std::string answerFunction;   // part 5 decoded
};
std::optional<ScriptFormCall> ParseScriptForm(std::string_view url);

// A "zav-frame:" address with at least five parts.
struct FrameFormCall {
    std::string word;            // "CallKwL", "WebCall", ...
    std::string formId;          // part 1 as it stands
    std::string funcId;          // part 2 as it stands
    std::string argText;         // part 3 decoded, line breaks mapped
    platform::Dictionary args;   // argText as a JSON object (empty when it is none)
    bool argsParsed = false;     // argText held a JSON object
    std::string answerFunction;  // part 4 decoded
};
std::optional<FrameFormCall> ParseFrameForm(std::string_view url);

bool IsScriptFormUrl(std::string_view url);
bool IsFrameFormUrl(std::string_view url);

// The "WebCall" function ids the view serves; any other loads as an
// address of a scheme the engine does not know.
bool IsServedWebCall(std::string_view funcId);

// ---- Screens the pages ask for ------------------------------------------------------

// What "Get_Ret" asks for.
struct GetRetRequest {
    enum class Kind {
        kNothing,
        kQuoteCore,
        kMessage,
        kSelfSelected,
        kRefused
    } kind = Kind::kNothing;
    platform::Dictionary message;  // kMessage
    std::string refused;           // kRefused: the page path that leads out of the folder
};
// code and setcode: the view's security; webAppFolder: the caches folder's
// home/webApp/app (for "gntype" 2, whose "webpage" must stay inside it).
GetRetRequest ReadGetRet(const ScriptFormCall& call, const std::string& code, int64_t setcode,
                         const std::string& webAppFolder, bool blackSkin);

// The message of a "zavOpenUrl" call, or nothing. pageUrl: the view's page
// address with its host markers replaced (for "Relative"); webAppFolder as
// above (for "Absolute", confined to it); quoteHost: the current quote
// connection ("ip", "port") for a share address without "http".
std::optional<platform::Dictionary> OpenUrlMessage(const platform::Dictionary& args,
                                                   const std::string& pageUrl,
                                                   const std::string& webAppFolder,
                                                   const platform::Value& quoteHost);

// The member of a screen message (by its "MSGTYPE") that carries the
// address the screen shows: "PARAM4" of "NetURLDetail", "PARAM3" of
// "EZavWebGGDetailController", "PARAM0" of "JyURL" (a page path), "PARAM1"
// of "ZavOpenWebViewController", "ZavFindDetailViewController" and
// "ZavOpenUrl"; empty for a screen that shows none.
std::string_view OpenedAddressKey(std::string_view type);

// The address a page's screen message hands to the screen it opens, put
// through the pages' address rule (trade/web/page_address.h): a trade page
// path ("JyURL") must stay inside the web application's folder, the system
// browser's address ("ZavOpenUrl") must be an http or https address of a
// configured host, and every other screen's address ("NetURLDetail",
// "ZavOpenWebViewController", "ZavFindDetailViewController",
// "EZavWebGGDetailController") a file inside the folder or a page of a
// configured host. expand fills in the quote host markers first, as the
// screen's web view will; the message carries the expanded address. An
// empty address (nothing to show) passes. Nothing when the address is
// refused; refused then holds it.
std::optional<platform::Dictionary> ConfineOpenedAddress(
    platform::Dictionary message, const trade::PageAddressRule& rule,
    const std::function<std::string(const std::string&)>& expand, std::string& refused);

// The stock page message of "zavOpenNativeModule" "HQGG".
platform::Dictionary OpenStockMessage(const platform::Dictionary& openParam);

// The page path of "zavOpenJyFunc" "zavJycc" for the main account's host
// type, with the broker's settings for normal and credit accounts.
std::string PositionPagePath(int hostType, const std::string& normalPage,
                             const std::string& creditPage);

// Whether an address may open outside the client (http and https only).
bool IsBrowserAddress(std::string_view url);
// Whether a text is a number to dial: digits, "+" and "-" only.
bool IsDialNumber(std::string_view number);
// Whether a file name a page asks the file service for is a relative
// path that stays where it is put: no empty name, no leading "/", no ".."
// piece and no backslash.
bool IsPlainFileName(std::string_view name);

}  // namespace messages
