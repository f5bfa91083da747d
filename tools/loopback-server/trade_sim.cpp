// The trade service: the login and password functions against accounts.txt,
// the controls, the simulated accounts kept in the data folder, and the
// market the accounts trade in.
#include "loopback/trade_sim.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loopback/hex_text.h"
#include "text_convert.h"
#include "trade_sim_replies.h"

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

}  // namespace

std::vector<std::string> TradeFields(const std::string& text, const std::string& key) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t amp = std::min(text.find('&', at), text.size());
        if (text.compare(at, key.size() + 1, key + "=") == 0 && at + key.size() + 1 <= amp)
            out.push_back(text.substr(at + key.size() + 1, amp - at - key.size() - 1));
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

    std::optional<SimQuote> QuoteOf(const std::string& code, int kind) const {
        const Security* s = nullptr;
        if (kind >= 0) {
            s = model.Find(ModelMarket(kind), code);
        } else {
            for (int k : {kSimShanghai, kSimShenzhen, kSimHongKong})
                if ((s = model.Find(ModelMarket(k), code)) != nullptr) break;
        }
        if (s == nullptr || s->index) return std::nullopt;
        const Quote q = model.QuoteNow(*s);
        SimQuote out;
        out.kind = SimKind(s->market);
        out.code = s->code;
        out.name = s->name;
        out.decimals = s->decimals;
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
        out.open = always_open.load() || SimMarketOpen(out.kind, SimNowTime());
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
        t.rows.push_back({account.customer(), account.fund_account(), "模拟客户",
                          "欢迎使用模拟交易", branch.empty() ? "1" : branch, "7",
                          type.empty() ? "0" : type, "0", "0", "0", "0", "0"});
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

    TradeResult Risk(const SimAccount& account) {
        TradeTable t;
        t.columns = {{120, "客户号"}, {1223, "风险测评状态"}, {149, "返回信息"}};
        t.rows.push_back({account.customer(), risk_rating,
                          risk_rating == "3" ? "风险测评已过期,请重新测评" : "风险测评有效"});
        return TradeTableResult(t);
    }

    TradeResult Handle(uint32_t function, const std::string& text) {
        const std::string login = TradeField(text, "F120");
        const std::string password = TradeField(text, "F134");
        if (login.empty() || !accounts.Check(login, password))
            return TradeRefusal(sim_refusal::WrongPassword());
        SimAccount& account = AccountOf(login);
        const SimMarket market = [this](const std::string& code, int kind) {
            return QuoteOf(code, kind);
        };
        account.Update(market);
        TradeResult result;
        if (function == 100) {
            result = Login(text, account);
        } else if (function == 140) {
            result = Risk(account);
        } else if (function == 106 || function == 108) {
            result = Password(function, text, login, account);
        } else {
            const TradeRequest request{function, text, account, market};
            if (!TradeAccountReply(request, &result))
                result = TradeRefusal({-1, "功能号" + std::to_string(function) + "不支持"});
        }
        Save(login);
        return result;
    }
};

TradeSim::TradeSim(TradeSimConfig config, const MarketModel& market)
    : impl_(std::make_unique<Impl>(std::move(config), market)) {}

TradeSim::~TradeSim() = default;

bool TradeSim::Load(std::string* error) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->accounts.Load(impl_->config.data_folder, "loopback", "loopback", error);
}

void TradeSim::Register(Http5xServer& http) {
    static const uint32_t kFunctions[] = {
        100,  102,  104,  106,  108,  110,  140,  200,  202,  506,  508,  900,  904, 922,  1114,
        1116, 1122, 1124, 1156, 502,  504,  510,  514,  516,  522,  524,  570,  574, 600,  602,
        606,  610,  620,  624,  626,  628,  630,  632,  636,  638,  640,  642,  644, 3202, 3204,
        3210, 3218, 3220, 3240, 3242, 3244, 3256, 3258, 3260, 3274, 3276, 3278, 3286};
    for (uint32_t f : kFunctions)
        http.AddTrade(f, [this, f](const TradeCall& call) { return Call(f, call.text); });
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
