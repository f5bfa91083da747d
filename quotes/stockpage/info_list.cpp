#include "info_list.h"

#include <algorithm>
#include <cstdio>

#include "colour_info.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "page_style.h"
#include "position_info.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

constexpr size_t kPathAt = 14;
constexpr double kTimeWidth = 100;
constexpr char kInfoFolder[] = "infoshop/files/";

void PutU16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

void PutU32(platform::Data& d, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
}

ui::Font SizedFont(float size, float bold) { return shell::zavFontOfSize(size, bold != 0); }

}  // namespace

std::string InfoFilePath(const XxdlInfo& item) {
    return kInfoFolder + std::to_string(item.time_ymd / 100) + "/" + item.info_url;
}

platform::Data InfoTextRequest(const std::string& path) {
    platform::Data d(kInfoTextRequestSize, 0);
    PutU16(d, 0, kInfoTextJob);
    PutU32(d, 2, 4);
    PutU32(d, 6, 0);
    PutU32(d, 10, 30000);
    const size_t n = std::min(path.size(), kInfoPathLimit);
    std::copy_n(path.begin(), n, d.begin() + kPathAt);
    return d;
}

std::string InfoTimeText(int32_t ymd, int32_t hms) {
    char text[32];
    std::snprintf(text, sizeof text, "%02i-%02i  %02i:%02i", (ymd % 10000) / 100, ymd % 100,
                  hms / 10000, (hms % 10000) / 100);
    return text;
}

// Hands the list its text answers while it lives; the list tells it to
// forget it when it goes.
class EZavGgXxdlView::Receiver : public platform::Object {
public:
    explicit Receiver(EZavGgXxdlView* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnHQZxinfoRecive(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnHQZxinfoRecive(answer.Dict());
    }

private:
    EZavGgXxdlView* m_owner;
};

EZavGgXxdlView::EZavGgXxdlView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::TableView(frame),
      m_SDKDelegate(locator),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()),
      m_receiver(std::make_shared<Receiver>(this)) {
    const core::ColourInfo* colours = m_ColourInfo.get();
    setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::GGNews_BackColor, ui::Color::White()));
    setDataSource(this);
    setDelegate(this);
    setScrollEnabled(false);
    setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    setSeparatorColor(shell::TableColour(colours, core::ColourProperty::GGNews_DivideColor,
                                         ui::TableView::DefaultSeparatorColor()));
}

EZavGgXxdlView::~EZavGgXxdlView() {
    m_receiver->Forget();
    setDataSource(nullptr);
    setDelegate(nullptr);
}

int EZavGgXxdlView::numberOfRowsInSection(ui::TableView&, int) {
    return m_items ? int(m_items->size()) : 0;
}

double EZavGgXxdlView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return m_PosInfo ? m_PosInfo->GGNews_Height() : ui::TableView::kDefaultRowHeight;
}

ui::TableViewCellPtr EZavGgXxdlView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto cell = std::make_shared<ui::TableViewCell>("ZavGGXxdlCell");
    cell->setBackgroundColor(ui::Color::Clear());
    cell->contentView().setBackgroundColor(ui::Color::Clear());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    if (!m_items || path.row < 0 || size_t(path.row) >= m_items->size() || !m_PosInfo) return cell;
    const XxdlInfo& item = (*m_items)[size_t(path.row)];
    const core::PositionInfo& p = *m_PosInfo;
    const core::ColourInfo* colours = m_ColourInfo.get();
    const double S = shell::MainScreenWidth();

    const double w = int(S - 2 * p.GGNews_Edge());
    const ui::Font font = SizedFont(p.GGNews_Font(), p.GGNews_FontBold());
    auto title = std::make_shared<ui::Label>(ui::Rect{});
    title->setFont(font);
    title->setTextColor(
        shell::TableColour(colours, core::ColourProperty::GGNews_TxtColor, ui::Color::Black()));
    title->setTextAlignment(ui::TextAlignment::kLeft);
    title->setLineBreakMode(ui::LineBreakMode::kWordWrap);
    title->setNumberOfLines(2);
    title->setTag(kTitleTag);
    title->setBackgroundColor(ui::Color::Clear());
    title->setText(item.title);
    const double th =
        int(shell::sizeWithMyFont(item.title, font).width > w ? p.GGNews_FontHeight2()
                                                              : p.GGNews_FontHeight1());
    const double t =
        int((p.GGNews_Height() - th - p.GGNews_Space() - p.GGNews_FontTimeHeight()) / 2);
    title->setFrame({p.GGNews_Edge(), t, w, th});

    auto time = std::make_shared<ui::Label>(ui::Rect{S - p.GGNews_Edge() - kTimeWidth,
                                                     double(int(t + th + p.GGNews_Space())),
                                                     kTimeWidth, p.GGNews_FontTimeHeight()});
    time->setFont(SizedFont(p.GGNews_FontTime(), p.GGNews_FontTimeBold()));
    time->setTextColor(
        shell::TableColour(colours, core::ColourProperty::GGNews_TimeColor, ui::Color::Gray()));
    time->setTextAlignment(ui::TextAlignment::kRight);
    time->setLineBreakMode(ui::LineBreakMode::kWordWrap);
    time->setNumberOfLines(2);
    time->setTag(kTimeTag);
    time->setBackgroundColor(ui::Color::Clear());
    time->setText(InfoTimeText(item.time_ymd, item.time_hms));

    cell->contentView().addSubview(title);
    cell->contentView().addSubview(time);
    return cell;
}

void EZavGgXxdlView::layoutSubviews() {
    const double S = shell::MainScreenWidth();
    if (S != m_rowsWidth) {
        if (m_rowsWidth >= 0) reloadData();
        m_rowsWidth = S;
    }
    ui::TableView::layoutSubviews();
}

void EZavGgXxdlView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (!m_items || path.row < 0 || size_t(path.row) >= m_items->size()) return;
    const std::string file = InfoFilePath((*m_items)[size_t(path.row)]);
    platform::SystemLogf("%s", file.c_str());
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnHQZxinfoRecive, "OnHQZxinfoRecive:Option:"));
    session->CallRedirectJob(kInfoTextJob, 0, 0, InfoTextRequest(file), 0, cb);
}

void EZavGgXxdlView::OnHQZxinfoRecive(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return;
    if (!showZxinfoDetail) return;
    const std::string text = ReadInfoTextAnswer(data.Bytes());
    showZxinfoDetail(shell::DisplayText(Name + " " + Code), shell::DisplayText(text));
}

}  // namespace quotes
