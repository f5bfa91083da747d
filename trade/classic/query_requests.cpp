#include "query_requests.h"

#include "password_protection.h"

namespace trade {

namespace {

constexpr uint32_t kLoginFunction = 100;

struct MarginQuery {
    int32_t index;
    int32_t function;
    bool dates;
};

// The margin query indexes the paged query sends, with their function and
// whether they carry the date range. 8150 has a function but goes only
// through the counterpart query.
constexpr MarginQuery kMarginQueries[] = {
    {8120, 502, false},  {8121, 504, false},  {8122, 624, false},  {8124, 628, false},
    {8128, 636, true},   {8129, 638, true},   {8144, 600, false},  {8145, 602, false},
    {8146, 606, false},  {8147, 610, false},  {8148, 3204, false}, {8149, 1114, false},
    {8150, 3242, false}, {8151, 508, false},  {8152, 510, false},  {8153, 522, true},
    {8154, 514, true},   {8155, 570, false},  {8156, 574, false},  {8158, 626, true},
    {8159, 3258, false}, {8160, 3256, false}, {8161, 3218, false}, {8180, 524, true},
    {8181, 516, true},   {8182, 620, false},  {8183, 3210, false}, {8184, 640, false},
    {8185, 642, false},  {8186, 3274, false}, {8187, 3276, false}, {8188, 3286, true},
    {8189, 3278, false}, {8190, 3220, false}, {8191, 3260, false}, {8192, 630, false},
    {8193, 632, false},  {8194, 3202, false},
};

const MarginQuery* FindMarginQuery(int32_t index) {
    for (const MarginQuery& query : kMarginQueries)
        if (query.index == index) return &query;
    return nullptr;
}

void AppendPage(RequestWriter& writer, const PageRequest& page) {
    writer.F(1286, page.positionstr).F(1287, page.StartIndex).F(1288, page.ReqLines);
    writer.F(1289, page.TotleLine);
}

// Before a login's fields: the branch and account type kept for a relogin.
void PrepareLogin(EGetData& data) {
    data.inputSave.GenReloginBranchId();
    data.inputSave.nreloginaccoutType = data.inputSave.accoutType;
}

void AppendAuthentication(EGetData& data, RequestWriter& writer) {
    if (data.inputSave.authtype < 1) return;
    writer.F(1210, data.inputSave.authtype).F(1211, GetauthpassString(data.inputSave).view());
}

}  // namespace

int32_t getRZRQCXTag(int32_t index) {
    const MarginQuery* query = FindMarginQuery(index);
    return query != nullptr ? query->function : 0;
}

bool checkRZRQLSTag(int32_t index) {
    const MarginQuery* query = FindMarginQuery(index);
    return query != nullptr && query->dates;
}

int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to,
                           const PageRequest& page) {
    const int32_t broker = data.BrokerNumber();
    RequestWriter writer = data.TradeHeader();
    uint32_t funcID = 0;
    switch (index) {
        case 6:
            writer.F(110, data.inputSave.wtfs);
            AppendPage(writer, page);
            funcID = 1114;
            break;
        case 7:
        case 12:
            writer.Lit("F1207=0&F110=0&");
            AppendPage(writer, page);
            funcID = index == 7 ? 506 : 508;
            break;
        case 37:
        case 38:
            writer.F(110, data.inputSave.wtfs).F(126, data.saveDate.nStartDate);
            writer.F(127, data.saveDate.nEndDate);
            AppendPage(writer, page);
            funcID = index == 37 ? 1156 : 1116;
            break;
        case 123:
            writer.Lit("F110=0&").F(113, page.TotleLine);
            funcID = 140;
            break;
        default: {
            const int32_t function = getRZRQCXTag(index);
            if (function == 0 || index == 8150) return 0;
            if (index == 8148 && broker != 50) return 0;
            funcID = uint32_t(function);
            const int32_t type = data.inputSave.nbdzqtype;
            if (index == 8122) {
                if (broker == 50 && type == 0) funcID = 644;
                if ((type == 69 || type == 70) && broker == 16) funcID = 600;
            }
            writer.Lit("F110=0&F1207=0&");
            if (index == 8122) writer.F(130, type);
            if (index == 8148) writer.F(130, 75);
            if (checkRZRQLSTag(index))
                writer.F(126, data.saveDate.nStartDate).F(127, data.saveDate.nEndDate);
            AppendPage(writer, page);
        }
    }
    return data.SendBuilt(funcID, writer, to);
}

