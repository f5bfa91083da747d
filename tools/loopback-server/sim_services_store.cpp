// The service records' lines in the account file (fields separated by
// tabs; names are UTF-8 and hold no tab):
//   service-serial <next serial>
//   service-risk <date> <level>
//   service-cash <date> <time> <type> <kind> <code> <name> <quantity>
//                <price> <amount> <cash> <reference>
//   service-application <number> <date> <time> <kind> <code> <stock code>
//                       <name> <price> <quantity> <first number>
//                       <result date>
#include <sstream>

#include "loopback/sim_services.h"

namespace loopback {

namespace {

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
            << '\t' << e.kind << '\t' << SimTabFree(e.code) << '\t' << SimTabFree(e.name) << '\t'
            << e.quantity << '\t' << e.price << '\t' << e.amount << '\t' << e.cash << '\t'
            << SimTabFree(e.reference) << '\n';
    for (const SimApplication& a : s.applications)
        out << "service-application\t" << SimTabFree(a.number) << '\t' << a.date << '\t' << a.time
            << '\t' << a.kind << '\t' << SimTabFree(a.code) << '\t' << SimTabFree(a.stock_code)
            << '\t' << SimTabFree(a.name) << '\t' << a.price << '\t' << a.quantity << '\t'
            << a.first_number << '\t' << a.result_date << '\n';
    return out.str();
}

bool SimReadServiceLine(const std::vector<std::string>& f, SimServices* s) {
    const std::string& tag = f[0];
    if (tag == "service-serial" && f.size() == 2) return SimStoredNumber(f[1], &s->next_serial);
    if (tag == "service-risk" && f.size() == 3)
        return SimStoredNumber(f[1], &s->risk.date) && SimStoredNumber(f[2], &s->risk.level);
    if (tag == "service-cash" && f.size() == 12) {
        SimCashEntry e;
        int type = 0;
        if (!SimStoredNumber(f[1], &e.date) || !SimStoredNumber(f[2], &e.time) ||
            !SimStoredNumber(f[3], &type) || !KnownCashType(type) ||
            !SimStoredNumber(f[4], &e.kind) || !SimStoredNumber(f[7], &e.quantity) ||
            !SimStoredNumber(f[8], &e.price) || !SimStoredNumber(f[9], &e.amount) ||
            !SimStoredNumber(f[10], &e.cash))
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
        if (!SimStoredNumber(f[2], &a.date) || !SimStoredNumber(f[3], &a.time) ||
            !SimStoredNumber(f[4], &a.kind) || !SimStoredNumber(f[8], &a.price) ||
            !SimStoredNumber(f[9], &a.quantity) || !SimStoredNumber(f[10], &a.first_number) ||
            !SimStoredNumber(f[11], &a.result_date))
            return false;
        s->applications.push_back(a);
        return true;
    }
    return false;
}

}  // namespace loopback
