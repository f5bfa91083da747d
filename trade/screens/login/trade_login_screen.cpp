#include "trade_login_screen.h"

#include <algorithm>
#include <cmath>

#include "custom_input_field.h"
#include "device/main_screen.h"
#include "size_set.h"
#include "trade_account_registry.h"
#include "trade_custom_setting.h"
#include "trade_display_settings.h"
#include "ui/navigation_controller.h"
#include "ui/url_opener.h"

namespace trade {
namespace {

// A size of the message-box group of the size set; the fallback when the
// set has none (no configuration pack).
double LoginBoxSize(const char* element, double fallback) {
    const double size = core::ZavSizeSet::sharedInstance().GetSize("MsgBox", element);
    return size > 0 ? size : fallback;
}

double LoginBoxFont(const char* element, double fallback) {
    const double size = core::ZavSizeSet::sharedInstance().GetFont("MsgBox", element);
    return size > 0 ? size : fallback;
}

const char* const kHostTitles[] = {"普通交易", "融资融券", "期货交易", "港股交易", "期权交易"};

std::shared_ptr<ui::Button> MakeButton(const std::string& title, const LoginPalette& p) {
    auto b = std::make_shared<ui::Button>();
    b->setTitle(title, ui::kControlStateNormal);
    b->setTitleColor(p.text, ui::kControlStateNormal);
    b->setTitleColor(p.note, ui::kControlStateDisabled);
    b->setBackgroundColor(p.button);
    return b;
}

std::shared_ptr<ui::TextField> MakeField(const std::string& placeholder, bool secure,
                                         const LoginPalette& p, double font) {
    // Keys of the desk's keyboard go through the keypad's rules too.
    auto f = std::make_shared<quotes::CustomInputField>();
    f->setPlaceholder(placeholder);
    f->setSecureTextEntry(secure);
    f->setKeyboardType(ui::KeyboardType::kNumberPad);
    f->setBackgroundColor(ui::Color::Clear());
    f->setTextColor(p.text);
    f->setFont(ui::Font::SystemFont(font));
    return f;
}

// A chosen value of a row: left-aligned beside the row's title.
std::shared_ptr<ui::Label> MakeLoginValueLabel(const LoginPalette& p, double font) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(ui::Font::SystemFont(font));
    l->setTextColor(p.text);
    return l;
}

// The clear tap area over a row.
std::shared_ptr<ui::Button> MakeLoginRowButton() {
    auto b = std::make_shared<ui::Button>();
    b->setBackgroundColor(ui::Color::Clear());
    return b;
}

constexpr char kLoginAccountTitle[] = "账        号";

}  // namespace

TradeLoginScreen::TradeLoginScreen(SessionMgrProtocol& sessions, TradeAccountRegistry& registry,
                                   Hooks hooks, uint64_t hostType, bool dark)
    : m_registry(registry),
      m_login(std::make_shared<TradeLogin>(sessions, registry)),
      m_hooks(std::move(hooks)),
      m_palette(LoginPalette::ForSkin(dark)),
      m_dark(dark) {
    m_login->SetView(this);
    if (const JYQSInfo* broker = registry.GetCurrentQSInfo()) m_login->selectQsid = broker->qsid;
    m_login->selectHostType = hostType;
    for (int32_t host : registry.segHosTypeArr) m_hostTypes.push_back(host);
    if (m_hostTypes.empty()) m_hostTypes = {kHostNormal, kHostCredit};
    // The card: as wide as the screen less its side margins, a header row,
    // the input rows and the login button.
    m_rowHeight = LoginBoxSize("Height", 44);
    m_buttonHeight = LoginBoxSize("ButtonHeight", 44);
    m_titleEdge = LoginBoxSize("Edge2", 10);
    m_edge = LoginBoxSize("Edge", 10);
    m_width = std::floor(platform::GetMainScreen().width - 2 * m_edge);
    m_valueFont = LoginBoxFont("FontTxt", 15);
    m_titleFont = LoginBoxFont("FontNoteTxt", 12);
}

