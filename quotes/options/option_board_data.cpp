// The option board's data side: the request sequence and its answers.
#include <clock.h>

#include <cstdio>
#include <ctime>

#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "object/object.h"
#include "option_board.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"

namespace quotes {

// The board's call-back record with the session bridge: it holds the board
// plainly and is told to forget it when the board goes, so a late answer
// is dropped.
class ZavQqView::Receiver : public platform::Object {
public:
    explicit Receiver(ZavQqView* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnReceiveQqMonth(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnReceiveQqMonth(a.Dict());
    }
    void OnReceiveQqhy(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnReceiveQqhy(a.Dict());
    }
    void OnReciveQqHq(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnReciveQqHq(a.Dict());
    }

private:
    ZavQqView* m_owner;
};

ZavQqView::ZavQqView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator,
                     const std::string& code, int32_t setcode, int32_t date,
                     PriceSource priceSource)
    : ui::View(frame),
      m_zqdm(code),
      m_nsetcode(setcode),
      m_ndate(date),
      m_SDKDelegate(locator),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()),
      m_receiver(std::make_shared<Receiver>(this)),
      m_priceSource(std::move(priceSource)) {
    BuildView(frame);
    m_hyarr.reserve(20);
    m_brefbdzqflag = false;
    GetQqHy();
}

ZavQqView::~ZavQqView() { m_receiver->Forget(); }

bool ZavQqView::Send(uint16_t job, const platform::Data& record,
                     void (Receiver::*answer)(const platform::Value&, const platform::Value&),
                     const char* name) {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr || m_SDKDelegate.IsBackGround()) return false;
    platform::Dictionary param{{"QQVIEW", "ZavQqView"}, {"INDEX", std::to_string(m_nlockindex)}};
    auto cb = std::make_shared<SessionCallParam>(m_receiver, platform::Operation2(answer, name),
                                                 platform::Value(std::move(param)));
    session->CallRedirectJob(job, 1, 0, record, 0, cb);
    return true;
}

void ZavQqView::GetQqHy() {
    if (m_zqdm.empty()) return;
    if (!m_bresetmonthflag && m_brefflag) return;
    m_brefflag = true;
    if (m_ndate < 0) {
        if (!Send(kOptionMonthJob, OptionMonthRequest(m_nsetcode, m_zqdm),
                  &Receiver::OnReceiveQqMonth, "OnReceiveQqMonth1:Option:"))
            m_brefflag = false;
        return;
    }
    if (m_ndate == 0) {
        m_brefflag = false;
        return;
    }
    if (m_bresetmonthflag) {
        m_bresetmonthflag = false;
        m_nhynum = -1;
        m_hyarr.clear();
    }
    if (m_hyarr.empty() && m_nhynum < 0) {
        if (!Send(kOptionContractJob, OptionContractRequest(m_nsetcode, m_zqdm, m_ndate),
                  &Receiver::OnReceiveQqhy, "OnReceiveQqhy:Option:"))
            m_brefflag = false;
        return;
    }
    if (m_hyarr.empty()) {
        m_brefflag = false;
        return;
    }
    if (!m_brefbdzqflag && m_priceSource) {
        char request[128];
        std::snprintf(request, sizeof request, R"({"StkInfo":[[%i,"%s"]],"ColID":[6,2]})",
                      m_nsetcode, m_zqdm.c_str());
        m_brefflag = false;
        m_priceSource(request, *this);
        return;
    }
    m_brefbdzqflag = false;
    if (!Send(kOptionQuoteJob, OptionQuoteRequest(m_hyarr), &Receiver::OnReciveQqHq,
              "OnReciveQqHq:Option:"))
        m_brefflag = false;
}

void ZavQqView::SetQqInfo(const std::string& code, int32_t setcode, int32_t date) {
    m_zqdm = code;
    m_nsetcode = setcode;
    m_ndate = date;
    m_bresetmonthflag = true;
    GetQqHy();
}

void ZavQqView::ResetMonth(int32_t month) {
    if (month == m_ndate) return;
    m_ndate = month;
    m_bresetmonthflag = true;
    GetQqHy();
}

void ZavQqView::RefreshStop() {
    if (vcdelegate) vcdelegate(platform::Dictionary{{"MSGTYPE", "RefreshStop"}});
}

