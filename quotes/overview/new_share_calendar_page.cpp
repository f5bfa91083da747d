#include "new_share_calendar_page.h"

#include <cstdio>

#include "colour_info.h"
#include "position_info.h"
#include "session_mgr_protocol.h"
#include "size_set.h"
#include "tile_style.h"
#include "ui/gesture.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/style.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

class EZavNewStockViewController::Receiver : public platform::Object {
public:
    explicit Receiver(EZavNewStockViewController* owner) : m_owner(owner) {}
    void OnReciveData(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnReciveData(answer.Dict());
    }
    void Forget() { m_owner = nullptr; }

private:
    EZavNewStockViewController* m_owner;
};

namespace {

constexpr char kTitleCellId[] = "ZavNewStockOfTodayTableViewCellTitileTableViewCell";
constexpr char kEmptyCellId[] = "ZavNewStockOfTodayTableViewCellNormal";
constexpr char kRecordCellId[] = "ZavNewStockOfTodayTableViewCell";
// Tags of a record row's five labels and a title row's four.
constexpr int kRecordTag = 909;
constexpr int kTitleTag = 901;

std::string Tr(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The value, or "--" when it is 0 or less.
std::string OrDashes(double value, int decimals) {
    return value > 0 ? Fixed(value, decimals) : std::string("--");
}

std::string DateOrDashes(const std::string& date) { return date.empty() ? "--" : date; }

std::string Range(double low, double high) { return Fixed(low, 1) + "~" + Fixed(high, 1); }

ui::Font SizedFont(const core::PositionInfo* p, core::SizeKey size, core::SizeKey bold,
                   double fallback) {
    if (!p) return shell::zavFontOfSize(fallback, false);
    return shell::zavFontOfSize(p->Get(size), p->Get(bold) != 0);
}

// A record row: name above code in the first column, three right-aligned
// values.
class CalendarRecordCell : public ui::TableViewCell {
public:
    CalendarRecordCell(const core::PositionInfo* p, double width)
        : ui::TableViewCell(kRecordCellId) {
        const double H = p ? p->ZXXGRL_Height() : 50, hN = p ? p->ZXXGRL_FontHeightName() : 18,
                     hC = p ? p->ZXXGRL_FontHeightCode() : 14, S = p ? p->ZXXGRL_Space() : 2,
                     E = p ? p->ZXXGRL_Edge() : 10;
        const double top = (H - hN - hC - S) * 0.5, C = (width - 2 * E) * 0.25;
        const ui::Rect frames[5] = {ui::Rect(E, top, C, hN), ui::Rect(E, top + hN + S, C, hC),
                                    ui::Rect(C + E, 0, C, H), ui::Rect(2 * C + E, 0, C, H),
                                    ui::Rect(3 * C + E, 0, C, H)};
        for (int i = 0; i < 5; ++i) {
            auto label = ui::MakeView<ui::Label>(frames[i]);
            label->setTextAlignment(i < 2 ? ui::TextAlignment::kLeft : ui::TextAlignment::kRight);
            label->setBackgroundColor(ui::Color::Clear());
            label->setTag(kRecordTag + i);
            contentView().addSubview(label);
            labels[i] = label.get();
        }
    }
    std::string className() const override { return "ZavNewStockOfTodayTableViewCell"; }
    ui::Label* labels[5] = {};
};

// The column-title row.
class CalendarTitleCell : public ui::TableViewCell {
public:
    CalendarTitleCell(const core::PositionInfo* p, double width) : ui::TableViewCell(kTitleCellId) {
        const double E = p ? p->ZXXGRLHead_Edge() : 10, H = p ? p->ZXXGRLHead_Height() : 30;
        const double C = (width - 2 * E) * 0.25;
        const char* initial[4] = {"申购代码", "发行价", "市盈率", "申购上限"};
        for (int i = 0; i < 4; ++i) {
            auto label = ui::MakeView<ui::Label>(ui::Rect(i * C + E, 0, C, H));
            label->setTextAlignment(i == 0 ? ui::TextAlignment::kLeft : ui::TextAlignment::kRight);
            label->setBackgroundColor(ui::Color::Clear());
            label->setFont(SizedFont(p, core::SizeKey::ZXXGRLHead_Font,
                                     core::SizeKey::ZXXGRLHead_FontBold, 12));
            label->setText(Tr(initial[i]));
            label->setTag(kTitleTag + i);
            contentView().addSubview(label);
            labels[i] = label.get();
        }
        setSelectionStyle(SelectionStyle::kNone);
    }
    std::string className() const override {
        return "ZavNewStockOfTodayTableViewCellTitileTableViewCell";
    }
    ui::Label* labels[4] = {};
};

}  // namespace

CalendarSection CalendarSectionOf(bool hk, int section) {
    static const CalendarSection kA[4] = {
        {"今日申购", "今日无新股申购", {"申购代码", "发行价", "市盈率", "申购上限"}},
        {"今日公布中签", "今日无新股中签", {"申购代码", "发行价", "市盈率", "上市日期"}},
        {"今日新股", "今日无新股上市", {"股票代码", "发行价", "市盈率", "申购日期"}},
        {"即将发行", "今日无即将发行股票", {"股票代码", "发行价", "市盈率", "申购日期"}}};
    static const CalendarSection kHk[4] = {
        {"今日申购", "今日无新股申购", {"申购代码", "招股价", "入场费", "上市日期"}},
        {"今日新股", "今日无新股上市", {"股票代码", "招股价", "入场费", "申购日期"}},
        {"即将发行", "暂无即将发行新股", {"股票代码", "招股价", "入场费", "申购日期"}},
        {"未上市", "暂无相关数据", {"股票代码", "招股价", "入场费", "上市日期"}}};
    if (section < 0 || section > 3) return {};
    return hk ? kHk[section] : kA[section];
}

EZavNewStockViewController::EZavNewStockViewController(core::ZAVCoreSDKDelegate& locator,
                                                       bool hongKong)
    : m_SDKDelegate(locator),
      m_receiver(std::make_shared<Receiver>(this)),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()),
      m_bggflag(hongKong) {}