void TradeLoginScreen::viewDidLoad() {
    // The bar of a pushed login; a pop-up has no bar and never shows it.
    if (m_hooks.styleBackButton) m_hooks.styleBackButton(*this);
    view()->setBackgroundColor(m_palette.back);
    // As a pop-up the view is the card, as wide as the screen less its
    // margins at any size the screen takes.
    view()->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
    m_box = ui::MakeView<ui::View>(ui::Rect(0, 0, m_width, 0));
    m_box->setBackgroundColor(m_palette.back);
    m_box->setCornerRadius(8);
    m_box->setClipsToBounds(true);
    view()->addSubview(m_box);
    ui::View* root = m_box.get();

    std::vector<std::string> titles;
    for (size_t i = 0; i < m_hostTypes.size(); ++i) {
        const bool fromLayout = i < m_registry.segTitleArr.size();
        const int32_t host = m_hostTypes[i];
        titles.push_back(fromLayout ? m_registry.segTitleArr[i]
                                    : kHostTitles[host >= 0 && host <= 4 ? host : 0]);
    }
    m_hosts = std::make_shared<ui::SegmentedControl>(titles);
    m_hosts->setTintColor(m_palette.accent);
    m_hosts->setTitleColors(m_palette.accent, ui::Color::White());
    FitHostTitles();
    m_headerLine = std::make_shared<ui::View>();
    m_headerLine->setBackgroundColor(m_palette.line);
    m_hosts->onValueChanged = [this](ui::SegmentedControl& s) {
        const int i = s.selectedSegmentIndex();
        if (i >= 0 && size_t(i) < m_hostTypes.size())
            SelectHostType(uint64_t(m_hostTypes[size_t(i)]));
    };

    // The rows' titles, the chosen values and the drop-down marks of the
    // rows with a picker.
    for (size_t i = 0; i < kLoginRowCount; ++i) {
        m_rowTitles[i] = std::make_shared<ui::Label>();
        m_rowTitles[i]->setFont(ui::Font::SystemFont(m_titleFont));
        m_rowTitles[i]->setTextColor(m_palette.note);
        m_rowLines[i] = std::make_shared<ui::View>();
        m_rowLines[i]->setBackgroundColor(m_palette.line);
        m_dropDowns[i] = std::make_shared<ui::Label>();
        m_dropDowns[i]->setText("▼");
        m_dropDowns[i]->setFont(ui::Font::SystemFont(12));
        m_dropDowns[i]->setTextColor(m_palette.note);
        m_dropDowns[i]->setTextAlignment(ui::TextAlignment::kCenter);
    }
    m_qsLabel = MakeLoginValueLabel(m_palette, m_valueFont);
    m_zhlxLabel = MakeLoginValueLabel(m_palette, m_valueFont);
    m_zhlxLabel->setText("资金账号");
    m_yybLabel = MakeLoginValueLabel(m_palette, m_valueFont);
    // A tap anywhere on a choice row opens its picker.
    m_typeButton = MakeLoginRowButton();
    m_typeButton->addTarget([this](ui::Button&) { Pick(1); }, ui::kControlEventTouchUpInside);
    m_branchButton = MakeLoginRowButton();
    m_branchButton->addTarget([this](ui::Button&) { Pick(3); }, ui::kControlEventTouchUpInside);
    m_brokerButton = MakeLoginRowButton();
    m_brokerButton->addTarget([this](ui::Button&) { Pick(4); }, ui::kControlEventTouchUpInside);
    // The account field's drop-down: the accounts logged in before.
    m_historyButton = MakeLoginRowButton();
    m_historyButton->setTitle("▼", ui::kControlStateNormal);
    m_historyButton->setTitleColor(m_palette.note, ui::kControlStateNormal);
    m_historyButton->setTitleFont(ui::Font::SystemFont(12));
    m_historyButton->addTarget([this](ui::Button&) { Pick(2); }, ui::kControlEventTouchUpInside);
    // The login tip with the number to call, at the foot of the form.
    m_tipButton = MakeButton("", m_palette);
    m_tipButton->setBackgroundColor(ui::Color::Clear());
    m_tipButton->setTitleColor(m_palette.note, ui::kControlStateNormal);
    m_tipButton->setTitleFont(ui::Font::SystemFont(13));
    m_tipButton->addTarget([this](ui::Button&) { OnButtonTel(); }, ui::kControlEventTouchUpInside);
    const std::vector<std::string> tips = LoginTips();
    if (tips.size() >= 2 && DialableNumber(tips[1]))
        m_tipButton->setTitle(tips[0] + " " + tips[1], ui::kControlStateNormal);
    else
        m_tipButton->setHidden(true);

    m_account = MakeField("请输入交易账号", false, m_palette, m_valueFont);
    m_password = MakeField("请输入交易密码", true, m_palette, m_valueFont);
    m_code = MakeField("请输入验证码", false, m_palette, m_valueFont);
    // The fields type with the numeric keypad; the password with the
    // system keyboard when the trade display settings ask for it.
    m_keyboard = std::make_shared<quotes::NumericKeyboard>(ui::Rect(0, 200, 320, 216));
    m_keyboard->delegate = this;
    const bool numericPassword =
        VovUruroConfig_V2::sharedInstance(m_login->selectHostType)->nJYXGMM_KeyboardType < 1;
    for (const auto& field : {m_account, m_password, m_code}) {
        field->setDelegate(this);
        // Escape and Return are the form's close and login buttons.
        if (auto* input = dynamic_cast<quotes::CustomInputField*>(field.get()))
            input->passesGestureKeys = true;
        if (field != m_password || numericPassword) field->setInputView(m_keyboard);
    }
    if (!numericPassword) m_password->setKeyboardType(ui::KeyboardType::kDefault);
    m_codeButton = MakeButton("", m_palette);
    m_codeButton->setTitleFont(ui::Font::BoldSystemFont(17));
    m_codeButton->addTarget(
        [this](ui::Button&) {
            m_login->m_yzmview.GenYzm();
            CodeRowChanged();
        },
        ui::kControlEventTouchUpInside);
    m_loginButton = MakeButton("交易登录", m_palette);
    m_loginButton->setBackgroundColor(m_palette.accent);
    m_loginButton->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_loginButton->setTitleFont(ui::Font::SystemFont(LoginBoxFont("FontBottonTxt", 15)));
    m_loginButton->addTarget([this](ui::Button&) { Submit(); }, ui::kControlEventTouchUpInside);
    // The close button at the card's top right: the skin's close image, a
    // cross where the skin has none.
    m_closeButton = MakeLoginRowButton();
    ui::ImagePtr close =
        m_hooks.skinImage ? m_hooks.skinImage("ZavJyCoreV2_Resource", "login_close") : nullptr;
    // The skin's pictures carry no scale: one larger than the button is
    // shrunk into it.
    const ui::Size closeBox(25, 25);
    if (close && (close->size().width > closeBox.width || close->size().height > closeBox.height))
        if (ui::ImagePtr fitted = ui::ScaledImage(*close, closeBox, ui::Image::ScreenScale()))
            close = fitted;
    if (close) {
        m_closeButton->setImage(close, ui::kControlStateNormal);
        m_closeButton->setImage(close, ui::kControlStateHighlighted);
    } else {
        m_closeButton->setTitle("✕", ui::kControlStateNormal);
        m_closeButton->setTitleColor(m_palette.note, ui::kControlStateNormal);
    }
    m_closeButton->addTarget(
        [this](ui::Button&) {
            killtextfocus();
            if (m_hooks.onLoginQuit) m_hooks.onLoginQuit();
        },
        ui::kControlEventTouchUpInside);
    m_progress = std::make_shared<ui::Label>();
    m_progress->setText("正在登录…");
    m_progress->setTextAlignment(ui::TextAlignment::kCenter);
    m_progress->setBackgroundColor(ui::Color::FromWhite(0, 0.6));
    m_progress->setTextColor(ui::Color::White());
    m_progress->setHidden(true);

    root->addSubview(m_hosts);
    root->addSubview(m_headerLine);
    for (size_t i = 0; i < kLoginRowCount; ++i) {
        root->addSubview(m_rowLines[i]);
        root->addSubview(m_rowTitles[i]);
        root->addSubview(m_dropDowns[i]);
    }
    // The row buttons lie over the value labels they open a picker for.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{
             m_qsLabel, m_zhlxLabel, m_yybLabel, m_brokerButton, m_typeButton, m_branchButton,
             m_account, m_historyButton, m_password, m_code, m_codeButton, m_loginButton,
             m_closeButton, m_tipButton, m_progress})
        root->addSubview(v);
    SelectBroker(m_login->selectQsid);
    SelectHostType(m_login->selectHostType);
}

