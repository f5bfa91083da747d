// The simulated account's text form in the data folder: one record a line,
// fields separated by tabs (names are UTF-8 and hold no tab):
//   sim-account 1
//   login <login> <fund account> <date> <cash> <bank> <sold today>
//         <next order> <next fill>
//   fund-password <salt> <digest>
//   shareholder <kind> <code>
//   holding <kind> <code> <name> <quantity> <bought today> <cost>
//   order <number> <date> <time> <kind> <code> <name> <side> <price>
//         <quantity> <filled> <filled amount> <cancelled> <state>
//         <last tick> [<credit type> [<price type>]]
//   fill <number> <order> <date> <time> <kind> <code> <name> <side>
//        <price> <quantity>
// and the credit account's lines (sim_margin.cpp) and the service records'
// lines (sim_services_store.cpp).
#include <cstdlib>
#include <sstream>

#include "loopback/sim_account.h"
#include "loopback/sim_margin.h"
#include "loopback/sim_services.h"

namespace loopback {

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    return out;
}

template <typename T>
bool StoredNumber(const std::string& text, T* out) {
    return SimStoredNumber(text, out);
}

std::string TabFree(const std::string& text) { return SimTabFree(text); }

}  // namespace

bool SimStoredNumber(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == nullptr || *end != 0) return false;
    *out = v;
    return true;
}

std::string SimTabFree(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

std::string SimAccount::Serialize() const {
    std::ostringstream out;
    out << "sim-account\t1\n";
    out << "login\t" << TabFree(login_) << '\t' << fund_account_ << '\t' << date_ << '\t' << cash_
        << '\t' << bank_ << '\t' << sold_today_ << '\t' << next_order_ << '\t' << next_fill_
        << '\n';
    if (!fund_digest_.empty())
        out << "fund-password\t" << fund_salt_ << '\t' << fund_digest_ << '\n';
    for (const SimShareholder& s : shareholders_)
        out << "shareholder\t" << s.kind << '\t' << s.code << '\n';
    for (const SimHolding& h : holdings_)
        out << "holding\t" << h.kind << '\t' << h.code << '\t' << TabFree(h.name) << '\t'
            << h.quantity << '\t' << h.bought_today << '\t' << h.cost << '\n';
    for (const SimOrder& o : orders_)
        out << "order\t" << o.number << '\t' << o.date << '\t' << o.time << '\t' << o.kind << '\t'
            << o.code << '\t' << TabFree(o.name) << '\t' << static_cast<int>(o.side) << '\t'
            << o.price << '\t' << o.quantity << '\t' << o.filled << '\t' << o.filled_amount << '\t'
            << o.cancelled << '\t' << static_cast<int>(o.state) << '\t'
            << (o.checked ? o.last_tick : 0) << '\t' << o.credit << '\t' << o.price_type << '\n';
    for (const SimFill& f : fills_)
        out << "fill\t" << f.number << '\t' << f.order << '\t' << f.date << '\t' << f.time << '\t'
            << f.kind << '\t' << f.code << '\t' << TabFree(f.name) << '\t'
            << static_cast<int>(f.side) << '\t' << f.price << '\t' << f.quantity << '\n';
    out << SimCreditLines(credit_);
    out << SimServiceLines(services_);
    return out.str();
}

std::optional<SimAccount> SimAccount::Parse(const std::string& text) {
    SimAccount a;
    std::istringstream in(text);
    std::string line;
    bool head = false, login = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> f = SplitTabs(line);
        const std::string& tag = f[0];
        int side = 0, state = 0;
        if (tag == "sim-account") {
            head = f.size() == 2 && f[1] == "1";
            if (!head) return std::nullopt;
        } else if (tag == "login" && f.size() == 9) {
            a.login_ = f[1];
            a.fund_account_ = f[2];
            if (!StoredNumber(f[3], &a.date_) || !StoredNumber(f[4], &a.cash_) ||
                !StoredNumber(f[5], &a.bank_) || !StoredNumber(f[6], &a.sold_today_) ||
                !StoredNumber(f[7], &a.next_order_) || !StoredNumber(f[8], &a.next_fill_))
                return std::nullopt;
            login = true;
        } else if (tag == "fund-password" && f.size() == 3) {
            a.fund_salt_ = f[1];
            a.fund_digest_ = f[2];
        } else if (tag == "shareholder" && f.size() == 3) {
            SimShareholder s;
            if (!StoredNumber(f[1], &s.kind)) return std::nullopt;
            s.code = f[2];
            a.shareholders_.push_back(s);
        } else if (tag == "holding" && f.size() == 7) {
            SimHolding h;
            if (!StoredNumber(f[1], &h.kind) || !StoredNumber(f[4], &h.quantity) ||
                !StoredNumber(f[5], &h.bought_today) || !StoredNumber(f[6], &h.cost))
                return std::nullopt;
            h.code = f[2];
            h.name = f[3];
            a.holdings_.push_back(h);
        } else if (tag == "order" && f.size() >= 15 && f.size() <= 17) {
            SimOrder o;
            o.number = f[1];
            o.code = f[5];
            o.name = f[6];
            if (!StoredNumber(f[2], &o.date) || !StoredNumber(f[3], &o.time) ||
                !StoredNumber(f[4], &o.kind) || !StoredNumber(f[7], &side) ||
                !StoredNumber(f[8], &o.price) || !StoredNumber(f[9], &o.quantity) ||
                !StoredNumber(f[10], &o.filled) || !StoredNumber(f[11], &o.filled_amount) ||
                !StoredNumber(f[12], &o.cancelled) || !StoredNumber(f[13], &state) || side < 0 ||
                side > 1 || state < 0 || state > static_cast<int>(SimOrderState::kPartCancelled))
                return std::nullopt;
            o.side = static_cast<SimSide>(side);
            o.state = static_cast<SimOrderState>(state);
            if (!StoredNumber(f[14], &o.last_tick)) return std::nullopt;
            o.checked = o.last_tick != 0;
            // Files from before credit orders end with the tick, those from
            // before price types with the credit type.
            if (f.size() >= 16 && !StoredNumber(f[15], &o.credit)) return std::nullopt;
            if (f.size() == 17 && !StoredNumber(f[16], &o.price_type)) return std::nullopt;
            a.orders_.push_back(o);
        } else if (tag == "fill" && f.size() == 11) {
            SimFill x;
            x.number = f[1];
            x.order = f[2];
            x.code = f[6];
            x.name = f[7];
            if (!StoredNumber(f[3], &x.date) || !StoredNumber(f[4], &x.time) ||
                !StoredNumber(f[5], &x.kind) || !StoredNumber(f[8], &side) ||
                !StoredNumber(f[9], &x.price) || !StoredNumber(f[10], &x.quantity) || side < 0 ||
                side > 1)
                return std::nullopt;
            x.side = static_cast<SimSide>(side);
            a.fills_.push_back(x);
        } else if (tag.rfind("credit", 0) == 0) {
            if (!SimReadCreditLine(f, &a.credit_)) return std::nullopt;
        } else if (tag.rfind("service-", 0) == 0) {
            if (!SimReadServiceLine(f, &a.services_)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!head || !login) return std::nullopt;
    return a;
}

}  // namespace loopback
