// The trade service: the login and password functions against accounts.txt,
// the controls, the simulated accounts kept in the data folder, and the
// market the accounts trade in.
#include "loopback/trade_sim.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loopback/exchange_time.h"
#include "loopback/hex_text.h"
#include "loopback/sim_services.h"
#include "text_convert.h"
#include "trade_sim_replies.h"
#include "trade_sim_services.h"

namespace loopback {

namespace {

int64_t ModelMilli(float price) { return std::llround(static_cast<double>(price) * 1000.0); }

uint16_t ModelMarket(int kind) {
    return kind == kSimHongKong   ? kMarketHongKong
           : kind == kSimShenzhen ? kMarketShenzhen
                                  : kMarketShanghai;
}

int SimKind(uint16_t market) {
    return market == kMarketHongKong   ? kSimHongKong
           : market == kMarketShenzhen ? kSimShenzhen
                                       : kSimShanghai;
}

// The file of a login: its name in hexadecimal, so that no login can name
// a path.
std::string LoginFileName(const std::string& login) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : login) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

// Writes the file whole or not at all: a temporary file beside it, synced,
// then renamed over it.
bool WriteAtomically(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp-" + RandomHexText(8);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A value as the client wrote it: "&", "=", "%", CR and LF travel as %XX;
// a "%" not followed by two hex digits stays as it is.
std::string PercentDecoded(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const int hi = HexDigit(value[i + 1]);
            const int lo = HexDigit(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

}  // namespace

std::vector<std::string> TradeFields(const std::string& text, const std::string& key) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t amp = std::min(text.find('&', at), text.size());
        if (text.compare(at, key.size() + 1, key + "=") == 0 && at + key.size() + 1 <= amp)
            out.push_back(PercentDecoded(
                std::string_view(text).substr(at + key.size() + 1, amp - at - key.size() - 1)));
        at = amp + 1;
    }
    return out;
}

std::string TradeField(const std::string& text, const std::string& key) {
    const std::vector<std::string> all = TradeFields(text, key);
    return all.empty() ? std::string() : all.front();
}

struct TradeSim::Impl {
    TradeSimConfig config;
    const MarketModel& model;
    std::mutex mu;
    Accounts accounts;
    std::map<std::string, SimAccount> open;    // by login
    std::map<std::string, std::string> saved;  // the text last written, by login
    std::map<uint32_t, TradeControl> controls;
    std::string risk_rating = "0";

    // Read by Market() without the lock.
    std::atomic<bool> always_open;

    Impl(TradeSimConfig c, const MarketModel& m)
        : config(std::move(c)), model(m), always_open(config.always_open) {}

    std::string Folder() const { return config.data_folder + "/trade"; }
    std::string PathOf(const std::string& login) const {
        return Folder() + "/" + LoginFileName(login) + ".txt";
    }

    const Security* Find(const std::string& code, int kind) const {
        const Security* s = nullptr;
        if (kind >= 0) {
            s = model.Find(ModelMarket(kind), code);
        } else {
            for (int k : {kSimShanghai, kSimShenzhen, kSimHongKong})
                if ((s = model.Find(ModelMarket(k), code)) != nullptr) break;
        }
        return s == nullptr || s->index ? nullptr : s;
    }

    static SimQuote ToSim(const Security& s, const Quote& q) {
        SimQuote out;
        out.kind = SimKind(s.market);
        out.code = s.code;
        out.name = s.name;
        out.decimals = s.decimals;
        out.last = ModelMilli(q.now);
        out.close = ModelMilli(q.close);
        out.limit_up = ModelMilli(q.limit_up);
        out.limit_down = ModelMilli(q.limit_down);
        for (int i = 0; i < 5; ++i) {
            out.bid[i] = ModelMilli(q.levels[i].buy_price);
            out.ask[i] = ModelMilli(q.levels[i].sell_price);
            out.bid_volume[i] = q.levels[i].buy_volume;
            out.ask_volume[i] = q.levels[i].sell_volume;
        }
        // The model's prices move every 30 trading seconds.
        out.tick = static_cast<uint64_t>(q.date) * 100000ULL + q.item / 30;
        return out;
    }

