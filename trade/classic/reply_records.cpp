#include "reply_records.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace trade {

namespace {

bool Applied(const ParseRecv* reply) { return reply != nullptr && reply->bsucflag; }

int RowCount(const ParseRecv& reply) { return std::max<int>(reply.nrownum, 0); }

int32_t IntField(const ParseRecv& reply, int row, int field) {
    return int32_t(ReplyInteger(reply.FieldView(row, field)));
}

int16_t ShortField(const ParseRecv& reply, int row, int field) {
    return int16_t(ReplyInteger(reply.FieldView(row, field)));
}

// A char-wide flag: the value truncated to eight bits, kept as set or clear.
bool FlagField(const ParseRecv& reply, int row, int field) {
    return int8_t(ReplyInteger(reply.FieldView(row, field))) != 0;
}

// One shareholder account from a row; the Hong Kong rule when asked.
GdmxInfo ShareholderFromRow(const ParseRecv& reply, int row, int32_t broker, bool bHongKongRule) {
    GdmxInfo account;
    account.gddm = reply.getFieldData(row, 123);
    account.gdmc = reply.getFieldData(row, 124);
    account.wttype = IntField(reply, row, 125);
    account.zjzh = reply.getFieldData(row, 121);
    account.xwdm = reply.getFieldData(row, 173);
    account.specTrade = IntField(reply, row, 116);
    account.bxyjygd = int8_t(ReplyInteger(reply.FieldView(row, 281)));
    account.memo = reply.getFieldData(row, 1217);
    if (broker == 32 && account.memo == "信用") account.bxyjygd = 1;
    if (bHongKongRule && account.wttype == 40) account.bhgtgd = true;
    return account;
}

// After the list changed: the main account of each market, then the saved
// input's account kind and code from the first account.
void ChooseMainAccounts(EGetData& data) {
    ClientInfo& client = *data.clientinfos;
    const int32_t loginType = client.logininfos ? client.logininfos->m_loginWtType : 8;
    const std::string raw = client.logininfos ? client.logininfos->m_rawzjzh : std::string();
    client.gdinfos.CalcGdInfo(loginType, raw);
    data.setInputSaveInfo();
}

ClientInfo& Client(EGetData& data) {
    data.InitClientInfo();
    return *data.clientinfos;
}

// The shareholder rows of a list as the client state names them.
class ClientView : public ClientAccountView {
public:
    explicit ClientView(const ClientInfo& client) : m_client(client) {}
    std::string MainGdMark(std::string_view gddm) const override {
        return m_client.gdinfos.GetMainGdStr(gddm);
    }
    std::string WtTypeName(int wttype) const override { return GdmxInfo::GetWtTypeStr(wttype); }
    std::string FundAccount() const override { return m_client.GetZjzh(); }

private:
    const ClientInfo& m_client;
};

// Widens a column to a shown text's width.
void Widen(RecvField& column, std::string_view text) {
    const int width = TextWidth20(text);
    if (width > column.maxwidth) column.maxwidth = width;
}

// The shown text of a visible cell; `converted` tells whether the column
// is one of the converted kinds (which widen their column).
std::string ShownCell(const ParseRecv& reply, int row, const RecvField& column,
                      std::string_view cell, bool& converted) {
    converted = true;
    const int field = column.m_dwFieldId;
    if (field == 132 || column.m_sFieldName == "币种") {
        // Only the three known currencies have a name; any other code is
        // shown as it came.
        if (cell == "0" || cell == "1" || cell == "2") return ParseRecv::GetBzStr(cell[0] - '0');
        return std::string(cell);
    }
    if (field == 239) {
        const int value = reply.FieldView(row, 140).size() == 5 ? int(ReplyInteger(cell)) : 0;
        return value != 0 ? "可改单" : "不可改单";
    }
    if (field == 168) return ReplyInteger(cell) != 0 ? "可撤单" : "不可撤单";
    if (field == 246) {
        Yhxxmx bank;
        bank.nzzhbz = int32_t(ReplyInteger(cell));
        return bank.GetZzhStr();
    }
    converted = false;
    return std::string(cell);
}

// Steps shared by both list readers: the flags, the failure alert, the
// total and the position text. Answers false when no rows are to be read.
bool StartList(ParseRecv* reply, int32_t& rownum, uint8_t& sucflag, std::string& position,
               bool bFallback, const ReplyAlert& alert) {
    rownum = 0;
    sucflag = 0;
    position.clear();
    if (reply == nullptr) return false;
    if (!reply->bsucflag) {
        rownum = -2;
        if (reply->btipflag && alert) {
            alert("信息提示", "错误信息:" + reply->psErrorNum + "," + reply->psErrorData, "确定");
        }
        return false;
    }
    sucflag = 1;
    if (reply->nrownum <= 0) return false;
    rownum = int32_t(ReplyInteger(reply->FieldView(0, 1289)));
    if (bFallback && rownum < 1) rownum = reply->nrownum;
    position = reply->getFieldData(0, 1286);
    return true;
}

st_zjgfinfo* SummaryOf(ClientInfo& client, int32_t q, bool raw) {
    switch (q) {
        case 10:
            return raw ? &client.strawzjgf : &client.stzjgf;
        case 69:
            return raw ? &client.strawzjgfjj : &client.stzjgfjj;
        case 81:
            return raw ? &client.strawzjgflc : &client.stzjgflc;
        default:
            return nullptr;
    }
}

}  // namespace

