#include "overview_page.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "custom_setting.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "screen_registry.h"
#include "tab_strip.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"
#include "zone_info.h"

namespace quotes {
namespace {

constexpr char kHeadCellID[] = "hqzonevccellhead";
constexpr char kViewCellID[] = "hqzonevccellview";
// The timer runs only with an interval of at least this many seconds.
constexpr uint32_t kShortestInterval = 3;
constexpr int64_t kAppearDelayMillis = 100;
constexpr int64_t kPullEndMillis = 1000;

std::string ZoneNumber(int32_t v) { return std::to_string(v); }

uint32_t Interval(core::ZAVCoreSDKDelegate& locator) {
    const auto settings = locator.GetCustomSetting();
    return settings ? uint32_t(settings->nHQReflushTime) : 0;
}

}  // namespace

platform::Dictionary MoreMessage(const core::Zone& zone) {
    return platform::Dictionary{{"MSGTYPE", "MULTIHQVIEW"},
                                {"PARAM0", zone.name},
                                {"PARAM1", ZoneNumber(zone.ndomainid)},
                                {"PARAM2", zone.coltype},
                                {"PARAM3", ZoneNumber(zone.nhosttype)},
                                {"PARAM4", ZoneNumber(zone.nsortcolid)},
                                {"PARAM5", ZoneNumber(zone.nsorttype != 0 ? 1 : 0)},
                                {"PARAM6", ZoneNumber(zone.nsorttype)}};
}

// ---- Head cell ------------------------------------------------------------

ZavSCHeadCell::ZavSCHeadCell(const std::string& reuseIdentifier, core::ZAVCoreSDKDelegate& locator)
    : ui::TableViewCell(reuseIdentifier) {
    const double H = shell::SetFont("SCLABEL", "Height"), E = shell::SetFont("SCLABEL", "Edge"),
                 P = shell::SetFont("SCLABEL", "Space"), F = shell::SetFont("SCLABEL", "Font");
    setBackgroundColor(shell::SchemeColor("SCLABEL", "BackColor"));
    m_arrow = ui::MakeView<ui::ImageView>(
        locator.GetZavSkinImg2("ZavController_Resource", "img_arrow_zk"));
    m_arrow->setFrame(ui::Rect(E, (H - 10) / 2, 10, 10));
    contentView().addSubview(m_arrow);
    m_label = ui::MakeView<ui::Label>(ui::Rect(E + 10 + P, (H - 20) / 2, 150, 20));
    m_label->setTextAlignment(ui::TextAlignment::kLeft);
    m_label->setTextColor(shell::SchemeColor("SCLABEL", "TxtColor"));
    m_label->setFont(ui::Font::SystemFont(F > 0 ? F : 14));
    contentView().addSubview(m_label);
    m_button = ui::MakeView<ui::Button>(ui::Rect(shell::MainScreenWidth() - 100, 0, 100, H));
    m_button->addTarget([this](ui::Button&) { btnMoreClick(); }, ui::kControlEventTouchUpInside);
    m_dot = ui::MakeView<ui::ImageView>(
        locator.GetZavSkinImg2("ZavController_Resource", "img_hqscbar_more"));
    m_dot->setFrame(ui::Rect(70 - E, 0, 30, H));
    m_dot->setUserInteractionEnabled(false);
    m_button->addSubview(m_dot);
    m_button->setHidden(true);
    contentView().addSubview(m_button);
}

void ZavSCHeadCell::setIsOpen(bool open) {
    isOpen = open;
    ui::View::animate(0.3, [&] {
        m_arrow->setTransform(open ? ui::AffineTransform::Identity()
                                   : ui::AffineTransform::Rotation(-std::numbers::pi / 2));
    });
}

void ZavSCHeadCell::setHaveMoreBtn(bool have) {
    haveMoreBtn = have;
    m_button->setHidden(!have);
}

void ZavSCHeadCell::btnMoreClick() {
    if (vcdelegate == nullptr || !zone) return;
    vcdelegate->OnPushVC(platform::Value(MoreMessage(*zone)));
}

// ---- Page -----------------------------------------------------------------

ZavHQZoneViewController::ZavHQZoneViewController(core::ZAVCoreSDKDelegate& locator,
                                                 const std::vector<std::string>& zoneIDs)
    : m_locator(locator) {
    const double width = shell::MainScreenWidth();
    for (size_t i = 0; i < zoneIDs.size(); ++i) {
        const auto zone = locator.GetZoneInfo(zoneIDs[i]);
        if (!zone || zone->name.empty()) continue;
        if (zone->noToolBar == 0 && zone->name != "notitle")
            m_data.push_back(Row{true, zone->name, zoneIDs[i], int(i), nullptr});
        auto unit = ui::MakeView<ZavUnitView>(locator, ui::Rect(0, 0, width, 0), zoneIDs[i]);
        unit->vcdelegate = this;
        unit->SetFrame(ui::Rect(0, 0, width, unit->GetUnitHeight()));
        m_data.push_back(Row{false, {}, zoneIDs[i], 0, unit});
    }
}

ZavHQZoneViewController::~ZavHQZoneViewController() {
    platform::RunLoop::Main().CancelDelayed(this);
}

double ZavHQZoneViewController::HeadHeight() const { return shell::SetSize("SCLABEL", "Height"); }

void ZavHQZoneViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The table takes the whole of the page: the frame gives the page the
    // area between its bars.
    m_table = ui::MakeView<ui::TableView>(view()->bounds());
    m_table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    m_table->setBackgroundColor(ui::Color::Clear());
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    const double pullHeight = 60;
    m_pull = ui::MakeView<ui::PullRefreshView>(
        ui::Rect(0, -pullHeight, view()->bounds().size.width, pullHeight),
        core::ZavUtil::GetSkinScheme() != 0 ? "whiteArrow.png" : "blackArrow.png",
        shell::SchemeColor("SCLABEL", "TxtColor"),
        core::ZavUtil::GetSkinScheme() != 0 ? ui::ActivityIndicatorStyle::kWhite
                                            : ui::ActivityIndicatorStyle::kGray);
    m_pull->setDelegate(this);
    m_table->insertSubviewAtIndex(m_pull, 0);
    view()->addSubview(m_table);
    UpdateScheme();
    Schedule();
}