EZavNewStockViewController::~EZavNewStockViewController() {
    m_receiver->Forget();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void EZavNewStockViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    m_tableView = ui::MakeView<ui::TableView>(view()->bounds());
    m_tableView->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                     ui::kAutoresizingFlexibleHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    view()->addSubview(m_tableView);
    UpdateScheme();
}

void EZavNewStockViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (!session) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnReciveData, "OnReciveData:Param:"));
    session->CallRedirectJob(kNewShareCalendarJob, 0, 0, NewShareCalendarRequest(m_bggflag), 0, cb);
}

void EZavNewStockViewController::OnReciveData(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData() && !data.Bytes().empty()) {
        NewShareCalendar read = ReadNewShareCalendar(data.Bytes(), m_bggflag);
        // An answer cut inside its head or its records is not a calendar:
        // the one shown stays.
        if (!read.complete) return;
        m_data = std::move(read);
    }
    numberOfSections = 4;
    if (m_tableView) m_tableView->reloadData();
}

void EZavNewStockViewController::UpdateScheme() {
    if (!m_tableView) return;
    const core::ColourInfo* c = m_colours.get();
    m_tableView->setBackgroundColor(
        OverviewColour(c, core::ColourProperty::ZXXGRL_BackColor, ui::Color::White()));
    view()->setBackgroundColor(m_tableView->backgroundColor());
    m_tableView->setSeparatorColor(
        OverviewColour(c, core::ColourProperty::ZXXGRL_DivideColor, ui::Color::LightGray()));
}

size_t EZavNewStockViewController::RecordCount(int section) const {
    const bool hk = m_bggflag;
    switch (section) {
        case 0:
            return m_data.purchaseToday.size();
        case 1:
            return hk ? m_data.forthComming.size() : m_data.ballot.size();
        case 2:
            return hk ? m_data.ballot.size() : m_data.forthComming.size();
        case 3:
            return m_data.jjfxarr.size();
        default:
            return 0;
    }
}

CalendarRowTexts EZavNewStockViewController::RowTexts(int section, int row) const {
    CalendarRowTexts t;
    if (row < 1 || size_t(row) > RecordCount(section)) return t;
    const size_t i = size_t(row - 1);
    const bool hk = m_bggflag;
    if (section == 0) {
        const PURCHASEOFTODAY& r = m_data.purchaseToday[i];
        t.name = Tr(r.stockName);
        t.code = r.stockCode;
        if (hk) {
            t.value1 = Range(r.issuePrice, r.issuePriceMaybe);
            t.value2 = OrDashes(r.purchaseLimt, 1);
            t.value3 = r.marketdate >= 1 ? std::to_string(r.marketdate) : "--";
        } else {
            t.value1 = Fixed(r.issuePrice, 2);
            t.value2 = OrDashes(r.earningsRelease, 2);
            t.value3 = r.purchaseLimt > 0 ? Fixed(r.purchaseLimt, 2) + Tr("万股") : "--";
        }
        return t;
    }
    const bool ballotSection = hk ? section == 2 : section == 1;
    if (ballotSection) {
        const BALLOT& r = m_data.ballot[i];
        t.name = Tr(r.stockName);
        t.code = r.stockCode;
        t.value1 = Fixed(r.issuePrice, 2);
        t.value2 = OrDashes(r.earningsRelease, hk ? 1 : 2);
        t.value3 = DateOrDashes(r.marketDate);
        return t;
    }
    const FORTHCOMMING& r = section == 3 ? m_data.jjfxarr[i] : m_data.forthComming[i];
    t.name = r.stockName;
    t.code = r.stockCode;
    if (hk) {
        t.value1 =
            section == 3 && r.issuePrice <= 0 ? "--" : Range(r.issuePrice, r.issuePriceMaybe);
        t.value2 = OrDashes(r.earningsRelease, 1);
    } else {
        t.value1 = section == 3 ? OrDashes(r.issuePrice, 2) : Fixed(r.issuePrice, 2);
        t.value2 = OrDashes(r.earningsRelease, 2);
    }
    t.value3 = DateOrDashes(r.purchaseDate);
    return t;
}