int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to,
                           const PageRequest& page, std::string_view khh) {
    const int32_t broker = data.BrokerNumber();
    RequestWriter writer = data.TradeHeader();
    uint32_t funcID = 0;
    if (index == 8173) {
        funcID = broker == 111 ? 3202 : 3240;
        const std::string branch = data.clientinfos ? data.clientinfos->m_strdffzdm : "";
        writer.Lit("F110=0&F1207=0&").F(298, khh).F(299, branch);
        writer.F(158, GetDfjymmString(data.inputSave).view());
        writer.F(1286, page.positionstr).F(166, page.TotleLine).Lit("F130=74&");
    } else if (index == 8150) {
        if (broker == 2) {
            funcID = 3202;
            writer.Lit("F110=0&F1207=0&").F(166, page.TotleLine).Lit("F130=74&");
        } else {
            funcID = page.TotleLine != 0 ? 3244 : 3242;
            writer.Lit("F110=0&F1207=0&").F(298, page.TotleLine == 0 ? khh : "");
        }
        writer.F(1286, page.positionstr);
    } else {
        return 0;
    }
    writer.F(1287, page.StartIndex).F(1288, page.ReqLines).F(1289, 0);
    return data.SendBuilt(funcID, writer, to);
}

int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to,
                           std::string_view zqdm) {
    if (index != 129) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.Last(140, zqdm);
    return data.SendBuilt(1158, writer, to);
}

int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to, std::string_view khh,
                           const SecretBuffer& khmm) {
    RequestWriter writer = data.TradeHeader();
    if (index == 137) {
        const std::string branch = data.clientinfos ? data.clientinfos->m_strdffzdm : "";
        writer.Lit("F110=0&F113=1&").F(299, branch).F(298, khh).F(158, khmm.view());
    } else if (index == 124) {
        writer.Lit("F110=0&F113=1&").F(298, khh);
    } else {
        return 0;
    }
    return data.SendBuilt(1122, writer, to);
}

int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to) {
    if (index < 1 || index > 3) return 0;
    if (index == 1) PrepareLogin(data);
    RequestWriter writer = data.LoginTypeHeader();
    if (index == 1) {
        writer.F(123, data.inputSave.accout).F(1206, 20);
        AppendAuthentication(data, writer);
        return data.SendBuilt(kLoginFunction, writer, to, true);
    }
    if (index == 2) {
        writer.Lit("F110=0&F361=1&");
        return data.SendBuilt(1122, writer, to);
    }
    writer.Lit("F132=-1&F1108=-1&F110=0&");
    return data.SendBuilt(922, writer, to);
}

int64_t sendTradeQueryDataXy(EGetData& data, bool xyflag, const ReplyTo& to) {
    PrepareLogin(data);
    RequestWriter writer = data.LoginTypeHeader();
    writer.F(123, data.inputSave.accout).F(1206, 20);
    AppendAuthentication(data, writer);
    return data.SendBuilt(kLoginFunction, writer, to, true, xyflag ? 4 : 3);
}

int64_t sendLoginData(EGetData& data, bool xyflag, const ReplyTo& to, int32_t wtfs) {
    PrepareLogin(data);
    RequestWriter writer = data.LoginTypeHeader();
    writer.F(1206, wtfs);
    AppendAuthentication(data, writer);
    return data.SendBuilt(kLoginFunction, writer, to, true, xyflag ? 4 : 3);
}

int64_t sendGdQueryData(EGetData& data, int16_t index, const ReplyTo& to, bool ggtflag) {
    if (index != 2 && index != 214) return 0;
    RequestWriter writer = data.LoginTypeHeader();
    writer.Lit(ggtflag ? "F110=0&F361=1&" : "F110=0&");
    return data.SendBuilt(1122, writer, to);
}

}  // namespace trade
