#include "trade_login_screen.h"

#include <algorithm>

#include "trade_account_registry.h"
#include "trade_custom_setting.h"
#include "ui/url_opener.h"

namespace trade {
namespace {

constexpr double kWidth = 300;
constexpr double kRow = 40;
constexpr double kPad = 12;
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
                                         const LoginPalette& p) {
    auto f = std::make_shared<ui::TextField>();
    f->setPlaceholder(placeholder);
    f->setSecureTextEntry(secure);
    f->setKeyboardType(ui::KeyboardType::kNumberPad);
    f->setBackgroundColor(p.field);
    f->setTextColor(p.text);
    return f;
}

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
}

void TradeLoginScreen::viewDidLoad() {
    // The bar of a pushed login; a pop-up has no bar and never shows it.
    if (m_hooks.styleBackButton) m_hooks.styleBackButton(*this);
    view()->setBackgroundColor(m_palette.back);
    m_box = ui::MakeView<ui::View>(ui::Rect(0, 0, kWidth, 0));
    m_box->setBackgroundColor(m_palette.back);
    view()->addSubview(m_box);
    ui::View* root = m_box.get();
    m_title = std::make_shared<ui::Label>();
    m_title->setFont(ui::Font::BoldSystemFont(17));
    m_title->setTextAlignment(ui::TextAlignment::kCenter);
    m_title->setTextColor(m_palette.text);

    std::vector<std::string> titles;
    for (size_t i = 0; i < m_hostTypes.size(); ++i) {
        const bool fromLayout = i < m_registry.segTitleArr.size();
        const int32_t host = m_hostTypes[i];
        titles.push_back(fromLayout ? m_registry.segTitleArr[i]
                                    : kHostTitles[host >= 0 && host <= 4 ? host : 0]);
    }
    m_hosts = std::make_shared<ui::SegmentedControl>(titles);
    // Bold 14-point titles, smaller (down to 9 points) when the layout
    // names more host types than fit the form's width at 14.
    for (double size = 14; size >= 9; --size) {
        for (const ui::ViewPtr& segment : m_hosts->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(segment.get()))
                button->setTitleFont(ui::Font::BoldSystemFont(size));
        if (m_hosts->sizeThatFits({}).width <= kWidth - 2 * kPad) break;
    }
    m_hosts->onValueChanged = [this](ui::SegmentedControl& s) {
        const int i = s.selectedSegmentIndex();
        if (i >= 0 && size_t(i) < m_hostTypes.size())
            SelectHostType(uint64_t(m_hostTypes[size_t(i)]));
    };

    m_typeButton = MakeButton("", m_palette);
    m_typeButton->addTarget([this](ui::Button&) { Pick(1); }, ui::kControlEventTouchUpInside);
    m_branchButton = MakeButton("", m_palette);
    m_branchButton->addTarget([this](ui::Button&) { Pick(3); }, ui::kControlEventTouchUpInside);

    m_brokerButton = MakeButton("", m_palette);
    m_brokerButton->addTarget([this](ui::Button&) { Pick(4); }, ui::kControlEventTouchUpInside);
    // The account field's drop-down: the accounts logged in before.
    m_historyButton = MakeButton("▼", m_palette);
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

    m_account = MakeField("请输入账号", false, m_palette);
    m_password = MakeField("请输入交易密码", true, m_palette);
    m_code = MakeField("请输入验证码", false, m_palette);
    m_codeButton = MakeButton("", m_palette);
    m_codeButton->setTitleFont(ui::Font::BoldSystemFont(17));
    m_codeButton->addTarget(
        [this](ui::Button&) {
            m_login->m_yzmview.GenYzm();
            CodeRowChanged();
        },
        ui::kControlEventTouchUpInside);
    m_loginButton = MakeButton("登录", m_palette);
    m_loginButton->setBackgroundColor(m_palette.accent);
    m_loginButton->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_loginButton->addTarget([this](ui::Button&) { Submit(); }, ui::kControlEventTouchUpInside);
    m_closeButton = MakeButton("关闭", m_palette);
    m_closeButton->addTarget(
        [this](ui::Button&) {
            if (m_hooks.onLoginQuit) m_hooks.onLoginQuit();
        },
        ui::kControlEventTouchUpInside);
    m_progress = std::make_shared<ui::Label>();
    m_progress->setText("正在登录…");
    m_progress->setTextAlignment(ui::TextAlignment::kCenter);
    m_progress->setBackgroundColor(ui::Color::FromWhite(0, 0.6));
    m_progress->setTextColor(ui::Color::White());
    m_progress->setHidden(true);

    for (const ui::ViewPtr& v :
         std::vector<ui::ViewPtr>{m_title, m_hosts, m_brokerButton, m_typeButton, m_branchButton,
                                  m_account, m_historyButton, m_password, m_code, m_codeButton,
                                  m_loginButton, m_closeButton, m_tipButton, m_progress})
        root->addSubview(v);
    SelectBroker(m_login->selectQsid);
    SelectHostType(m_login->selectHostType);
}