TradeLoginScreen::~TradeLoginScreen() {
    if (m_telAlert) m_telAlert->setDelegate(nullptr);
    if (m_keyboard) m_keyboard->delegate = nullptr;
    for (const auto& field : {m_account, m_password, m_code})
        if (field) field->setDelegate(nullptr);
}

void TradeLoginScreen::SelectBroker(uint64_t qsid) {
    m_login->selectQsid = qsid;
    const JYQSInfo* broker = m_registry.GetQSInfo(qsid);
    const std::string tag = broker != nullptr ? broker->qstag : std::string();
    if (m_qsLabel) m_qsLabel->setText(tag);
    // The broker's own first account type and branch; the account stays.
    m_modeIndex = 0;
    m_branchIndex = 0;
    RefreshChoices();
}

std::vector<std::string> TradeLoginScreen::HistoryAccounts() const {
    std::vector<std::string> out;
    const auto& history = m_registry.histAccountInfo();
    if (!history) return out;
    const platform::Value* list = history->Find(std::to_string(m_login->selectHostType));
    if (list == nullptr || !list->IsArray()) return out;
    // Only the account of each entry is read.
    for (const platform::Value& entry : list->Elements()) {
        if (!entry.IsDictionary()) continue;
        std::string account = entry["account"].StringValue();
        if (!account.empty()) out.push_back(std::move(account));
    }
    return out;
}

