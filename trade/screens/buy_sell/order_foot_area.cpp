#include "order_foot_area.h"

#include <algorithm>

#include "custom_setting.h"
#include "device/main_screen.h"
#include "order_entry_style.h"
#include "size_set.h"
#include "small_intraday_panel.h"
#include "stock_order_manager.h"
#include "trade_display_settings.h"
#include "ui/gesture.h"
#include "ui/responder.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

ZavMRMCFootController::~ZavMRMCFootController() { cleandata(); }

void ZavMRMCFootController::viewDidLoad() {
    view()->setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
}

void ZavMRMCFootController::setNotification() {
    m_observation = platform::NotificationCenter::Default().AddObserver(
        this, kManagerFootViewGotData,
        [this](const platform::Notification&) { Manager_footViewGotData(); });
}

void ZavMRMCFootController::viewDidLayoutSubviews() { MakeScrollOrChart(); }

void ZavMRMCFootController::MakeScrollOrChart() {
    const double W = view()->bounds().size.width;
    const double H = view()->bounds().size.height;
    if (!m_scroll) {
        m_scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, W, H));
        m_scroll->setPagingEnabled(true);
        m_scroll->setDelegate(this);
        m_scroll->setShowsHorizontalScrollIndicator(false);
        m_scroll->setContentSize(ui::Size{2 * W, H});
        m_scroll->setContentOffset(ui::Point{0, 0});
        m_scroll->setUserInteractionEnabled(true);
        view()->addSubview(m_scroll);
        m_timerOn = false;
        return;
    }
    if (m_locator == nullptr) return;
    // Page 2: a fresh chart, invisible until it is fed.
    m_zstview = std::make_shared<quotes::ZavZstView>(ui::Rect(W, 0, W, H), *m_locator);
    m_zstview->vcdelegate = m_vcdelegate;
    m_zstview->setAlpha(0);
    m_zstview->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { resignkeyboard(); }));
    m_scroll->addSubview(m_zstview);
}

void ZavMRMCFootController::RemoveCharts() {
    if (!m_scroll) return;
    const std::vector<ui::ViewPtr> subviews = m_scroll->subviews();
    for (const ui::ViewPtr& v : subviews)
        if (std::dynamic_pointer_cast<quotes::ZavZstView>(v)) v->removeFromSuperview();
}

void ZavMRMCFootController::initData() {
    RemoveCharts();
    MakeScrollOrChart();
    const double W = view()->bounds().size.width;
    const double H = view()->bounds().size.height;
    if (!m_manager || m_manager->code.empty()) {
        // No security: the positions alone.
        m_scroll->setScrollEnabled(false);
        m_scroll->setContentOffset(ui::Point{0, 0});
    } else {
        m_scroll->setScrollEnabled(true);
        m_scroll->setContentOffset(ui::Point{W, 0});
        if (m_page) m_page->removeFromSuperview();
        m_page = std::make_shared<PageDots>(ui::Rect(0, H - 8, W, 15));
        m_page->setNumberOfPages(2);
        m_page->setCurrentPage(1);
        m_page->setCurrentPageIndicatorTintColor(TradeSetColour("TradeBar", "TabDotColor1"));
        m_page->setPageIndicatorTintColor(TradeSetColour("TradeBar", "TabDotColor2"));
        m_page->onValueChanged = [this](PageDots& dots) { pageMove(dots); };
        view()->addSubview(m_page);
    }

    if (m_list) m_list->removeFromSuperview();
    const double Hs = core::ZavSizeSet::sharedInstance().GetSize("SCSCROLL", "Height");
    const platform::MainScreen screen = platform::GetMainScreen();
    const double Sh = screen.height;
    // At most the area's height: a list taller than its page would hide its
    // last rows below the area's foot, out of reach.
    const double listHeight =
        std::min(H, screen.LongSide() <= 568 ? Hs + Sh * 0.5 - 47 - 40 : Hs + Sh * 0.5 - 47 - 10);
    if (m_locator == nullptr) return;
    m_list = std::make_shared<StockDisplayListView>(ui::Rect(0, 0, W, listHeight), *m_locator);
    if (m_registry) m_list->setRegistry(m_registry);
    if (m_muneHeight == 0) m_list->setMuneHeight(Hs);
    ChooseListColumns(*m_list);
    m_list->setDelegate(this);
    m_list->setHostType(int32_t(m_hostType));
    m_scroll->addSubview(m_list);
}