    std::optional<SimQuote> QuoteOf(const std::string& code, int kind) const {
        const Security* s = Find(code, kind);
        if (s == nullptr) return std::nullopt;
        SimQuote out = ToSim(*s, model.QuoteNow(*s));
        out.open = always_open.load() || SimMarketOpen(out.kind, SimNowTime());
        return out;
    }

    // Today's ticks of a security after the given one and before the
    // current one (at most a trading day's worth), each at its time.
    std::vector<SimQuote> TicksOf(const std::string& code, int kind, uint64_t after) const {
        std::vector<SimQuote> out;
        const Security* s = Find(code, kind);
        if (s == nullptr) return out;
        const SimQuote now = ToSim(*s, model.QuoteNow(*s));
        const uint64_t day = now.tick / 100000ULL * 100000ULL;
        const int64_t midnight_ms = ExchangeWallMillis(static_cast<uint32_t>(day / 100000ULL), 0);
        for (uint64_t t = std::max(after + 1, day); t < now.tick && out.size() < 1000; ++t) {
            const uint32_t second =
                MarketModel::ClockSeconds(*s, static_cast<uint32_t>(t - day) * 30);
            SimQuote q = ToSim(*s, model.QuoteAt(*s, midnight_ms + int64_t{second} * 1000));
            q.tick = t;
            q.time = second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60;
            q.open = true;  // the market traded then
            out.push_back(q);
        }
        return out;
    }

    // The account of a login: from memory, from its file, or opened anew
    // with a few holdings of the market.
    SimAccount& AccountOf(const std::string& login) {
        auto it = open.find(login);
        if (it != open.end()) return it->second;
        std::ifstream in(PathOf(login), std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            std::optional<SimAccount> a = SimAccount::Parse(text.str());
            if (a && a->login() == login) {
                saved[login] = text.str();
                return open.emplace(login, std::move(*a)).first->second;
            }
            std::fprintf(stderr,
                         "loopback-server: %s is not an account file; a new account "
                         "replaces it\n",
                         PathOf(login).c_str());
        }
        return open.emplace(login, SimAccount::Open(login, OpeningHoldings())).first->second;
    }

    std::vector<SimHolding> OpeningHoldings() const {
        std::vector<SimHolding> out;
        const struct {
            uint16_t market;
            int64_t quantity;
            size_t count;
        } kPlan[] = {{kMarketShanghai, 1000, 2}, {kMarketShenzhen, 2000, 1}};
        for (const auto& plan : kPlan) {
            size_t taken = 0;
            for (const Security& s : model.securities()) {
                if (taken == plan.count) break;
                if (s.index || s.market != plan.market) continue;
                SimHolding h;
                h.kind = SimKind(s.market);
                h.code = s.code;
                h.name = s.name;
                h.quantity = plan.quantity;
                h.cost = ModelMilli(model.QuoteNow(s).close) * plan.quantity;
                out.push_back(h);
                ++taken;
            }
        }
        return out;
    }

    void Save(const std::string& login) {
        const std::string text = open.at(login).Serialize();
        if (saved[login] == text) return;
        std::error_code ec;
        std::filesystem::create_directories(Folder(), ec);
        if (WriteAtomically(PathOf(login), text)) {
            saved[login] = text;
        } else {
            std::fprintf(stderr, "loopback-server: the account file %s cannot be written\n",
                         PathOf(login).c_str());
        }
    }