void TradeLoginScreen::AutoFillInput() {
    if (!m_account) return;
    const std::vector<std::string> accounts = HistoryAccounts();
    m_account->setText(accounts.empty() ? std::string() : accounts.front());
    m_password->setText("");
    m_code->setText("");
    m_login->m_yzmview.GenYzm();
    CodeRowChanged();
}

std::vector<std::string> TradeLoginScreen::LoginTips() const {
    return m_hooks.loginTips ? m_hooks.loginTips()
                             : JYCustomSetting::sharedInstance().arrLoginTipInfo;
}

std::optional<std::string> TradeLoginScreen::DialableNumber(const std::string& text) {
    // Digits with "+" and "-" only: nothing in the address can do more than
    // name the number to call.
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '+' && c != '-')
            return std::nullopt;
    }
    if (!digit || text.size() > 32) return std::nullopt;
    return text;
}

void TradeLoginScreen::OnButtonTel() {
    const std::vector<std::string> tips = LoginTips();
    if (tips.size() < 2) return;
    const std::optional<std::string> number = DialableNumber(tips[1]);
    if (!number) return;
    // The user confirms before the call is placed.
    m_telNumber = *number;
    m_telAlert = std::make_shared<ui::AlertView>("拨打电话", *number, this, "取消",
                                                 std::vector<std::string>{"呼叫"});
    m_telAlert->show();
}

void TradeLoginScreen::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != m_telAlert.get() || index != alert.firstOtherButtonIndex()) return;
    ui::OpenURL("tel:" + m_telNumber);
}

void TradeLoginScreen::SelectHostType(uint64_t hostType) {
    m_login->selectHostType = hostType;
    for (size_t i = 0; i < m_hostTypes.size(); ++i)
        if (uint64_t(m_hostTypes[i]) == hostType && m_hosts)
            m_hosts->setSelectedSegmentIndex(int(i));
    m_modeIndex = 0;
    m_branchIndex = 0;
    RefreshChoices();
    AutoFillInput();
}

void TradeLoginScreen::PresetAccount(uint64_t qsid, uint64_t hostType, uint64_t accountType,
                                     const std::string& branchId, const std::string& account) {
    if (m_registry.GetQSInfo(qsid) != nullptr) SelectBroker(qsid);
    SelectHostType(hostType);
    const auto modes = Modes();
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i]->accounttype == accountType) m_modeIndex = i;
    const auto branches = Branches();
    for (size_t i = 0; i < branches.size(); ++i)
        if (branches[i]->branchid == branchId) m_branchIndex = i;
    RefreshChoices();
    if (m_account) m_account->setText(account);
}

std::vector<const JYQSLoginMode*> TradeLoginScreen::Modes() const {
    std::vector<const JYQSLoginMode*> out;
    if (const JYQSInfo* broker = m_registry.GetQSInfo(m_login->selectQsid))
        for (const auto& m : broker->jsqsloginmodes)
            if (m->AppliesTo(int32_t(m_login->selectHostType))) out.push_back(m.get());
    return out;
}

