// The market service: the quote records on the server's tables, the quote
// subscriptions and their timed pushes.
#include <set>

#include "clock.h"
#include "loopback/exchange_time.h"
#include "loopback/market_service.h"
#include "loopback/push.h"
#include "market_registrations.h"
#include "market_charts.h"
#include "loopback/market_options.h"
#include "market_overview.h"
#include "market_records.h"

namespace loopback {
namespace {

// The option word of the market side's answers: version 2, an answer, field
// keys in the tag line, fields defined as they are written.
constexpr uint32_t kServiceAnswerSpec = 0xB22;

// How often the loop looks at the clock for pushes that are due: the clock
// may be a test's, moved by hand, so the loop cannot sleep until a due time.
constexpr int kPushCheckMs = 20;

ServiceResult RecordResult(std::optional<Bytes> body) {
    ServiceResult r;
    if (!body) {
        r.error = -9;
        r.error_text = "quote record of a wrong length or for an unknown security";
        return r;
    }
    r.fragments.push_back(Fragment{{}, std::move(*body)});
    return r;
}

using RecordFn = std::optional<Bytes> (*)(const MarketModel&, const Bytes&, int64_t);

}  // namespace

std::optional<ixtext::Request> ReadServiceRequest(const Bytes& body) {
    auto req = ixtext::ParseDataset(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!req || req->rows.empty()) return std::nullopt;
    return req;
}

Bytes ServiceAnswer(const std::string& name, int return_no, const std::string& message,
                    const std::vector<std::string>& keys,
                    const std::vector<std::vector<std::string>>& rows) {
    const std::string text = ixtext::WriteAnswer(kServiceAnswerSpec, name, return_no, message,
                                                 ixtext::KeyedColumns(keys), rows);
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

void AddQuoteRecords(InetServer& server, std::shared_ptr<const MarketModel> model) {
    const std::pair<uint16_t, RecordFn> records[] = {
        {4650, &QuoteInfoAnswer},     {4651, &OverviewQuoteAnswer},
        {4659, &NewShareAnswer},      {4658, &NewIssueCalendarAnswer},
        {4661, &OptionMonthAnswer},   {4662, &OptionContractAnswer},
        {4680, &QuoteUpdateAnswer},   {4652, &RankingAnswer},
        {4653, &MinuteAnswer},        {4654, &KLineAnswer},
        {4655, &TickAnswer},          {4611, &F10TitlesAnswer},
        {4612, &F10TextAnswer},       {4618, &InfoTitlesAnswer},
        {4630, &InfoTitlesAnswer},    {4631, &InfoShopFileAnswer},
        {4632, &XmlBlockAnswer},      {4657, &OverviewSectorAnswer},
        {4670, &FiveDayMinuteAnswer},
    };
    const AccessRule market = OpenAccess("market data");
    for (const auto& [number, fn] : records)
        server.AddRedirect(number, market, [model, fn = fn](const RedirectCall& c) {
            const HongKongDelayScope delay(c.hong_kong_real_time ? 0 : kHongKongDelayMillis);
            return RecordResult(fn(*model, c.body, MarketWallMillis()));
        });
    server.AddRaw(10003, market, [model](const RawCall& c) {
        return RecordResult(SymbolSearchAnswer(*model, c.body));
    });
}

struct MarketService::Pushes {
    struct Subscription {
        const Security* security = nullptr;
        int64_t due = 0;  // clock (monotonic) milliseconds
    };

    InetServer* server = nullptr;
    std::shared_ptr<const MarketModel> model;
    int64_t interval = 3000;
    mutable std::mutex mu;
    std::map<uint64_t, Subscription> subscriptions;
    bool timer = false;  // loop thread only
    std::atomic<uint64_t> sent{0};
    std::atomic<uint64_t> checks{0};

    ServiceResult Subscribe(const ServiceCall& call, const std::shared_ptr<Pushes>& self) {
        const auto req = ReadServiceRequest(call.body);
        if (!req) return Reply(call, -1, "subscription of a wrong form");
        const auto market = req->ByKey(0, "SC");
        const auto code = req->ByKey(0, "CODE");
        if (!market || !code) {
            // The cancel form (a column "Unused"), or nothing to subscribe.
            std::lock_guard<std::mutex> lock(mu);
            subscriptions.erase(call.connection);
            return Reply(call, 0, "");
        }
        const Security* s = model->Find(static_cast<uint16_t>(std::atoi(market->c_str())), *code);
        if (s == nullptr) return Reply(call, -1, "no such security");
        {
            std::lock_guard<std::mutex> lock(mu);
            subscriptions[call.connection] =
                Subscription{s, clib::ClockMonotonicMillis() + interval};
        }
        if (!timer) {
            timer = true;
            Arm(self);
        }
        return Reply(call, 0, "");
    }

    static ServiceResult Reply(const ServiceCall& call, int code, const std::string& message) {
        ServiceResult r;
        r.fragments.push_back(Fragment{{}, ServiceAnswer(call.name, code, message, {}, {})});
        return r;
    }

    static void Arm(const std::shared_ptr<Pushes>& self) {
        self->server->server().PostAfter(kPushCheckMs, [self] { self->Check(self); });
    }

    // On the loop thread: pushes what is due, drops the subscriptions of
    // connections that have gone, and looks again while any are left. At
    // most one push a connection per look, however far the clock moved.
    void Check(const std::shared_ptr<Pushes>& self) {
        std::set<uint64_t> live;
        server->server().ForEachConnection([&live](Connection& c) { live.insert(c.id()); });
        const int64_t now = clib::ClockMonotonicMillis();
        std::vector<std::pair<uint64_t, const Security*>> due;
        bool left = false;
        {
            std::lock_guard<std::mutex> lock(mu);
            for (auto it = subscriptions.begin(); it != subscriptions.end();) {
                if (live.count(it->first) == 0) {
                    it = subscriptions.erase(it);
                    continue;
                }
                if (now >= it->second.due) {
                    due.emplace_back(it->first, it->second.security);
                    it->second.due = now + interval;
                }
                ++it;
            }
            left = !subscriptions.empty();
        }
        for (const auto& [connection, security] : due) {
            const HongKongDelayScope delay(
                server->HongKongRealTime(connection) ? 0 : kHongKongDelayMillis);
            PushMessage message;
            message.command = kPushRoute;
            message.type = 111;
            message.payload =
                QuotePayload(QuoteUpdateItem(*security, model->QuoteNow(*security)), {});
            sent.fetch_add(1);  // counted before the client can see it
            server->Push(message, connection);
        }
        timer = left;
        checks.fetch_add(1);
        if (left) Arm(self);
    }
};

MarketService::MarketService(InetServer& server, const MarketConfig& config,
                             const std::string& data_folder)
    : model_(std::make_shared<MarketModel>(config.seed)), pushes_(std::make_shared<Pushes>()) {
    pushes_->server = &server;
    pushes_->model = model_;
    pushes_->interval = config.push_interval_ms > 0 ? config.push_interval_ms : 3000;
    AddQuoteRecords(server, model_);
    AddSelfStockServices(server, data_folder + "/selfstock");
    AddReminderServices(server, data_folder + "/reminders");
    alert_counts_ = AddAlertServices(server, data_folder + "/alerts", model_);
    AddColumnServices(server, data_folder + "/columns");
    AddNewsServices(server, model_);
    AddFavouriteServices(server);
    std::weak_ptr<Pushes> weak = pushes_;
    server.AddService("FastHQ.Subscribe",
                      OpenAccess("market data, pushed to the caller's own connection"),
                      [weak](const ServiceCall& c) {
                          auto self = weak.lock();
                          if (!self) return Pushes::Reply(c, -1, "market service gone");
                          return self->Subscribe(c, self);
                      });
}

MarketService::~MarketService() = default;

size_t MarketService::subscriptions() const {
    std::lock_guard<std::mutex> lock(pushes_->mu);
    return pushes_->subscriptions.size();
}

uint64_t MarketService::pushes() const { return pushes_->sent.load(); }

uint64_t MarketService::push_checks() const { return pushes_->checks.load(); }

uint64_t MarketService::alert_checks() const { return alert_counts_->checks.load(); }

uint64_t MarketService::alert_pushes() const { return alert_counts_->pushes.load(); }

}  // namespace loopback