void ZavMRMCFootController::ChooseListColumns(StockDisplayListView& list) const {
    std::shared_ptr<const VovUruroConfig_V2> settings =
        VovUruroConfig_V2::sharedInstance(m_hostType);
    if (!settings || !m_manager) return;
    auto apply = [&](const char* key, const platform::Value& columns) {
        const platform::Value& functions = settings->XYJYCCShowData[key];
        std::vector<std::string> numbers;
        if (functions.IsArray())
            for (const platform::Value& f : functions.Elements())
                numbers.push_back(f.StringValue());
        // A key without functions has nothing to ask for.
        if (numbers.empty()) numbers.push_back("");
        list.setArrDisplaylistAgreementNum(numbers);
        list.setArrStockDisplayListView(columns);
    };
    if (m_hostType == 1) {
        switch (m_manager->xyMRType) {
            case 1:
                apply("RZMR", settings->arrStockDisplayListView_RZMR);
                break;
            case 3:
                apply("RZMC", settings->arrStockDisplayListView_RZMC);
                break;
            case 2:
                apply("DBPMR", settings->arrStockDisplayListView_DBPMR);
                break;
            case 4:
                apply("DBPMC", settings->arrStockDisplayListView_DBPMC);
                break;
            default:
                break;
        }
    }
    if (m_manager->stype_h == kKindHongKong)
        apply("GGTCC", settings->arrStockDisplayListView_GGTCC);
}

void ZavMRMCFootController::Manager_footViewGotData() {
    if (m_zqinfos.empty() || !m_zqinfos[0].IsDictionary() || !m_zstview) return;
    platform::Dictionary security = m_zqinfos[0].Dict();
    if (security.Size() != 4) {
        security.Set("ZQSETCODE", platform::Value(m_manager ? m_manager->exchangeNameCode : -1));
        if (m_manager && m_manager->stype_h == kKindHongKong) {
            security.Set("TARGET", platform::Value(1));
            security.Set("ZQSETCODE", platform::Value("71"));
        } else {
            security.Set("TARGET", platform::Value(0));
        }
    }
    m_zstview->InitWithGGInfos({security});
    m_zstview->setAlpha(1);
    m_timerOn = true;
}

void ZavMRMCFootController::startData() {
    if (m_timer) return;
    std::shared_ptr<core::CustomSetting> setting =
        m_locator ? m_locator->GetCustomSetting() : nullptr;
    const int64_t seconds = setting ? std::max<int64_t>(1, int64_t(setting->nHQReflushTime)) : 5;
    m_timer = platform::RunLoop::Main().ScheduleTimer(seconds * 1000, true,
                                                      [this](platform::Timer&) { timerUpdate(); });
    m_timer->SetFireDate(platform::kDistantPast);
}

void ZavMRMCFootController::timerUpdate() {
    if (!m_timerOn || m_zqinfos.empty()) return;
    requestData();
}

void ZavMRMCFootController::requestData() {
    if (m_zstview) m_zstview->callfunc(platform::Dictionary{{"MSGTYPE", "REFHQ"}});
}

void ZavMRMCFootController::passCellData(const platform::Dictionary& record) {
    if (m_delegate == nullptr) return;
    RemoveCharts();
    m_delegate->bringCodeToMRMC(record);
}

void ZavMRMCFootController::pageMove(PageDots& dots) {
    if (!m_scroll) return;
    const double W = m_scroll->bounds().size.width;
    m_scroll->setContentOffset(ui::Point{W * dots.currentPage(), 0}, true);
}

void ZavMRMCFootController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    const double W = scroll.bounds().size.width;
    if (m_page && W > 0) m_page->setCurrentPage(int(scroll.contentOffset().x / W));
}

void ZavMRMCFootController::resignkeyboard() {
    if (ui::Responder* current = ui::Responder::Current()) current->resignFirstResponder();
}

void ZavMRMCFootController::cleanScreen() {
    if (m_page) m_page->removeFromSuperview();
}

void ZavMRMCFootController::cleandata() {
    if (m_timer) {
        m_timer->SetFireDate(platform::kDistantFuture);
        m_timer->Invalidate();
        m_timer.reset();
    }
    m_observation.Reset();
}

}  // namespace trade