    TradeResult Login(const std::string& text, SimAccount& account) {
        TradeTable t;
        t.columns = {
            {120, "客户号"},           {121, "资金账号"},          {122, "客户姓名"},
            {149, "提示信息"},         {1212, "营业部代码", true}, {110, "委托方式", true},
            {125, "账号类别", true},   {1290, "风险标志", true},   {281, "信用标志", true},
            {580, "港股通标志", true}, {500, "期货标志", true},    {1224, "账户类型", true}};
        const std::string branch = TradeField(text, "BranchID");
        const std::string type = TradeField(text, "F125");
        const auto row = [&](const std::string& number, const std::string& kind) {
            t.rows.push_back({number, account.fund_account(), "模拟客户", "欢迎使用模拟交易",
                              branch.empty() ? "1" : branch, "7", kind, "0", "0", "0", "0", "0"});
        };
        // The login road's IX form comes without the classic header's
        // device field (MAC) and reads one row per account kind: the
        // customer number (kind 9), then the fund account (kind 8). The
        // classic login reads the one row of the customer with its fund
        // account.
        if (TradeFields(text, "MAC").empty()) {
            row(account.customer(), "9");
            row(account.fund_account(), "8");
        } else {
            row(account.customer(), type.empty() ? "0" : type);
        }
        return TradeTableResult(t);
    }

    // 106 changes the trade password (F134 old, F136 new), 108 the fund
    // password (F135 old, F137 new). The trade password's text carries F134
    // twice when it opens with the common fields: the stored one, then the
    // old one.
    TradeResult Password(uint32_t function, const std::string& text, const std::string& login,
                         SimAccount& account) {
        TradeTable t;
        t.columns = {{149, "返回信息"}};
        const std::vector<std::string> trade = TradeFields(text, "F134");
        const std::string trade_new = TradeField(text, "F136");
        const std::string fund_old = TradeField(text, "F135");
        const std::string fund_new = TradeField(text, "F137");
        if (function == 106 && !trade_new.empty()) {
            if (trade.empty()) return TradeRefusal(sim_refusal::WrongPassword());
            const std::string& old = trade.back();
            if (!accounts.Check(login, old)) return TradeRefusal(sim_refusal::WrongPassword());
            if (!fund_new.empty() && !account.CheckFundPassword(fund_old))
                return TradeRefusal(sim_refusal::WrongPassword());
            accounts.Add(login, trade_new);
            if (!fund_new.empty()) account.SetFundPassword(fund_new);
        } else {
            if (fund_new.empty() || !account.CheckFundPassword(fund_old))
                return TradeRefusal(sim_refusal::WrongPassword());
            account.SetFundPassword(fund_new);
        }
        t.rows.push_back({"密码修改成功"});
        return TradeTableResult(t);
    }

    SimMarket MarketNow() {
        return [this](const std::string& code, int kind) { return QuoteOf(code, kind); };
    }

    // A login's account with the fills the market brought since its last call.
    SimAccount& Brought(const std::string& login, const SimMarket& market) {
        SimAccount& account = AccountOf(login);
        account.Update(market, [this](const std::string& code, int kind, uint64_t after) {
            return TicksOf(code, kind, after);
        });
        return account;
    }

    // What the services beside trading need of the market now.
    TradeServiceContext ServiceContext() const {
        TradeServiceContext c;
        c.issues = model.NewSharesAt(MarketWallMillis());
        const uint32_t now = SimNowTime();
        c.market_open = always_open.load() ||
                        (SimMarketOpen(kSimShanghai, now) && SimMarketOpen(kSimShenzhen, now));
        c.risk_rating = risk_rating;
        return c;
    }