bool ZavQqView::Usable(const platform::Dictionary& answer) const {
    if (answer.Empty() || answer["ERR_CODE"].IntValue() != 0) return false;
    const platform::Value& data = answer["KEY_DATA"];
    return data.IsData() && !data.Bytes().empty();
}

void ZavQqView::OnReceiveQqMonth(const platform::Dictionary& answer) {
    RefreshStop();
    if (!Usable(answer)) {
        m_brefflag = false;
        return;
    }
    const OptionMonths months = ReadOptionMonths(answer["KEY_DATA"].Bytes());
    if (months.count <= 0) {
        m_ndate = 0;
        m_brefflag = false;
        return;
    }
    m_ndate = months.months.front();
    m_brefflag = false;
    GetQqHy();
    platform::Array list;
    for (int32_t m : months.months) list.push_back(std::to_string(m));
    if (vcdelegate)
        vcdelegate(platform::Dictionary{{"MSGTYPE", "Qqhy_month"},
                                        {"PARAM0", std::move(list)},
                                        {"ZQDM", m_zqdm},
                                        {"ZQSETCODE", std::to_string(m_nsetcode)}});
}

void ZavQqView::OnReceiveQqhy(const platform::Dictionary& answer) {
    RefreshStop();
    if (!Usable(answer) || m_SDKDelegate.IsBackGround()) {
        m_brefflag = false;
        return;
    }
    OptionContracts contracts = ReadOptionContracts(answer["KEY_DATA"].Bytes());
    m_nhynum = contracts.count;
    if (contracts.count <= 0) {
        m_hyarr.clear();
        ResetFrame();
        m_lefttable->reloadData();
        m_midtable->reloadData();
        m_righttable->reloadData();
        m_brefflag = false;
        return;
    }
    for (OptionRow& row : contracts.rows) {
        if (m_bresetmonthflag) break;
        bool known = false;
        for (const OptionRow& r : m_hyarr) known = known || r.SameContracts(row);
        if (!known) m_hyarr.push_back(std::move(row));
    }
    m_midtable->reloadData();
    m_brefflag = false;
    if (m_nhynum >= 1) GetQqHy();
    ResetFrame();
}

bool ZavQqView::OnHQMmpRecive2(const platform::Dictionary* answer) {
    if (answer == nullptr) {
        m_brefbdzqflag = true;
        return false;
    }
    const std::string text = (*answer)["retstr"].StringValue();
    const auto decoded = core::DecodePercentEscapes(text);
    const auto json = platform::ReadJson(decoded ? *decoded : text);
    const platform::Value* stk =
        json && json->IsDictionary() ? json->Dict().Find("StkInfo") : nullptr;
    const bool usable = stk && stk->IsArray() && !stk->Elements().empty() &&
                        stk->Elements()[0].IsArray() && stk->Elements()[0].Elements().size() > 4;
    if (!usable) {
        m_brefbdzqflag = true;
        return false;
    }
    const auto& first = stk->Elements()[0].Elements();
    float price = float(first[3].DoubleValue());
    if (price < 0.000001f) price = float(first[4].DoubleValue());
    m_fbdzqprice = price;
    m_brefbdzqflag = true;
    GetQqHy();
    return true;
}

void ZavQqView::OnReciveQqHq(const platform::Dictionary& answer) {
    RefreshStop();
    if (!Usable(answer) || m_SDKDelegate.IsBackGround() || answer["KEY_DATA"].Bytes().size() < 26) {
        m_brefflag = false;
        return;
    }
    tm local{};
    clib::ClockLocalTime(&local);
    char time[16];
    std::strftime(time, sizeof time, "%I:%M:%S", &local);
    m_curtime = time;
    for (OptionQuote& q : ReadOptionQuotes(answer["KEY_DATA"].Bytes())) {
        if (m_bresetmonthflag) break;
        for (OptionRow& r : m_hyarr) {
            if (platform::TextIntegerValue(r.market_left) == q.market && r.code_left == q.code) {
                r.hq_left = q.hq;
                r.name_left = q.name;
                break;
            }
            if (platform::TextIntegerValue(r.market_right) == q.market && r.code_right == q.code) {
                r.hq_right = q.hq;
                r.name_right = q.name;
                break;
            }
        }
    }
    if (!m_bresetmonthflag) {
        m_lefttable->reloadData();
        m_righttable->reloadData();
    }
    m_brefflag = false;
}

}  // namespace quotes
