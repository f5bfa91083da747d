#include "new_share_tip_tile.h"

#include <cstring>

#include "ranking_records.h"
#include "session_mgr_protocol.h"
#include "size_set.h"
#include "tile_style.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

class ZavXGTipView::Receiver : public platform::Object {
public:
    explicit Receiver(ZavXGTipView* owner) : m_owner(owner) {}
    void OnReciveXGCount(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnReciveXGCount(answer.Dict());
    }
    void Forget() { m_owner = nullptr; }

private:
    ZavXGTipView* m_owner;
};

namespace {

constexpr size_t kCountRequestSize = 48;
constexpr char kGroup[] = "SCXGRL";

double XgSize(const char* attr) { return core::ZavSizeSet::sharedInstance().GetSize(kGroup, attr); }

}  // namespace

platform::Data NewShareCountRequest(bool hongKong) {
    platform::Data d(kCountRequestSize, 0);
    d[0] = uint8_t(kCombinedQuoteJob & 0xff);
    d[1] = uint8_t(kCombinedQuoteJob >> 8);
    d[2] = uint8_t(kNewShareCountBit & 0xff);
    d[3] = uint8_t(kNewShareCountBit >> 8 & 0xff);
    d[4] = uint8_t(kNewShareCountBit >> 16 & 0xff);
    d[5] = uint8_t(kNewShareCountBit >> 24 & 0xff);
    d[22] = 1;
    d[24] = hongKong ? 0 : 1;
    const char* code = hongKong ? "399001" : "999999";
    std::memcpy(d.data() + 26, code, std::strlen(code));
    return d;
}

std::string NewShareCountText(int32_t v) {
    const int32_t rest = v % 1000000;
    const int32_t units = v % 1000;
    const int32_t subscriptions = v / 1000000;
    const int32_t listings = rest / 1000;
    std::string text = "今日";
    if (rest >= 1000) text += " 新股" + std::to_string(listings);
    if (v > 999999) text += " 申购" + std::to_string(subscriptions);
    if (units >= 1) text += " 中签" + std::to_string(units);
    if (text == "今日") text = "今日无新股发行或上市";
    return text;
}

ZavXGTipView::ZavXGTipView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame)
    : ui::View(frame), m_locator(locator), m_receiver(std::make_shared<Receiver>(this)) {
    const double W = frame.width();
    const double U = GetUnitHeight();
    const double edge = XgSize("Edge"), icon = XgSize("IconX"), space = XgSize("Space");
    const ui::Font font =
        shell::zavFontOfSize(core::ZavSizeSet::sharedInstance().GetFont(kGroup, "Font"), false);
    m_button = ui::MakeView<ui::Button>(ui::Rect(0, 0, W, frame.height()));
    m_button->setBackgroundColor(ui::Color::Clear());
    m_button->addTarget([this](ui::Button&) { OnButtonClick(); }, ui::kControlEventTouchUpInside);
    addSubview(m_button);
    m_label1 = ui::MakeView<ui::Label>(ui::Rect(edge, 0, 100, U));
    m_label1->setTextAlignment(ui::TextAlignment::kLeft);
    m_label1->setFont(font);
    m_label1->setBackgroundColor(ui::Color::Clear());
    m_label1->setText("新股日历");
    m_label1->setUserInteractionEnabled(false);
    addSubview(m_label1);
    m_arrow = ui::MakeView<ui::ImageView>(locator.GetZavSkinImg2("ZavCore", "xgrl_arrow"));
    m_arrow->setFrame(ui::Rect(W - edge - icon, (U - icon) * 0.5, icon, icon));
    m_arrow->setUserInteractionEnabled(false);
    addSubview(m_arrow);
    m_label2 = ui::MakeView<ui::Label>(ui::Rect(W - edge - icon - space - 180, 0, 180, U));
    m_label2->setTextAlignment(ui::TextAlignment::kRight);
    m_label2->setFont(font);
    m_label2->setBackgroundColor(ui::Color::Clear());
    m_label2->setUserInteractionEnabled(false);
    addSubview(m_label2);
    m_divider = ui::MakeView<ui::View>(ui::Rect(0, 0, W, 0.5));
    m_divider->setTag(kDividerTag);
    m_divider->setUserInteractionEnabled(false);
    addSubview(m_divider);
    changeScheme();
}

ZavXGTipView::~ZavXGTipView() { m_receiver->Forget(); }

void ZavXGTipView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    m_button->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
    m_divider->setFrame(ui::Rect(0, 0, frame.width(), 0.5));
}

void ZavXGTipView::changeScheme() {
    setBackgroundColor(ColourSetColour(kGroup, "BackColor"));
    m_label1->setTextColor(ColourSetColour(kGroup, "TxtColor"));
    m_label2->setTextColor(ColourSetColour(kGroup, "NoteTxtColor"));
    m_divider->setBackgroundColor(ColourSetColour(kGroup, "DivideColor"));
}

bool ZavXGTipView::callfunc(const platform::Dictionary& message) {
    if (message["MSGTYPE"].StringValue() != "REFHQ") return false;
    FetchXGCount();
    return true;
}

double ZavXGTipView::GetUnitHeight() const { return XgSize("Height"); }

void ZavXGTipView::OnButtonClick() {
    if (!m_delegate) return;
    m_delegate->OnPushVC(
        platform::Dictionary{{"MSGTYPE", m_zoneID == "hs_sj_xgrl" ? "PTXGRL" : "GGXGRL"}});
}

void ZavXGTipView::FetchXGCount() {
    // One count request at a time: a refresh while one is unanswered sends
    // nothing, for 30 s as the other tiles wait: a lost answer must not
    // stop the count for good.
    if (m_gate.Busy()) return;
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (!session) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnReciveXGCount, "OnReciveXGCount:Option:"));
    m_gate.Sent();
    if (session->CallRedirectJob(kCombinedQuoteJob, 0, 0, NewShareCountRequest(ggshow), 0, cb) <= 0)
        m_gate.Done();
}

void ZavXGTipView::OnReciveXGCount(const platform::Dictionary& answer) {
    m_gate.Done();
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return;
    if (const std::optional<int32_t> count = ReadNewShareCount(data.Bytes()))
        m_label2->setText(NewShareCountText(*count));
}

}  // namespace quotes
