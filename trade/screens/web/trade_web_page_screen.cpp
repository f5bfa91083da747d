// The trade page screen: its title, its page view and the cancel-order
// page's buttons.
#include "trade_web_page_screen.h"

#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace trade {
namespace {

// The characters of a UTF-8 text.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::shared_ptr<ui::Label> TitleLabel(const ui::Rect& frame, const std::string& text,
                                      double fontSize) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::SystemFont(fontSize));
    // The top bar's text colour: white on the dark skins' bars, readable
    // on the white skin's light bar, where white would vanish.
    label->setTextColor(shell::SchemeColor("TOPBAR", "TxtColor"));
    label->setBackgroundColor(ui::Color::Clear());
    label->setTextAlignment(ui::TextAlignment::kCenter);
    return label;
}

}  // namespace

TradeWebPageScreen::TradeWebPageScreen(core::ZAVCoreSDKDelegate& locator,
                                       WebTradeAccounts* accounts, std::string webAppRoot,
                                       std::string pagePath, bool pushedStyle)
    : m_locator(locator),
      m_accounts(accounts),
      m_root(std::move(webAppRoot)),
      m_pagePath(std::move(pagePath)),
      m_pushedStyle(pushedStyle) {}

void TradeWebPageScreen::BuildTitleView() {
    auto titleView = ui::MakeView<ui::View>(ui::Rect(0, 0, 120, 40));
    titleView->setBackgroundColor(ui::Color::Clear());
    const std::string shown = shell::DisplayText(title());
    const size_t length = CharacterCount(title());
    const double size = length >= 8 ? 10 : length >= 7 ? 14 : 16;
    titleView->addSubview(TitleLabel(ui::Rect(0, 0, 120, 20), shown, size));
    std::string accountLine;
    if (WebTradeAccount* account =
            m_accounts != nullptr ? m_accounts->ActiveAccount(m_hostType) : nullptr) {
        const platform::Dictionary identity = account->Identity();
        const std::string funds = identity["zjzh"].StringValue();
        accountLine = identity["khh"].StringValue() + "(" + funds.substr(0, funds.find('|')) + ")";
    }
    titleView->addSubview(TitleLabel(ui::Rect(0, 20, 120, 20), accountLine, 10));
    navigationItem().titleView = titleView;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [weak] {
        auto self = weak.lock();
        if (self && self->navigationController() != nullptr) {
            self->navigationController()->popViewControllerAnimated(true);
        }
    });
}

void TradeWebPageScreen::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(shell::TableColour(
        m_locator.GetColorInfo().get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    const double width = root.bounds().size.width;
    double height = root.bounds().size.height;
    if (m_pushedStyle) {
        BuildTitleView();
    } else {
        height -= shell::SetSize("SCSCROLL", "Height");
    }
    if (!hidesBottomBarWhenPushed()) height -= 50;
    height -= 44 + 20;

    m_webView = std::make_shared<TradeWebView>(ui::Rect(0, 0, width, height), &m_locator, m_root,
                                               m_accounts);
    m_webView->setHostType(m_hostType);
    m_webView->setMenuDelegate(m_menuDelegate);
    root.addSubview(m_webView);
    m_webView->LoadPage(m_pagePath, core::ZavUtil::GetSkinScheme() != 0);

    if (m_pagePath.find("cd.html") != std::string::npos && !m_hideCDBtn) {
        // Images of the application itself, not of the skin.
        auto make = [&](double x, const char* image, void (TradeWebView::*action)()) {
            auto button = ui::MakeView<ui::Button>(ui::Rect(x, height - 60, 50, 50));
            button->setImage(ui::Image::Named(image), ui::kControlStateNormal);
            button->setAlpha(0.7);
            std::weak_ptr<TradeWebView> page = m_webView;
            button->addTarget(
                [page, action](ui::Button&) {
                    if (auto shown = page.lock()) ((*shown).*action)();
                },
                ui::kControlEventTouchUpInside);
            root.addSubview(button);
            return button;
        };
        m_cdCheck = make(width - 120, "cdcheck.png", &TradeWebView::OnCdCheck);
        m_cdAll = make(width - 60, "cdall.png", &TradeWebView::OnCdCheckAll);
    }
}

void TradeWebPageScreen::flush() {
    if (m_webView) m_webView->OnHeadFlushData();
}

}  // namespace trade