int64_t ReplyInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturates instead of overflowing on an absurdly long number.
        if (value > (INT64_MAX - 9) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool getKHJYInfo(EGetData& data, const ParseRecv* reply) {
    if (!Applied(reply)) return false;
    const ParseRecv& r = *reply;
    ClientInfo& c = Client(data);
    InputSave& input = data.inputSave;
    c.m_username = r.getFieldData(0, 122);
    c.strlogintsxx1 = r.getFieldData(0, 149);
    if (c.strlogintsxx1.empty()) c.strlogintsxx1 = r.getFieldData(0, 254);
    c.m_zjzh = r.getFieldData(0, 120);
    input.branchId = r.getFieldData(0, 1212);
    c.m_ZavRealBranchID = int16_t(ReplyInteger(input.branchId));
    input.zavbranchid = c.m_ZavRealBranchID;
    input.wtfs = r.getFieldData(0, 110);
    c.m_strZavWtfs = input.wtfs;

    // The Hong Kong trade identity: id, pass, type and order method,
    // separated by commas; a part without its comma leaves its field.
    const std::string identity = r.getFieldData(0, 1227);
    if (size_t first = identity.find(','); first != std::string::npos) {
        c.gg_aaid = identity.substr(0, first);
        const std::string_view rest = std::string_view(identity).substr(first + 1);
        if (size_t second = rest.find(','); second != std::string_view::npos) {
            const std::string_view pass = rest.substr(0, second);
            c.gg_aapass.Assign(reinterpret_cast<const uint8_t*>(pass.data()), pass.size());
            const std::string_view after = rest.substr(second + 1);
            if (size_t third = after.find(','); third != std::string_view::npos) {
                c.gg_aatype = std::string(after.substr(0, third));
                c.gg_wtfs = std::string(after.substr(third + 1));
            }
        }
    }

    c.m_nriskflag = IntField(r, 0, 1290);
    c.m_nKhqx = ShortField(r, 0, 220);
    c.m_strKhqxmc = r.getFieldData(0, 221);
    c.m_strdffzdm = r.getFieldData(0, 299);
    c.m_bgtbs = FlagField(r, 0, 443);
    c.m_bgpflag = true;
    c.m_bKfsjjflag = FlagField(r, 0, 411);
    if (c.m_bKfsjjflag) c.m_blcflag = true;
    c.m_bqhflag = FlagField(r, 0, 500);
    c.m_bxyjyflag = FlagField(r, 0, 281);
    c.m_bggflag = FlagField(r, 0, c.m_nQsbs == 16 ? 116 : 580);
    if (c.m_bggflag) {
        c.m_bhkjymmzt = IntField(r, 0, 1210) == 0;
        c.m_bmzflag = FlagField(r, 0, 281);
        c.bfirstloginflag = FlagField(r, 0, 1232);
    }
    if (c.m_bggflag || c.m_bqhflag) {
        c.m_bKfsjjflag = false;
        c.m_bgpflag = false;
        c.m_bxyjyflag = false;
    }
    c.m_byzgnflag = c.m_bxyjyflag;
    data.m_zsrzrq.m_bxyjyflag = c.m_bxyjyflag;
    c.m_jjzjzh = r.getFieldData(0, 121);
    c.m_bGetMaxBuy = FlagField(r, 0, 214);
    c.m_nZhlb = ShortField(r, 0, 125);

    c.m_nRealZjzhNum = 0;
    c.m_realzjzh.reset();
    if (r.nrownum >= 2) {
        c.m_realzjzh.emplace();
        c.m_realzjzhType.emplace();
        for (int row = 0; row < RowCount(r); ++row) {
            if (r.FieldView(row, 125) != "8") continue;
            c.m_realzjzh->push_back(r.getFieldData(row, 120));
            c.m_realzjzhType->push_back(r.getFieldData(row, 1224));
            if (c.m_realzjzhType->back() == "0") c.m_nrealIndex = int16_t(c.m_realzjzh->size() - 1);
            ++c.m_nRealZjzhNum;
        }
    }
    c.initcache();
    return true;
}

bool getGDCXInfo(EGetData& data, const ParseRecv* reply) {
    if (!Applied(reply)) return false;
    if (reply->nrownum <= 0) return true;
    ClientInfo& client = Client(data);
    client.gdinfos.releasegdmxs();
    client.gdinfos.gddms.clear();
    for (int row = 0; row < RowCount(*reply); ++row)
        client.gdinfos.gddms.push_back(ShareholderFromRow(*reply, row, client.m_nQsbs, true));
    ChooseMainAccounts(data);
    return true;
}

bool getGDCXInfo2(EGetData& data, const ParseRecv* reply) {
    if (!Applied(reply)) return false;
    if (reply->nrownum <= 0) return true;
    ClientInfo& client = Client(data);
    auto& list = client.gdinfos.gddms;
    for (int row = 0; row < RowCount(*reply); ++row) {
        const std::string_view code = reply->FieldView(row, 123);
        const int32_t kind = IntField(*reply, row, 125);
        const bool bListed = std::any_of(list.begin(), list.end(), [&](const GdmxInfo& a) {
            return a.gddm == code && a.wttype == kind;
        });
        if (!bListed) list.push_back(ShareholderFromRow(*reply, row, client.m_nQsbs, true));
    }
    ChooseMainAccounts(data);
    return true;
}

bool getXyPtGDCXInfo(EGetData& data, const ParseRecv* reply, int32_t index) {
    if (!Applied(reply)) return false;
    if (reply->nrownum <= 0) return true;
    if (!data.clientinfos) return false;
    auto& clients = data.clientinfos->xykhhInfos.xykhs;
    // A client that is not in the list has no accounts to fill.
    if (index < 0 || size_t(index) >= clients.size()) return false;
    xyglkhmx& linked = clients[size_t(index)];
    linked.releasexyglkhh();
    for (int row = 0; row < RowCount(*reply); ++row)
        linked.gddms.push_back(ShareholderFromRow(*reply, row, data.clientinfos->m_nQsbs, false));
    return true;
}

bool getxyglzhCXInfo(EGetData& data, const ParseRecv* reply) {
    if (!Applied(reply)) return false;
    if (reply->nrownum <= 0) return true;
    const std::string text = reply->getFieldData(0, 149);
    if (text.empty()) return false;
    std::vector<std::string> numbers;
    if (text.find(',') == std::string::npos) {
        numbers.push_back(text);
    } else {
        size_t start = 0;
        for (size_t comma = text.find(','); comma != std::string::npos;
             comma = text.find(',', start)) {
            numbers.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }
    xyglkhInfo& linked = Client(data).xykhhInfos;
    for (std::string& number : numbers) {
        if (linked.IsExistGlzh(number)) continue;
        xyglkhmx record;
        record.strxykhh = std::move(number);
        linked.xykhs.push_back(std::move(record));
    }
    return true;
}

bool getYHXXInfo(EGetData& data, const ParseRecv* reply) {
    if (!Applied(reply)) return false;
    if (reply->nrownum <= 0) return true;
    ClientInfo& client = Client(data);
    client.yhxxs.releaseyhmxs();
    const int32_t broker = client.m_nQsbs;
    for (int row = 0; row < RowCount(*reply); ++row) {
        const std::string_view mainFlag = reply->FieldView(row, 246);
        const int64_t flag = ReplyInteger(mainFlag);
        if (flag == 98 || flag == 99) continue;
        Yhxxmx bank;
        bank.yh_zjzh = reply->getFieldData(row, 121);
        bank.yhdm = reply->getFieldData(row, 1101);
        bank.yhmc = reply->getFieldData(row, 1102);
        bank.yhzh = reply->getFieldData(row, 1103);
        bank.nbz = IntField(*reply, row, 132);
        if (broker == 104) {
            bank.nzrmmflag = bank.nzcmmflag = bank.nyemmflag = 3;
        } else {
            bank.nzrmmflag = IntField(*reply, row, 1120);
            bank.nzcmmflag = IntField(*reply, row, 1121);
            bank.nyemmflag = IntField(*reply, row, 1123);
            if (broker == 50) {
                bank.nzrmmflag = 2;
                bank.nzcmmflag = 1;
            }
        }
        bank.nzzhbz = mainFlag.empty() ? (row == 0 ? 1 : 0) : int32_t(flag);
        client.yhxxs.yhmxs.push_back(std::move(bank));
    }
    return true;
}

std::string getCXInfo(EGetData& data, ParseRecv* reply, std::vector<RowItems>& list, int32_t q,
                      int32_t& rownum, uint8_t& sucflag, const ReplyAlert& alert) {
    const uint8_t filter = sucflag;
    std::string position;
    if (!StartList(reply, rownum, sucflag, position, true, alert)) return position;
    ParseRecv& r = *reply;
    ClientInfo& client = Client(data);
    ZjgfInfoClass holder;
    st_zjgfinfo* raw = SummaryOf(client, q, true);
    if (raw != nullptr) holder.stzjgf = *raw;
    const ClientView view(client);
    for (int row = 0; row < RowCount(r); ++row) {
        RowItems items;
        if (q == 2 || raw != nullptr) {
            r.m_nqsid = client.m_nQsbs;
            r.getItemData2(items, row, q, &view, raw != nullptr ? &holder : nullptr);
            list.push_back(std::move(items));
            continue;
        }
        const size_t cells = std::min(r.sFieldColstr.size(), r.CellCount(row));
        bool walked = false;
        for (size_t j = 0; j < cells; ++j) {
            RecvField& column = r.sFieldColstr[j];
            if (q == 27 || q == 87) {
                walked = true;
                if (column.m_bvisible) items.emplace_back(std::string(r.Cell(row, j)));
                continue;
            }
            if (!column.m_bvisible) continue;
            walked = true;
            bool converted = false;
            std::string shown = ShownCell(r, row, column, r.Cell(row, j), converted);
            if (converted) Widen(column, shown);
            items.emplace_back(std::move(shown));
        }
        if (q == 27 || q == 87) {
            if (!walked) {
                --rownum;
                continue;
            }
            uint8_t keep = filter;
            r.getItemData1(items, row, q, &keep);
            if (keep == 0) {
                --rownum;
                continue;
            }
            list.push_back(std::move(items));
        } else if (walked) {
            r.getItemData(items, row, q);
            list.push_back(std::move(items));
        }
    }
    if (raw != nullptr) *SummaryOf(client, q, false) = holder.stzjgf;
    return position;
}

std::string getCXInfo(EGetData& data, ParseRecv* reply, ParseRecv* columns,
                      std::vector<RowItems>& list, int32_t q, int32_t& rownum, uint8_t& sucflag,
                      const ReplyAlert& alert) {
    std::string position;
    if (!StartList(reply, rownum, sucflag, position, false, alert)) return position;
    if (q != 10) return position;
    ParseRecv& r = *reply;
    ClientInfo& client = Client(data);
    ZjgfInfoClass holder;
    holder.stzjgf = client.strawzjgf;
    const ClientView view(client);
    for (int row = 0; row < RowCount(r); ++row) {
        RowItems items;
        r.m_nqsid = client.m_nQsbs;
        r.getItemData2(items, row, q, &view, &holder);
        if (columns != nullptr) {
            const size_t n = std::min(columns->sFieldColstr.size(), items.size());
            for (size_t k = 0; k < n; ++k) {
                if (const auto* text = std::get_if<std::string>(&items[k]))
                    Widen(columns->sFieldColstr[k], *text);
            }
        }
        list.push_back(std::move(items));
    }
    client.stzjgf = holder.stzjgf;
    return position;
}

}  // namespace trade
