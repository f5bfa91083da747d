// Keeps the classic trade layer's account lists in step with the trade
// core's registry of logged-in accounts.
//
// Each account the registry gains becomes the classic client state's current
// login (its login record written to the broker's cache), joins the saved
// accounts (written too) and the logged-in list of the multi-account
// manager. Each account the registry loses leaves that logged-in list; when
// none is left the classic trade login ends. The other way round, an account
// the multi-account manager logs out is quit in the registry, so its trade
// session really ends.
//
// The classic data object is asked for at every change (the application
// makes it after the trade core starts). Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "archive_cache.h"
#include "logged_in_account.h"

namespace trade {

class EGetData;
class TradeAccountRegistry;

class ClassicAccountLink : public std::enable_shared_from_this<ClassicAccountLink> {
public:
    using DataSource = std::function<std::shared_ptr<EGetData>()>;

    // Listens to the registry (for the rest of its life) and takes in the
    // accounts it already holds.
    static std::shared_ptr<ClassicAccountLink> Install(TradeAccountRegistry& registry,
                                                       DataSource data);

    ClassicAccountLink(TradeAccountRegistry& registry, DataSource data)
        : m_registry(registry), m_data(std::move(data)) {}

    // Compares the registry with the accounts seen so far and brings the
    // classic lists in step.
    void Sync();

    // The classic login record of a registered account.
    LoginInfo RecordOf(const ZavDI50ClientInfo& client) const;

private:
    // Listens to the data object's log-outs; a new object takes every
    // account in again.
    void Attach(const std::shared_ptr<EGetData>& data);
    void TakeLogin(EGetData& data, const ZavDI50ClientInfo& client);
    void DropLogin(EGetData& data, const LoginInfo& record);
    void QuitInRegistry(const LoginInfo& record);

    TradeAccountRegistry& m_registry;
    DataSource m_data;
    std::weak_ptr<EGetData> m_attached;
    // The registry's accounts taken in so far: session id and record.
    std::vector<std::pair<int32_t, LoginInfo>> m_records;
};

}  // namespace trade