    TradeResult Handle(uint32_t function, const std::string& text) {
        const std::string login = TradeField(text, "F120");
        const std::string password = TradeField(text, "F134");
        if (login.empty()) return TradeRefusal(sim_refusal::WrongPassword());
        // Every call carries the trade password: each is a login's check.
        const Accounts::Verdict verdict = accounts.Verify(login, password);
        if (verdict.held_ms != 0)
            return TradeRefusal({kLoginHeldCode, LoginHeldText(verdict.held_ms)});
        if (!verdict.right) return TradeRefusal(sim_refusal::WrongPassword());
        const SimMarket market = MarketNow();
        // The cash journal sees what the call changed: the fills the market
        // brought and a bank transfer.
        const SimCashMark mark = SimMarkCash(AccountOf(login), market);
        SimAccount& account = Brought(login, market);
        const int64_t before = account.Funds(market).balance;
        TradeResult result;
        if (function == 100) {
            result = Login(text, account);
        } else if (function == 106 || function == 108) {
            result = Password(function, text, login, account);
        } else {
            const TradeRequest request{
                function, text, account, market,
                [this, &login](const std::string& pw) { return accounts.Check(login, pw); }};
            const std::vector<uint32_t> services = TradeServiceFunctions();
            const bool service =
                std::find(services.begin(), services.end(), function) != services.end();
            if (!(service && TradeServiceReply(request, ServiceContext(), &result)) &&
                !TradeAccountReply(request, &result))
                result = TradeRefusal({-1, "功能号" + std::to_string(function) + "不支持"});
        }
        const int64_t transfer =
            function == 900 && result.ok ? account.Funds(market).balance - before : 0;
        SimJournalSince(account, market, mark, transfer);
        Save(login);
        return result;
    }
};

TradeSim::TradeSim(TradeSimConfig config, const MarketModel& market)
    : impl_(std::make_unique<Impl>(std::move(config), market)) {}

TradeSim::~TradeSim() = default;

void TradeSim::SetLoginThrottle(std::shared_ptr<LoginThrottle> throttle) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->accounts.SetThrottle(std::move(throttle));
}

bool TradeSim::Load(std::string* error) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->accounts.Load(impl_->config.data_folder, "loopback", "loopback", error);
}

void TradeSim::Register(Http5xServer& http) {
    // The account's own functions, then the login, risk and password ones
    // answered here.
    std::vector<uint32_t> functions = TradeAccountFunctions();
    const std::vector<uint32_t> services = TradeServiceFunctions();
    functions.insert(functions.end(), services.begin(), services.end());
    functions.insert(functions.end(), {100, 106, 108});
    // Every call, the login's included, names its login and trade password,
    // which Handle checks before it touches that login's account.
    const AccessRule own_account = UserAccess(
        "the handler: the call's own login and trade password (F120, F134) on every call; a "
        "counterpart account (F298) must be that login's");
    for (uint32_t f : functions)
        http.AddTrade(f, own_account,
                      [this, f](const TradeCall& call) { return Call(f, call.text); });
}

void TradeSim::SetControl(uint32_t function, const TradeControl& control) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->controls[function] = control;
}

void TradeSim::ClearControls() {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->controls.clear();
}

void TradeSim::SetAlwaysOpen(bool always_open) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->always_open.store(always_open);
}

void TradeSim::SetRiskRating(const std::string& rating) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->risk_rating = rating;
}

SimMarket TradeSim::Market() const {
    return [this](const std::string& code, int kind) { return impl_->QuoteOf(code, kind); };
}

void TradeSim::WithAccount(const std::string& login,
                           const std::function<void(SimAccount&, const SimMarket&)>& work) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    const SimMarket market = impl_->MarketNow();
    const SimCashMark mark = SimMarkCash(impl_->AccountOf(login), market);
    SimAccount& account = impl_->Brought(login, market);
    work(account, market);
    SimJournalSince(account, market, mark, 0);
    impl_->Save(login);
}

TradeResult TradeSim::Call(uint32_t function, const std::string& gbk) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    TradeControl control;
    auto it = impl_->controls.find(function);
    if (it == impl_->controls.end()) it = impl_->controls.find(0);
    if (it != impl_->controls.end()) control = it->second;
    TradeResult result;
    if (control.error_code != 0) {
        result = TradeRefusal({control.error_code, control.error_text});
    } else if (!control.drop && !control.close) {
        result = impl_->Handle(function, ConvertText(gbk, "UTF-8", "GB18030"));
    }
    result.text = ConvertText(result.text, "GB18030", "UTF-8");
    result.delay_ms = control.delay_ms;
    if (control.drop) result.then = TradeResult::Then::kDrop;
    if (control.close) result.then = TradeResult::Then::kClose;
    return result;
}

}  // namespace loopback