std::vector<const JYQSBranch*> TradeLoginScreen::Branches() const {
    std::vector<const JYQSBranch*> out;
    if (const JYQSInfo* broker = m_registry.GetQSInfo(m_login->selectQsid))
        for (const auto& b : broker->jsqsbranchs)
            if (b->hosttype == m_login->selectHostType) out.push_back(b.get());
    return out;
}

void TradeLoginScreen::RefreshChoices() {
    const auto modes = Modes();
    const auto branches = Branches();
    if (!modes.empty()) {
        const JYQSLoginMode* mode = modes[m_modeIndex % modes.size()];
        m_login->selectAccountType = mode->accounttype;
        if (m_zhlxLabel) m_zhlxLabel->setText(mode->prompt);
    }
    if (!branches.empty()) {
        const JYQSBranch* branch = branches[m_branchIndex % branches.size()];
        m_login->selectBranchID = branch->branchid;
        if (m_yybLabel) m_yybLabel->setText(branch->name);
    } else {
        // No branch of the host type: none is sent at login.
        m_login->selectBranchID.clear();
        if (m_yybLabel) m_yybLabel->setText("");
    }
    Layout();
}

void TradeLoginScreen::InitTableData() {
    m_rows.clear();
    if (m_registry.jyqsinfos().size() >= 2) m_rows.push_back(LoginRow::kBroker);
    if (!m_registry.isHideLoginZHLB) m_rows.push_back(LoginRow::kAccountType);
    // The branch row follows the ordinary trade's branches whatever host
    // type is chosen.
    const JYQSInfo* broker = m_registry.GetQSInfo(m_login->selectQsid);
    if (broker != nullptr && broker->GetBranchNum(kHostNormal) >= 2)
        m_rows.push_back(LoginRow::kBranch);
    m_rows.push_back(LoginRow::kAccount);
    m_rows.push_back(LoginRow::kPassword);
    if (m_login->m_bCheckYZM) m_rows.push_back(LoginRow::kCode);
}

std::string TradeLoginScreen::AccountRowTitle() const {
    if (!m_registry.isHideLoginZHLB) return kLoginAccountTitle;
    const JYQSInfo* broker = m_registry.GetQSInfo(m_login->selectQsid);
    if (broker == nullptr || broker->jsqsloginmodes.size() != 1) return kLoginAccountTitle;
    switch (broker->jsqsloginmodes.front()->accounttype) {
        case 9:
            return "客  户  号";
        case 8:
            return "资金账号";
        default:
            return kLoginAccountTitle;
    }
}

