// The registrations of the market service, each adding its functions to the
// INET server (before it starts).
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loopback/inet.h"
#include "loopback/ix_text_codec.h"
#include "loopback/market_model.h"

namespace loopback {

// "ZXG:QueryVer", "ZXG:DownSelfStock" and "ZXG:UpSelfStock": each account's
// self-selected lists in a folder of its own under `folder`.
void AddSelfStockServices(InetServer& server, const std::string& folder);
// True for a name that may name a file or folder: 1 to 64 characters of
// [A-Za-z0-9_.-] that are not all dots.
bool SafeName(const std::string& name);
// A data file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadDataFile(const std::string& path);
// Writes beside the file and moves the copy over it, so that a reader sees
// the old or the new bytes, never a part.
bool WriteDataFile(const std::string& path, const std::string& data);
// "CMS:GetStockSubscribes" and "CMS:StockSubscribe": each account's price
// reminder subscriptions in a file of its own under `folder`.
void AddReminderServices(InetServer& server, const std::string& folder);
// "PDataSvc.5100", "PDataSvc.5102" and "PDataSvc.5106": each user's price
// alerts (thresholds per security) in a file of its own under `folder`,
// the securities named and watched in `model`: a threshold crossed pushes
// one message notice to the user's connection.
struct AlertWatchCounts {
    std::atomic<uint64_t> checks{0};  // looks at the quotes
    std::atomic<uint64_t> pushes{0};  // alert pushes sent
};
std::shared_ptr<const AlertWatchCounts> AddAlertServices(
    InetServer& server, const std::string& folder,
    std::shared_ptr<const MarketModel> model = nullptr);
// "CMS:GetColumns2", "CMS:GetSubColumns2" and "CMS:Subscribe2": the news
// columns and each account's column subscriptions under `folder`.
void AddColumnServices(InetServer& server, const std::string& folder);
// "ZXG.CLOUD_COLLECT_QUERY", "_ADD", "_DELETE" and "_ISEXIST": each
// one-account user's favourites, kept in memory; "SHARE:shareinsert": a
// link for shared content.
void AddFavouriteServices(InetServer& server);
// "ZX:NewsList" and "ZX:NewsArticle": the news columns of the news pages
// and the news of the self-selected stocks; "ZX:NoticeList": the
// announcements of the self-selected stocks, from `model`.
void AddNewsServices(InetServer& server, std::shared_ptr<const MarketModel> model);

// The quote records, the ranking, the information records, the new shares
// and the symbol search (redirects 4611-4680; raw 10003).
void AddQuoteRecords(InetServer& server, std::shared_ptr<const MarketModel> model);

// The request dataset of a market-side named service, sent as a request or
// in the answer form; nothing when the body is no dataset or holds no row.
std::optional<ixtext::Request> ReadServiceRequest(const Bytes& body);
// The answer dataset of a market-side named service: option word 0xB22 (the
// client's request word made an answer: keys in the tag line), a column a
// key numbered from 1, the rows, and the text ended by a NUL.
Bytes ServiceAnswer(const std::string& name, int return_no, const std::string& message,
                    const std::vector<std::string>& keys,
                    const std::vector<std::vector<std::string>>& rows);

}  // namespace loopback