void ZavHQZoneViewController::viewDidLayoutSubviews() {
    if (!m_table) return;
    const ui::Rect bounds = view()->bounds();
    m_table->setFrame(bounds);
    // A screen of another width (a resized window): the zones lay their
    // tiles out across it again, and the rows take their new heights.
    std::vector<ZavUnitView*> units;
    for (const Row& r : m_data)
        if (r.unit) units.push_back(r.unit.get());
    for (auto& [index, r] : m_closed)
        if (r.unit) units.push_back(r.unit.get());
    bool changed = false;
    for (ZavUnitView* unit : units) {
        if (unit->frame().width() == bounds.width()) continue;
        unit->SetFrame(ui::Rect(0, 0, bounds.width(), unit->GetUnitHeight()));
        changed = true;
    }
    if (m_pull) {
        ui::Rect pull = m_pull->frame();
        pull.size.width = bounds.width();
        m_pull->setFrame(pull);
    }
    if (changed) m_table->reloadData();
}

void ZavHQZoneViewController::UpdateScheme() {
    if (isViewLoaded())
        view()->setBackgroundColor(shell::TableColour(m_locator.GetColorInfo().get(),
                                                      core::ColourProperty::SCBK_BackColor,
                                                      ui::Color::White()));
    for (const Row& r : m_data)
        if (r.unit) r.unit->changeScheme();
    for (auto& [index, r] : m_closed)
        if (r.unit) r.unit->changeScheme();
    if (m_table) m_table->reloadData();
}

void ZavHQZoneViewController::Schedule() {
    const uint32_t interval = Interval(m_locator);
    if (interval < kShortestInterval) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        int64_t(interval) * 1000,
        [weak] {
            if (auto self = weak.lock()) static_cast<ZavHQZoneViewController&>(*self).OnTime();
        },
        this);
}

void ZavHQZoneViewController::OnTime() {
    flushZoneData();
    if (!m_bStopTimer) Schedule();
}

void ZavHQZoneViewController::viewDidAppear(bool) {
    m_bInScrollViewShow = true;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kAppearDelayMillis,
        [weak] {
            if (auto self = weak.lock())
                static_cast<ZavHQZoneViewController&>(*self).flushZoneData();
        },
        this);
}

void ZavHQZoneViewController::viewDidDisappear(bool) { m_bInScrollViewShow = false; }

void ZavHQZoneViewController::flushZoneData() {
    if (!m_bInScrollViewShow || m_data.empty() || !m_table) return;
    const double top = m_table->contentOffset().y, height = m_table->bounds().size.height;
    int64_t y = 0;
    for (const Row& r : m_data) {
        if (r.head) {
            y = int64_t(double(y) + HeadHeight());
            continue;
        }
        const double bottom = double(y) + r.unit->frame().size.height;
        if (double(y) < top + height && bottom > top) {
            r.unit->callfunc(platform::Dictionary{{"MSGTYPE", "REFHQ"}});
            platform::SystemLogf("flushZoneData %s", r.zoneID.c_str());
        }
        y = int64_t(bottom);
    }
}

void ZavHQZoneViewController::OnHeadFlushData() {
    m_loading = true;
    flushZoneData();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kPullEndMillis,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto& page = static_cast<ZavHQZoneViewController&>(*self);
            page.m_loading = false;
            if (page.m_pull && page.m_table)
                page.m_pull->refreshScrollViewDataSourceDidFinishedLoading(*page.m_table);
        },
        this);
}