void TradeLoginScreen::Layout() {
    if (!m_hosts) return;
    const double W = m_width, R = m_rowHeight;
    // The header: the host-type switch centred at its top, the close button
    // at its right, a divider under it.
    const ui::Size fit = m_hosts->sizeThatFits({});
    m_hosts->setFrame(ui::Rect(std::floor((W - fit.width) / 2), 8, fit.width, fit.height));
    m_closeButton->setFrame(ui::Rect(W - 30, 10, 25, 25));
    m_headerLine->setFrame(ui::Rect(0, R - 1, W, 1));
    double y = R;

    // The rows: the title in the left third, the value beside it, the
    // drop-down mark of a row with a picker at the right edge and a
    // hairline over each row.
    InitTableData();
    const double valueX = std::floor(W / 3);
    const double valueWidth = W - valueX - 30;
    // A field's text starts inside its own padding: the field stands that
    // much to the left, so its text lines up with the chosen values.
    const double pad = ui::TextField::kHorizontalPadding;
    const double hairline = std::floor(platform::GetMainScreen().width) == 414 ? 0.25 : 0.5;
    for (size_t i = 0; i < kLoginRowCount; ++i) {
        m_rowTitles[i]->setHidden(true);
        m_rowLines[i]->setHidden(true);
        m_dropDowns[i]->setHidden(true);
    }
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{
             m_qsLabel, m_zhlxLabel, m_yybLabel, m_brokerButton, m_typeButton, m_branchButton,
             m_account, m_historyButton, m_password, m_code, m_codeButton})
        v->setHidden(true);
    auto show = [](const ui::ViewPtr& v, const ui::Rect& frame) {
        v->setHidden(false);
        v->setFrame(frame);
    };
    const char* const titles[kLoginRowCount] = {"选择券商",         "账号类型", "营  业  部",
                                                kLoginAccountTitle, "交易密码", "验  证  码"};
    for (LoginRow row : m_rows) {
        const size_t i = size_t(row);
        show(m_rowLines[i], ui::Rect(0, y + 0.25, W, hairline));
        show(m_rowTitles[i], ui::Rect(m_titleEdge, y, valueX - m_titleEdge, R));
        m_rowTitles[i]->setText(row == LoginRow::kAccount ? AccountRowTitle() : titles[i]);
        const ui::Rect value(valueX, y, valueWidth, R);
        const ui::Rect dropDown(W - 25, y + (R - 20) / 2, 20, 20);
        const ui::Rect whole(0, y, W, R);
        switch (row) {
            case LoginRow::kBroker:
                show(m_qsLabel, value);
                show(m_dropDowns[i], dropDown);
                show(m_brokerButton, whole);
                break;
            case LoginRow::kAccountType:
                show(m_zhlxLabel, value);
                show(m_dropDowns[i], dropDown);
                show(m_typeButton, whole);
                break;
            case LoginRow::kBranch:
                show(m_yybLabel, value);
                show(m_dropDowns[i], dropDown);
                show(m_branchButton, whole);
                break;
            case LoginRow::kAccount:
                show(m_account, ui::Rect(valueX - pad, y, valueWidth + pad, R));
                show(m_historyButton, ui::Rect(W - 30, y, 30, R));
                break;
            case LoginRow::kPassword:
                show(m_password, ui::Rect(valueX - pad, y, valueWidth + pad, R));
                break;
            case LoginRow::kCode:
                show(m_code, ui::Rect(valueX - pad, y, valueWidth - 50 + pad, R));
                show(m_codeButton, ui::Rect(W - 70, y + 4, 60, R - 8));
                break;
        }
        y += R;
    }
    // The login button across the card's foot; under it the login tip
    // when the trade custom settings name a number to call.
    m_loginButton->setFrame(ui::Rect(0, y, W, m_buttonHeight));
    y += m_buttonHeight;
    if (!m_tipButton->isHidden()) {
        m_tipButton->setFrame(ui::Rect(m_titleEdge, y, W - 2 * m_titleEdge, 28));
        y += 28;
    }
    m_progress->setFrame(ui::Rect(0, 0, W, y));
    // A pop-up's view is the card with its round corners; a pushed login's
    // is the page behind the card.
    const bool pushed = IsPushed();
    view()->setBackgroundColor(pushed ? m_palette.back : ui::Color::Clear());
    if (pushed) {
        // Pushed: the form stands centred near the top of the screen.
        const double width = view()->bounds().width();
        m_box->setFrame(ui::Rect(std::max(0.0, (width - W) / 2), 12 - m_slide, W, y));
        return;
    }
    // A pop-up is the form itself; a change of its height (the code row)
    // keeps it where the presenter centred it.
    m_box->setFrame(ui::Rect(0, 0, W, y));
    const bool placed = view()->superview() != nullptr;
    const ui::Point centre = view()->center();
    view()->setFrame(ui::Rect(0, 0, W, y));
    if (placed) view()->setCenter(centre);
}

void TradeLoginScreen::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // A new code each time the form shows, and the form at rest.
    m_login->m_yzmview.GenYzm();
    SlideCard(0);
    CodeRowChanged();
}

bool TradeLoginScreen::IsPushed() const {
    // A pop-up presented from a page of a navigation stack has a
    // navigation controller too; only a pushed login is its child.
    return dynamic_cast<ui::NavigationController*>(parentViewController()) != nullptr;
}

ui::View* TradeLoginScreen::Card() { return IsPushed() ? m_box.get() : view(); }

void TradeLoginScreen::SlideCard(double slide) {
    if (!m_box || slide == m_slide) return;
    ui::View* card = Card();
    const double by = m_slide - slide;
    m_slide = slide;
    ui::View::animate(0.3, [card, by] { card->setFrame(card->frame().Offset(0, by)); });
}