int EZavNewStockViewController::numberOfSectionsInTableView(ui::TableView&) {
    return numberOfSections;
}

int EZavNewStockViewController::numberOfRowsInSection(ui::TableView&, int section) {
    const size_t n = RecordCount(section);
    return n > 0 ? int(n) + 1 : 2;
}

double EZavNewStockViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const core::PositionInfo* p = m_sizes.get();
    if (path.row == 0) return p ? p->ZXXGRLHead_Height() : 30;
    return p ? p->ZXXGRL_Height() : 50;
}

double EZavNewStockViewController::heightForHeaderInSection(ui::TableView&, int) {
    return m_sizes ? m_sizes->ZXXGRLTitle_Height() : 30;
}

ui::ViewPtr EZavNewStockViewController::viewForHeaderInSection(ui::TableView&, int section) {
    const core::ColourInfo* c = m_colours.get();
    const double W = view()->bounds().width();
    const double H = m_sizes ? m_sizes->ZXXGRLTitle_Height() : 30;
    const double E = m_sizes ? m_sizes->ZXXGRLTitle_Edge() : 10;
    const ui::Color back =
        OverviewColour(c, core::ColourProperty::ZXXGRLTitle_BackColor, ui::Color::LightGray());
    auto header = ui::MakeView<ui::View>(ui::Rect(0, 0, W, H));
    header->setBackgroundColor(back);
    auto title = ui::MakeView<ui::Label>(ui::Rect(E, 0, W - 2 * E, H));
    title->setBackgroundColor(back);
    title->setTextAlignment(ui::TextAlignment::kLeft);
    title->setTextColor(
        OverviewColour(c, core::ColourProperty::ZXXGRLTitle_TxtColor, ui::Color::Black()));
    title->setFont(SizedFont(m_sizes.get(), core::SizeKey::ZXXGRLTitle_Font,
                             core::SizeKey::ZXXGRLTitle_FontBold, 14));
    title->setText(Tr(CalendarSectionOf(m_bggflag, section).title));
    header->addSubview(title);
    if (m_bggflag || section > 1) return header;
    // The A-share calendar's first two sections open the subscription
    // page and the ballot query from the right end of their bar.
    const core::ZavSizeSet& sizes = core::ZavSizeSet::sharedInstance();
    const double edge = sizes.GetSize("SCXGRL", "Edge"), icon = sizes.GetSize("SCXGRL", "IconX"),
                 space = sizes.GetSize("SCXGRL", "Space");
    auto arrow = ui::MakeView<ui::ImageView>(m_SDKDelegate.GetZavSkinImg2("ZavCore", "xgrl_arrow"));
    arrow->setFrame(ui::Rect(W - edge - icon, (H - icon) * 0.5, icon, icon));
    auto text = ui::MakeView<ui::Label>(ui::Rect(arrow->frame().x() - space - 180, 0, 180, H));
    text->setTextAlignment(ui::TextAlignment::kRight);
    text->setFont(shell::zavFontOfSize(sizes.GetFont("SCXGRL", "Font"), false));
    text->setTextColor(ColourSetColour("SCXGRL", "NoteTxtColor"));
    text->setBackgroundColor(ui::Color::Clear());
    text->setText(Tr(section == 0 ? "新股申购" : "中签查询"));
    const double x = text->frame().x();
    auto target = ui::MakeView<ui::Label>(ui::Rect(x, 0, W - x, H));
    target->setBackgroundColor(ui::Color::Clear());
    for (const ui::ViewPtr& v : {ui::ViewPtr(target), ui::ViewPtr(arrow), ui::ViewPtr(text)}) {
        v->setUserInteractionEnabled(true);
        v->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this, section](ui::GestureRecognizer&) {
                if (section == 0)
                    OnXgsg();
                else
                    OnZqcx();
            }));
        header->addSubview(v);
    }
    return header;
}

