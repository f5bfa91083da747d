// The service records' lines in the account file (fields separated by
// tabs; names are UTF-8 and hold no tab):
//   service-serial <next serial>
//   service-risk <date> <level>
//   service-cash <date> <time> <type> <kind> <code> <name> <quantity>
//                <price> <amount> <cash> <reference>
//   service-application <number> <date> <time> <kind> <code> <stock code>
//                       <name> <price> <quantity> <first number>
//                       <result date>
#include <cstdlib>
#include <sstream>

#include "loopback/sim_services.h"

namespace loopback {

namespace {

bool ServiceNumber(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == nullptr || *end != 0) return false;
    *out = v;
    return true;
}

template <typename T>
bool ServiceNumber(const std::string& text, T* out) {
    int64_t v = 0;
    if (!ServiceNumber(text, &v)) return false;
    *out = static_cast<T>(v);
    return true;
}

std::string ServiceText(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

bool KnownCashType(int type) {
    return (type >= static_cast<int>(SimCashType::kBuy) &&
            type <= static_cast<int>(SimCashType::kBankOut)) ||
           type == static_cast<int>(SimCashType::kOther);
}

}  // namespace

std::string SimServiceLines(const SimServices& s) {
    std::ostringstream out;
    out << "service-serial\t" << s.next_serial << '\n';
    if (s.risk.date != 0) out << "service-risk\t" << s.risk.date << '\t' << s.risk.level << '\n';
    for (const SimCashEntry& e : s.cash)
        out << "service-cash\t" << e.date << '\t' << e.time << '\t' << static_cast<int>(e.type)
            << '\t' << e.kind << '\t' << ServiceText(e.code) << '\t' << ServiceText(e.name) << '\t'
            << e.quantity << '\t' << e.price << '\t' << e.amount << '\t' << e.cash << '\t'
            << ServiceText(e.reference) << '\n';
    for (const SimApplication& a : s.applications)
        out << "service-application\t" << ServiceText(a.number) << '\t' << a.date << '\t' << a.time
            << '\t' << a.kind << '\t' << ServiceText(a.code) << '\t' << ServiceText(a.stock_code)
            << '\t' << ServiceText(a.name) << '\t' << a.price << '\t' << a.quantity << '\t'
            << a.first_number << '\t' << a.result_date << '\n';
    return out.str();
}

bool SimReadServiceLine(const std::vector<std::string>& f, SimServices* s) {
    const std::string& tag = f[0];
    if (tag == "service-serial" && f.size() == 2) return ServiceNumber(f[1], &s->next_serial);
    if (tag == "service-risk" && f.size() == 3)
        return ServiceNumber(f[1], &s->risk.date) && ServiceNumber(f[2], &s->risk.level);
    if (tag == "service-cash" && f.size() == 12) {
        SimCashEntry e;
        int type = 0;
        if (!ServiceNumber(f[1], &e.date) || !ServiceNumber(f[2], &e.time) ||
            !ServiceNumber(f[3], &type) || !KnownCashType(type) || !ServiceNumber(f[4], &e.kind) ||
            !ServiceNumber(f[7], &e.quantity) || !ServiceNumber(f[8], &e.price) ||
            !ServiceNumber(f[9], &e.amount) || !ServiceNumber(f[10], &e.cash))
            return false;
        e.type = static_cast<SimCashType>(type);
        e.code = f[5];
        e.name = f[6];
        e.reference = f[11];
        s->cash.push_back(e);
        return true;
    }
    if (tag == "service-application" && f.size() == 12) {
        SimApplication a;
        a.number = f[1];
        a.code = f[5];
        a.stock_code = f[6];
        a.name = f[7];
        if (!ServiceNumber(f[2], &a.date) || !ServiceNumber(f[3], &a.time) ||
            !ServiceNumber(f[4], &a.kind) || !ServiceNumber(f[8], &a.price) ||
            !ServiceNumber(f[9], &a.quantity) || !ServiceNumber(f[10], &a.first_number) ||
            !ServiceNumber(f[11], &a.result_date))
            return false;
        s->applications.push_back(a);
        return true;
    }
    return false;
}

}  // namespace loopback