void TradeLoginScreen::textFieldDidBeginEditing(ui::TextField& field) {
    m_keyboard->setTarget(&field);
    // Slide the form up by as much as its lower edge (at rest) lies below
    // the keypad's top, and 5 points more; never down.
    ui::View* card = Card();
    ui::View* root = card->rootView();
    if (root == nullptr || field.inputView() == nullptr) return;
    const ui::Rect rest = card->convertRectToView(card->bounds(), root).Offset(0, m_slide);
    const double keypadTop = root->bounds().height() - quotes::NumericKeyboard::kHeight;
    SlideCard(std::max(0.0, rest.MaxY() - keypadTop + 5));
}

void TradeLoginScreen::textFieldDidEndEditing(ui::TextField& field) {
    if (m_keyboard->target() == &field) m_keyboard->setTarget(nullptr);
    // Back to rest unless another field took over.
    if (ui::TextField::FirstResponder() == nullptr) SlideCard(0);
}

bool TradeLoginScreen::textFieldShouldReturn(ui::TextField&) {
    killtextfocus();
    return false;
}

void TradeLoginScreen::killtextfocus() {
    for (const auto& field : {m_account, m_password, m_code})
        if (field) field->resignFirstResponder();
    SlideCard(0);
}

void TradeLoginScreen::numberKeyboardInput(ui::TextField* field, int64_t digit) {
    // Typed at the caret in place of the selection. Straight into the
    // field: the digits of a password never pass through the clipboard.
    if (field != nullptr) field->insertText(std::to_string(digit));
}

void TradeLoginScreen::numberKeyboardBackspace(ui::TextField* field) {
    if (field == nullptr || field->text().empty()) return;
    const ui::TextField::Range range = field->selectedRange();
    if (range.location == 0 && range.length == 0) return;
    // The selection, or the character before the caret; the caret stays
    // where the deleted text began.
    field->deleteBackward();
}

void TradeLoginScreen::changeKeyboardType(ui::TextField*) { killtextfocus(); }

void TradeLoginScreen::FitHostTitles() {
    // Bold 14-point titles, smaller (down to 9 points) when the layout
    // names more host types than fit between the close button and its
    // mirror at 14.
    for (double size = 14; size >= 9; --size) {
        for (const ui::ViewPtr& segment : m_hosts->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(segment.get()))
                button->setTitleFont(ui::Font::BoldSystemFont(size));
        if (m_hosts->sizeThatFits({}).width <= m_width - 2 * 35) break;
    }
}

void TradeLoginScreen::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!m_box) return;
    // The card is as wide as the screen less its margins: pushed, the
    // page's width tells the screen's; a pop-up is the card itself, which
    // its presenter narrows or widens with the screen (a window resized).
    const double shown = view()->bounds().width();
    const double width = IsPushed() ? std::floor(shown - 2 * m_edge) : shown;
    const bool resized = width > 0 && width != m_width;
    if (resized) {
        m_width = width;
        FitHostTitles();
    }
    if (resized || IsPushed()) Layout();
}

void TradeLoginScreen::Pick(uint64_t type) {
    killtextfocus();
    std::vector<std::string> items;
    const char* title = "";
    switch (type) {
        case 1:
            title = "账号类型选择";
            for (const JYQSLoginMode* m : Modes()) items.push_back(m->prompt);
            break;
        case 2:
            title = "历史账号选择";
            items = HistoryAccounts();
            break;
        case 3:
            title = "营业部选择";
            for (const JYQSBranch* b : Branches()) items.push_back(b->name);
            break;
        case 4:
            title = "券商选择";
            for (const JYQSInfo& b : m_registry.jyqsinfos()) items.push_back(b.qstag);
            break;
        default:
            return;
    }
    // A pop-up over the form, on the dark cover, covering what the form
    // covers; it slides back out when it reports.
    ui::View* over = PickerHost();
    m_picker = std::make_shared<LoginPicker>(title, std::move(items), type, m_dark);
    m_picker->view()->setFrame(ui::Rect({0, 0}, over->bounds().size));
    m_picker->onSelect = [this](LoginPicker& picker, int64_t row) {
        const uint64_t kind = picker.type();
        // Kept until the choice is taken: the call runs inside the picker.
        std::shared_ptr<LoginPicker> shown = std::move(m_picker);
        dismissPopupViewControllerWithAnimationType(kPickerAnimation);
        ShowMask(false);
        if (row >= 0) TakePick(kind, size_t(row));
    };
    ShowMask(true);
    presentPopupViewController(m_picker, kPickerAnimation);
}