ui::TableViewCellPtr EZavNewStockViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                       ui::IndexPath path) {
    const core::ColourInfo* c = m_colours.get();
    const core::PositionInfo* p = m_sizes.get();
    const double W = view()->bounds().width();
    const ui::Color cellText =
        OverviewColour(c, core::ColourProperty::ZXXGRL_OtherColor, ui::Color::DarkGray());
    ui::TableViewCellPtr cell;
    if (path.row == 0) {
        auto reused = std::dynamic_pointer_cast<CalendarTitleCell>(
            table.dequeueReusableCellWithIdentifier(kTitleCellId));
        auto titles = reused ? reused : std::make_shared<CalendarTitleCell>(p, W);
        const CalendarSection s = CalendarSectionOf(m_bggflag, path.section);
        for (int i = 0; i < 4; ++i) {
            titles->labels[i]->setText(Tr(s.columns[size_t(i)]));
            titles->labels[i]->setTextColor(
                OverviewColour(c, core::ColourProperty::ZXXGRLHead_TxtColor, ui::Color::Gray()));
            titles->labels[i]->setFont(SizedFont(p, core::SizeKey::ZXXGRLHead_Font,
                                                 core::SizeKey::ZXXGRLHead_FontBold, 12));
        }
        titles->setBackgroundColor(
            OverviewColour(c, core::ColourProperty::ZXXGRLHead_BackColor, ui::Color::White()));
        return titles;
    }
    if (RecordCount(path.section) == 0) {
        cell = table.dequeueReusableCellWithIdentifier(kEmptyCellId);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(kEmptyCellId);
        ui::Label& label = cell->textLabel();
        label.setText(Tr(CalendarSectionOf(m_bggflag, path.section).emptyText));
        label.setTextAlignment(ui::TextAlignment::kCenter);
        label.setTextColor(cellText);
        label.setFont(SizedFont(p, core::SizeKey::ZXXGRL_FontNoInfo,
                                core::SizeKey::ZXXGRL_FontNoInfoBold, 14));
    } else {
        auto reused = std::dynamic_pointer_cast<CalendarRecordCell>(
            table.dequeueReusableCellWithIdentifier(kRecordCellId));
        auto row = reused ? reused : std::make_shared<CalendarRecordCell>(p, W);
        const CalendarRowTexts t = RowTexts(path.section, path.row);
        const std::string texts[5] = {t.name, t.code, t.value1, t.value2, t.value3};
        for (int i = 0; i < 5; ++i) row->labels[i]->setText(texts[i]);
        row->labels[0]->setTextColor(
            OverviewColour(c, core::ColourProperty::ZXXGRL_NameColor, ui::Color::Black()));
        row->labels[0]->setFont(
            SizedFont(p, core::SizeKey::ZXXGRL_FontName, core::SizeKey::ZXXGRL_FontNameBold, 15));
        row->labels[1]->setTextColor(
            OverviewColour(c, core::ColourProperty::ZXXGRL_CodeColor, ui::Color::Gray()));
        row->labels[1]->setFont(
            SizedFont(p, core::SizeKey::ZXXGRL_FontCode, core::SizeKey::ZXXGRL_FontCodeBold, 11));
        for (int i = 2; i < 5; ++i) {
            row->labels[i]->setTextColor(cellText);
            row->labels[i]->setFont(i < 4 ? SizedFont(p, core::SizeKey::ZXXGRL_FontOther,
                                                      core::SizeKey::ZXXGRL_FontOtherBold, 14)
                                          : SizedFont(p, core::SizeKey::ZXXGRL_DateFont,
                                                      core::SizeKey::ZXXGRL_DateFontBold, 14));
        }
        cell = row;
    }
    cell->setBackgroundColor(
        OverviewColour(c, core::ColourProperty::ZXXGRL_BackColor, ui::Color::White()));
    return cell;
}

void EZavNewStockViewController::OnXgsg() {
    if (vcdelegate) vcdelegate->OnPushVC(platform::Dictionary{{"MSGTYPE", "XGRL_XGSG"}});
}

void EZavNewStockViewController::OnZqcx() {
    if (vcdelegate) vcdelegate->OnPushVC(platform::Dictionary{{"MSGTYPE", "XGRL_ZQCX"}});
}

}  // namespace quotes