void ZavHQZoneViewController::OnPushVC(const platform::Value& message) {
    shell::PushToRouter(m_router, message);
}

ZavUnitView* ZavHQZoneViewController::Unit(const std::string& zoneID) const {
    for (const Row& r : m_data)
        if (!r.head && r.zoneID == zoneID) return r.unit.get();
    for (const auto& [index, r] : m_closed)
        if (r.zoneID == zoneID) return r.unit.get();
    return nullptr;
}

int ZavHQZoneViewController::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_data.size());
}

double ZavHQZoneViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= m_data.size()) return 44;
    const Row& r = m_data[size_t(path.row)];
    return r.head ? HeadHeight() : r.unit->frame().size.height;
}

ui::TableViewCellPtr ZavHQZoneViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                    ui::IndexPath path) {
    const Row& r = m_data[size_t(path.row)];
    if (r.head) {
        auto cell = std::dynamic_pointer_cast<ZavSCHeadCell>(
            table.dequeueReusableCellWithIdentifier(kHeadCellID));
        if (!cell) cell = std::make_shared<ZavSCHeadCell>(kHeadCellID, m_locator);
        cell->setText(r.name);
        cell->isOpen = m_closed.count(r.headIndex) == 0;
        cell->setIsOpen(cell->isOpen);
        cell->vcdelegate = this;
        cell->zone = m_locator.GetZoneInfo(r.zoneID);
        cell->setHaveMoreBtn(cell->zone && cell->zone->noMoreBtn == 0);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kViewCellID);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(kViewCellID);
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(cell->contentView().subviews()))
        sub->removeFromSuperview();
    cell->textLabel().setText("");
    cell->setBackgroundColor(ui::Color::Clear());
    cell->contentView().addSubview(r.unit);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    return cell;
}

void ZavHQZoneViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || size_t(path.row) >= m_data.size() || !m_data[size_t(path.row)].head) return;
    const size_t r = size_t(path.row);
    const int index = m_data[r].headIndex;
    auto* head = dynamic_cast<ZavSCHeadCell*>(table.cellForRowAtIndexPath(path));
    auto closed = m_closed.find(index);
    if (closed != m_closed.end()) {
        m_data.insert(m_data.begin() + std::ptrdiff_t(r + 1), closed->second);
        m_closed.erase(closed);
        table.insertRowsAtIndexPaths({{0, int(r + 1)}}, ui::TableViewRowAnimation::kTop);
        if (head) head->setIsOpen(true);
    } else if (r + 1 < m_data.size() && !m_data[r + 1].head) {
        m_closed[index] = m_data[r + 1];
        m_data.erase(m_data.begin() + std::ptrdiff_t(r + 1));
        table.deleteRowsAtIndexPaths({{0, int(r + 1)}}, ui::TableViewRowAnimation::kTop);
        if (head) head->setIsOpen(false);
    }
    flushZoneData();
}

bool ZavHQZoneViewController::canChooseRowByKeys(ui::TableView&, ui::IndexPath path) {
    return path.row >= 0 && size_t(path.row) < m_data.size() && m_data[size_t(path.row)].head;
}

void ZavHQZoneViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (m_pull) m_pull->refreshScrollViewDidScroll(scroll);
}

void ZavHQZoneViewController::scrollViewDidEndDragging(ui::ScrollView& scroll,
                                                       bool willDecelerate) {
    if (m_pull) m_pull->refreshScrollViewDidEndDragging(scroll);
    // A drag that stops without a fling has come to rest too.
    if (!willDecelerate) flushZoneData();
}

void ZavHQZoneViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    platform::SystemLogf("y=%.2f", scroll.contentOffset().y);
    flushZoneData();
}

// ---- Registration -----------------------------------------------------------

namespace {

std::vector<std::string> SplitZones(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

}  // namespace

void RegisterOverviewPage(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kOverviewPageKey, [&locator](const shell::ScreenRequest& request) {
        std::vector<std::string> zones;
        if (request.item && request.item->zones)
            zones = *request.item->zones;
        else
            zones = SplitZones(request.params["zones"].StringValue());
        auto page = std::make_shared<ZavHQZoneViewController>(locator, zones);
        page->setTitle(request.params["title"].StringValue());
        page->setVcdelegate(request.vcdelegate);
        const double scroll = request.params["scroll"].DoubleValue();
        if (scroll > 0) {
            std::weak_ptr<ZavHQZoneViewController> weak = page;
            platform::RunLoop::Main().Post([weak, scroll] {
                if (auto p = weak.lock())
                    if (p->table()) p->table()->setContentOffset(ui::Point(0, scroll));
            });
        }
        return page;
    });
    shell::TabPages().hqZone = [&locator](const shell::ZavItemPtr& item) -> ui::ViewControllerPtr {
        return std::make_shared<ZavHQZoneViewController>(
            locator, item && item->zones ? *item->zones : std::vector<std::string>());
    };
}

}  // namespace quotes