ui::View* TradeLoginScreen::PickerHost() {
    // A pop-up's picker lies over what the pop-up covers; a pushed or root
    // form's over the form's own view.
    ViewController* parent = parentViewController();
    if (parent != nullptr && parent->popupViewController() == this && view()->superview())
        return view()->superview();
    return view();
}

void TradeLoginScreen::ShowMask(bool shown) {
    if (shown) {
        ui::View* over = PickerHost();
        if (!m_mask) {
            m_mask = ui::MakeView<ui::View>();
            m_mask->setTag(kMaskTag);
            m_mask->setBackgroundColor(ui::Color::Black());
            m_mask->setUserInteractionEnabled(false);
        }
        m_mask->setFrame(ui::Rect({0, 0}, over->bounds().size));
        m_mask->setAlpha(0.5);
        over->addSubview(m_mask);
        return;
    }
    if (!m_mask || !m_mask->superview()) return;
    auto mask = m_mask;
    ui::View::animate(
        0.5, [mask] { mask->setAlpha(0); },
        [mask](bool) {
            if (mask->alpha() == 0) mask->removeFromSuperview();
        });
}

bool TradeLoginScreen::keyCommand(const ui::KeyEvent& key) {
    // The form's own keys: Escape is the close button, Return the login
    // button (the picker over it takes its keys first).
    if (m_picker || key.modifiers != ui::kModifierNone) return false;
    if (key.code == ui::KeyCode::kEscape) return ui::PressButton(m_closeButton.get());
    if (key.code == ui::KeyCode::kReturn) return ui::PressButton(m_loginButton.get());
    return false;
}

void TradeLoginScreen::TakePick(uint64_t type, size_t row) {
    switch (type) {
        case 1:
            m_modeIndex = row;
            RefreshChoices();
            break;
        case 2: {
            const std::vector<std::string> accounts = HistoryAccounts();
            if (row >= accounts.size()) return;
            m_account->setText(accounts[row]);
            m_password->setText("");
            m_code->setText("");
            m_login->m_yzmview.GenYzm();
            CodeRowChanged();
            break;
        }
        case 3:
            m_branchIndex = row;
            RefreshChoices();
            break;
        case 4:
            if (row < m_registry.jyqsinfos().size()) SelectBroker(m_registry.jyqsinfos()[row].qsid);
            break;
        default:
            break;
    }
}

void TradeLoginScreen::Submit() {
    m_login->m_userText = m_account->text();
    const std::string& pw = m_password->text();
    m_login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>(pw.data()), pw.size());
    m_login->m_yzmText = m_code->text();
    m_login->OnDoneButtonClick();
}

void TradeLoginScreen::ShowLoginAlert(const std::string& title, const std::string& message) {
    m_alert =
        std::make_shared<ui::AlertView>(title.empty() ? "提示" : title, message, nullptr, "确定");
    m_alert->show();
}

void TradeLoginScreen::FocusLoginField(LoginField field) {
    ui::TextField* f = field == LoginField::kAccount    ? m_account.get()
                       : field == LoginField::kPassword ? m_password.get()
                                                        : m_code.get();
    if (f != nullptr) f->becomeFirstResponder();
}

void TradeLoginScreen::ClearCodeField() {
    if (m_code) m_code->setText("");
}

void TradeLoginScreen::SetLoginRunning(bool running) {
    if (m_loginButton) m_loginButton->setEnabled(!running);
    if (m_progress) m_progress->setHidden(!running);
}

void TradeLoginScreen::CodeRowChanged() {
    if (!m_codeButton) return;
    const auto& code = m_login->m_yzmview.GetYzmstr();
    m_codeButton->setTitle(code ? *code : "", ui::kControlStateNormal);
    if (!m_login->m_bCheckYZM) m_code->setText("");
    Layout();
}

void TradeLoginScreen::LoginOK(int32_t sessionId) {
    if (m_password) m_password->setText("");
    if (m_hooks.onLoginOK) m_hooks.onLoginOK(sessionId, int32_t(m_login->selectHostType));
}

}  // namespace trade