void TradeLoginScreen::SelectBroker(uint64_t qsid) {
    m_login->selectQsid = qsid;
    const JYQSInfo* broker = m_registry.GetQSInfo(qsid);
    const std::string tag = broker != nullptr ? broker->qstag : std::string();
    if (m_title) m_title->setText(tag + " 交易登录");
    if (m_brokerButton) m_brokerButton->setTitle("券商：" + tag, ui::kControlStateNormal);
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
        if (m_typeButton)
            m_typeButton->setTitle("账户类型：" + mode->prompt, ui::kControlStateNormal);
    }
    if (!branches.empty()) {
        const JYQSBranch* branch = branches[m_branchIndex % branches.size()];
        m_login->selectBranchID = branch->branchid;
        if (m_branchButton)
            m_branchButton->setTitle("营业部：" + branch->name, ui::kControlStateNormal);
    } else {
        m_login->selectBranchID.clear();
    }
    Layout();
}

void TradeLoginScreen::Layout() {
    if (!m_title) return;
    double y = kPad;
    const double w = kWidth - 2 * kPad;
    auto place = [&](const ui::ViewPtr& v, bool shown) {
        v->setHidden(!shown);
        if (!shown) return;
        v->setFrame(ui::Rect(kPad, y, w, kRow - 6));
        y += kRow;
    };
    place(m_title, true);
    place(m_hosts, m_hostTypes.size() > 1);
    place(m_brokerButton, m_registry.jyqsinfos().size() >= 2);
    place(m_typeButton, !m_registry.isHideLoginZHLB && !Modes().empty());
    place(m_branchButton, !Branches().empty());
    m_account->setFrame(ui::Rect(kPad, y, w - 40, kRow - 6));
    m_historyButton->setFrame(ui::Rect(kWidth - kPad - 36, y, 36, kRow - 6));
    y += kRow;
    place(m_password, true);
    const bool code = m_login->m_bCheckYZM;
    m_codeButton->setHidden(!code);
    if (code) {
        m_code->setHidden(false);
        m_code->setFrame(ui::Rect(kPad, y, w - 80, kRow - 6));
        m_codeButton->setFrame(ui::Rect(kWidth - kPad - 72, y, 72, kRow - 6));
        y += kRow;
    } else {
        m_code->setHidden(true);
    }
    y += 4;
    m_closeButton->setFrame(ui::Rect(kPad, y, (w - kPad) / 2, kRow));
    m_loginButton->setFrame(ui::Rect(kPad + (w + kPad) / 2, y, (w - kPad) / 2, kRow));
    y += kRow;
    if (!m_tipButton->isHidden()) {
        m_tipButton->setFrame(ui::Rect(kPad, y + 4, w, 24));
        y += 28;
    }
    y += kPad;
    m_progress->setFrame(ui::Rect(0, 0, kWidth, y));
    if (navigationController() != nullptr) {
        // Pushed: the form stands centred at the top of the screen.
        const double width = view()->bounds().width();
        m_box->setFrame(ui::Rect(std::max(0.0, (width - kWidth) / 2), kPad, kWidth, y));
        return;
    }
    // A pop-up is the form itself; a change of its height (the code row)
    // keeps it where the presenter centred it.
    m_box->setFrame(ui::Rect(0, 0, kWidth, y));
    const bool placed = view()->superview() != nullptr;
    const ui::Point centre = view()->center();
    view()->setFrame(ui::Rect(0, 0, kWidth, y));
    if (placed) view()->setCenter(centre);
}

void TradeLoginScreen::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    Layout();
}

void TradeLoginScreen::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (navigationController() != nullptr) Layout();
}

void TradeLoginScreen::Pick(uint64_t type) {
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
    m_picker = std::make_shared<LoginPicker>(title, std::move(items), type, m_dark);
    m_picker->onSelect = [this](LoginPicker& picker, int64_t row) {
        const uint64_t kind = picker.type();
        dismissViewControllerAnimated(false);
        // Kept until the choice is taken: the call runs inside the picker.
        std::shared_ptr<LoginPicker> shown = std::move(m_picker);
        if (row >= 0) TakePick(kind, size_t(row));
    };
    presentViewController(m_picker, false);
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
