#include "index_strip_page.h"

#include <algorithm>

#include "colour_info.h"
#include "custom_setting.h"
#include "page_style.h"
#include "position_info.h"
#include "quote_texts.h"
#include "screen_registry.h"
#include "self_selected_records.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {

class IndexStripPage::Receiver : public platform::Object {
public:
    explicit Receiver(IndexStripPage* owner) : m_owner(owner) {}
    void OnRecive(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnRecive(answer.Dict());
    }
    void Forget() { m_owner = nullptr; }

private:
    IndexStripPage* m_owner;
};

namespace {

// Previous close, latest and decimals.
constexpr uint32_t kStripMask = 0x80000011;
constexpr size_t kStripCells = 3;

}  // namespace

std::vector<platform::Dictionary> IndexListSecurities(const std::string& list) {
    std::vector<platform::Dictionary> out;
    for (const StripSecurity& s : ParseStripSetting(list))
        out.push_back({{"ZQSETCODE", s.setcode}, {"ZQCODE", s.code}, {"TARGET", s.target}});
    return out;
}

IndexCellTexts IndexTexts(const QuoteEntry& entry) {
    const charts::EZavSinHqInfo& s = entry.info;
    IndexCellTexts t;
    t.name = s.gpname.value_or("");
    t.price = PriceText(s.nowP, s.xsflag);
    t.change = ChangeText(s.nowP, s.closeP, s.xsflag);
    t.percent = ChangePercentText(s.nowP, s.closeP);
    t.flag = s.nowP > s.closeP ? 1 : s.nowP < s.closeP ? -1 : 0;
    return t;
}

IndexStripPage::IndexStripPage(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_receiver(std::make_shared<Receiver>(this)) {
    const auto settings = locator.GetCustomSetting();
    m_secus = IndexListSecurities(settings ? settings->zxgzslist : std::string());
    if (m_secus.size() > kStripCells) m_secus.resize(kStripCells);
}

IndexStripPage::~IndexStripPage() { m_receiver->Forget(); }

void IndexStripPage::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(shell::TableColour(
        m_locator.GetColorInfo().get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    const auto sizes = m_locator.GetPosInfo();
    const double W = shell::MainScreenWidth() / kStripCells, H = sizes ? sizes->ZXZS_Height() : 60;
    // The cells centre their three lines on the strip's height; when the
    // lines are taller than that, the strip moves down by the overhang.
    const double lines = sizes ? sizes->ZXZS_FontNameHeight() + sizes->ZXZS_FontPriceHeight() +
                                     sizes->ZXZS_FontUpDownHeight() + sizes->ZXZS_Space1() +
                                     sizes->ZXZS_Space2()
                               : H;
    const double y = std::max(0.0, (lines - H) / 2);
    for (size_t i = 0; i < kStripCells; ++i) {
        auto cell = ui::MakeView<CustomMarketLabel>(ui::Rect(W * double(i), y, W, H), m_locator,
                                                    i + 1 < kStripCells);
        view()->addSubview(cell);
        m_cells.push_back(cell);
    }
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr || m_secus.empty()) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive:Option:"));
    session->CallRedirectJob(kCombinedQuoteJob, 0, 0,
                             CombinedQuoteRequest(kStripMask, m_secus, false), 0, cb);
}

void IndexStripPage::OnRecive(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData()) return;
    for (const QuoteEntry& e : ReadCombinedAnswer(data.Bytes(), m_secus.size()).entries) {
        for (size_t i = 0; i < m_secus.size() && i < m_cells.size(); ++i) {
            if (m_secus[i]["ZQCODE"].StringValue() != e.info.gpcode.value_or("") ||
                m_secus[i]["ZQSETCODE"].IntValue() != e.info.setcode)
                continue;
            CustomMarketLabel& cell = *m_cells[i];
            cell.gpCode = e.info.gpcode;
            cell.setCode = uint64_t(e.info.setcode);
            cell.target = uint64_t(m_secus[i]["TARGET"].IntValue());
            const IndexCellTexts t = IndexTexts(e);
            cell.setLabelName(t.name, t.price, t.change, t.percent, t.flag);
        }
    }
}

void RegisterIndexStripPage(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kIndexStripKey, [&locator](const shell::ScreenRequest& request) {
        auto page = std::make_shared<IndexStripPage>(locator);
        page->setTitle(request.params["title"].StringValue());
        return page;
    });
}

}  // namespace quotes
