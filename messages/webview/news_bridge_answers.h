// What the news web view hands back to a page, and the two fixed-layout
// quote requests a page can ask for (a file of the server's file service,
// job 4631, and an information block of a security, job 4632).
//
// Answers reach a page as a call of the function it named. The function
// must be a plain script name (identifiers joined by dots) and every value
// goes in as a JSON string literal, escaped so that no text from a server
// or a page can end the literal or the script it stands in; a call whose
// function is not a plain name is never made (the builders answer "").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "value/value.h"

namespace messages {

// function("form", "func", "code", "data")
std::string FourValueScript(std::string_view function, std::string_view formId,
                            std::string_view funcId, int64_t code, std::string_view data);
// function("file", "", "", "text")
std::string FileScript(std::string_view function, std::string_view fileName, std::string_view text);
// function("", "", "", "text")
std::string BlockScript(std::string_view function, std::string_view text);
// function("list")
std::string ListScript(std::string_view function, std::string_view list);

// The code and data of a named-service answer for the page: the "ERR_INFO"
// when "ERR_CODE" is not 0; else "KEY_DATA" with line breaks as "<br>",
// percent-escaped when the form id holds "_UrlEncode".
struct PageAnswer {
    int64_t code = 0;
    std::string data;
};
PageAnswer NamedServiceAnswer(const platform::Dictionary& answer, std::string_view formId);

// The file request (114 bytes): job 4631, the flag, position 0, 30000
// bytes wanted and the name, cut to 99 bytes.
platform::Data FileRequestRecord(std::string_view fileName, uint32_t flag);
// The information block request (49 bytes): job 4632, the market's low 16
// bits, the code (at most 22 bytes), type and style 0 and the block id (at
// most 20 bytes).
platform::Data BlockRequestRecord(int64_t setcode, std::string_view code, std::string_view blockId);

// The text of a file answer, line breaks (and their escaped forms)
// removed; "" for a length of 0; nothing when the answer is empty, short
// or its length runs past its end.
std::optional<std::string> ReadFileAnswer(const platform::Data& answer);
// The text of an information block answer; nothing when it is shorter
// than 27 bytes, its length is 0 or runs past its end.
std::optional<std::string> ReadBlockAnswer(const platform::Data& answer);

// The self-selected list for a page: its first 50 entries as
// [{"stockcode":..,"setcode":..},...].
std::string SelfSelectedListText(const platform::Array& entries);

// One logged-in trade account as a page sees it.
struct PageTradeAccount {
    std::string customer;                   // "KHH", when not empty
    std::string name;                       // "Name", when not empty
    std::vector<std::string> fundAccounts;  // "ZJZH": the main one first
    int hostType = 0;
    int64_t sessionId = 0;
};
std::string TradeAccountListText(const std::vector<PageTradeAccount>& accounts);

// {"latitude":"%.8f","longitude":"%.8f"}
std::string LocationText(double latitude, double longitude);

}  // namespace messages
