#include "credit_sell_lists.h"

#include "query_requests.h"
#include "trade_data_object.h"

namespace quotes {

class CreditSellQueries::Receiver : public trade::asyncrecv {
public:
    Receiver(std::weak_ptr<trade::EGetData> data, Filled filled)
        : m_data(std::move(data)), m_filled(std::move(filled)) {}
    void OnGfcx(const platform::Value& answer, const platform::Value&) {
        Process(kHoldingsQuery, answer);
    }
    void OnQueryPtcx(const platform::Value& answer, const platform::Value&) {
        Process(kShortSellQuery, answer);
    }
    bool OnReceiveData(int32_t query, trade::ParseRecv& parser) override {
        if (m_filled) m_filled(query, parser);
        return true;
    }

private:
    void Process(int query, const platform::Value& answer) {
        if (auto data = m_data.lock()) data->ProcessResultDict(query, answer, this);
    }
    std::weak_ptr<trade::EGetData> m_data;
    Filled m_filled;
};

platform::Dictionary CreditSellEntry(const trade::ParseRecv& parser, int row, int query) {
    const bool shortSell = query == kShortSellQuery;
    platform::Dictionary entry{{"ZQCODE", parser.getFieldData(row, 140)},
                               {"ZQNAME", parser.getFieldData(row, 141)},
                               {"KMSL", parser.getFieldData(row, shortSell ? 200 : 201)},
                               {"ZQSETCODE", -1},
                               {"TARGET", 0}};
    if (shortSell) {
        entry.Set("BZJZSL", parser.getFieldData(row, 5650));
        entry.Set("RQLL", parser.getFieldData(row, 5546));
    }
    return entry;
}

CreditSellQueries::CreditSellQueries(std::shared_ptr<trade::EGetData> data, Filled filled)
    : m_data(std::move(data)), m_receiver(std::make_shared<Receiver>(m_data, std::move(filled))) {}

void CreditSellQueries::Send(bool shortSellFirst) {
    if (!m_data) return;
    auto send = [this](int query) {
        const bool shortSell = query == kShortSellQuery;
        trade::PageRequest page;
        page.StartIndex = m_data->GetStartIndex();
        page.ReqLines = page.TotleLine = shortSell ? 2000 : 1000;
        const trade::ReplyTo to{
            m_receiver, shortSell
                            ? platform::Operation2(&Receiver::OnQueryPtcx, "OnQueryPtcx:Option:")
                            : platform::Operation2(&Receiver::OnGfcx, "OnGfcx:Option:")};
        trade::sendTradeQueryData(*m_data, int16_t(query), to, page);
    };
    send(shortSellFirst ? kShortSellQuery : kHoldingsQuery);
    send(shortSellFirst ? kHoldingsQuery : kShortSellQuery);
}

}  // namespace quotes
