#include "account_manager_screen.h"

#include "frame_theme.h"
#include "ui/cell_accessory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {
namespace {

const ManagerTraits kTraits[] = {
    {"ZavAccountManagerViewController", "账号管理", "交易账号管理", "添加新帐户", false,
     ManagerTraits::UserTap::kLogin, true, false, ManagerTraits::BindIcon::kBindOnly, true, false,
     false},
    {"ZavAccountManagerWithUserViewController", "账户管理", "本地交易账号管理", "添加新账号", true,
     ManagerTraits::UserTap::kMoreBind, true, true, ManagerTraits::BindIcon::kBindUnbind, false,
     true, true},
    {"ZavAccountManagerWithLimitUserViewController", "账户管理", "本地交易账号管理", "添加新账号",
     false, ManagerTraits::UserTap::kNothing, false, true, ManagerTraits::BindIcon::kNone, false,
     true, true},
};

// The manager is a light grouped table in every skin: white rows with black
// and grey texts between light grey section bands, as its header titles in
// the skin's detail colour expect.
ui::Color LineColor() { return ui::Color::FromBytes(200, 199, 204); }
ui::Color HeaderBack() { return ui::Color::FromBytes(239, 239, 244); }
ui::Color RowBack() { return ui::Color::White(); }
ui::Color RowText() { return ui::Color::Black(); }
ui::Color RowGreyText() { return ui::Color::Gray(); }
ui::Color AddTextColor() { return ui::Color::FromBytes(0, 122, 255); }

constexpr int kTopLineTag = 30001;
constexpr int kBottomLineTag = 30002;

std::shared_ptr<ui::Label> MakeLabel(const ui::Rect& frame, const std::string& text, double size,
                                     ui::Color colour,
                                     ui::TextAlignment alignment = ui::TextAlignment::kLeft) {
    auto label = std::make_shared<ui::Label>();
    label->setFrame(frame);
    label->setText(text);
    label->setFont(ui::Font::SystemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

// The row's own separator lines, made once and shown as the row needs.
void AddRowLines(ui::TableViewCell& cell, double width) {
    for (auto [tag, y] : {std::pair{kTopLineTag, 0.0}, std::pair{kBottomLineTag, 49.5}}) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, y, width, 0.5));
        line->setBackgroundColor(LineColor());
        line->setTag(tag);
        line->setHidden(true);
        cell.contentView().addSubview(line);
    }
}
void ShowRowLines(ui::TableViewCell& cell, bool top, bool bottom) {
    if (ui::View* v = cell.contentView().viewWithTag(kTopLineTag)) v->setHidden(!top);
    if (ui::View* v = cell.contentView().viewWithTag(kBottomLineTag)) v->setHidden(!bottom);
}

}  // namespace

const ManagerTraits& TraitsOf(ManagerVariant variant) { return kTraits[size_t(variant)]; }

ZavAccountManagerScreen::ZavAccountManagerScreen(AccountEnv env, ManagerVariant variant,
                                                 std::shared_ptr<TradeAccountsPort> trade)
    : AccountScreen(std::move(env)), m_variant(variant), m_trade(std::move(trade)) {
    if (variant == ManagerVariant::kWithoutUser && settings() != nullptr)
        m_hidePUL = settings()->bHidePUL || settings()->bHidePULInAccountManager ? 1 : 0;
    initTradeAccounts();
}

void ZavAccountManagerScreen::viewDidLoad() {
    SetUpBar(traits().title, [this] { back(); });
    MakeTable();
    view()->setBackgroundColor(HeaderBack());
    m_tableView->setBackgroundColor(HeaderBack());
}

void ZavAccountManagerScreen::viewDidAppear(bool animated) {
    AccountScreen::viewDidAppear(animated);
    if (traits().bindings)
        initBind();
    else if (traits().reloadOnAppear)
        Reload();
}

void ZavAccountManagerScreen::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void ZavAccountManagerScreen::Reload() {
    if (m_tableView) m_tableView->reloadData();
}

void ZavAccountManagerScreen::initTradeAccounts() {
    m_local = RecordsFromHistory(m_trade ? m_trade->History() : std::nullopt, traits().localKhh);
}

void ZavAccountManagerScreen::initBind() {
    // Emptied at once and redrawn, so that the table never asks for rows
    // the lists no longer hold; filled again by the answer.
    m_bound.clear();
    m_unbound.clear();
    Reload();
    core::ZavUserInfo* record = user();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Call("PUL.cget_zh_connect", BoundAccountsBody("340", record ? record->m_uid : std::string()),
         configuredSessionType(), [weak](const platform::Value& answer, const platform::Value&) {
             if (auto self = std::dynamic_pointer_cast<ZavAccountManagerScreen>(weak.lock()))
                 self->OnGetInitBindResult(answer);
         });
}

void ZavAccountManagerScreen::OnGetInitBindResult(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        Notice(ErrInfo(answer));
        Reload();
        return;
    }
    std::optional<std::vector<ZavAccountInfoStruct>> bound = BoundTradeAccounts(answer);
    if (!bound) {
        Reload();
        return;
    }
    m_bound.clear();
    m_unbound.clear();
    for (ZavAccountInfoStruct& r : *bound) {
        bool known = false;
        for (const ZavAccountInfoStruct& l : m_local) known = known || isStructEqual(l, r);
        if (!known) m_local.push_back(r);
        m_bound.push_back(std::move(r));
    }
    for (const ZavAccountInfoStruct& l : m_local) {
        bool isBound = false;
        for (const ZavAccountInfoStruct& b : m_bound) isBound = isBound || isStructEqual(l, b);
        if (!isBound) m_unbound.push_back(l);
    }
    Reload();
}

std::vector<ManagerSection> ZavAccountManagerScreen::Sections() const {
    switch (m_variant) {
        case ManagerVariant::kWithUser:
            return {ManagerSection::kUser, ManagerSection::kBound, ManagerSection::kLocal,
                    ManagerSection::kActions};
        case ManagerVariant::kLimitUser:
            return {ManagerSection::kUser, ManagerSection::kLocal, ManagerSection::kActions};
        case ManagerVariant::kWithoutUser:
            break;
    }
    if (m_hidePUL) return {ManagerSection::kLocal, ManagerSection::kActions};
    return {ManagerSection::kUser, ManagerSection::kLocal, ManagerSection::kActions};
}

ManagerSection ZavAccountManagerScreen::SectionAt(int section) const {
    const std::vector<ManagerSection> all = Sections();
    return section >= 0 && size_t(section) < all.size() ? all[size_t(section)]
                                                        : ManagerSection::kActions;
}

const std::vector<ZavAccountInfoStruct>& ZavAccountManagerScreen::RecordsOf(
    ManagerSection section) const {
    static const std::vector<ZavAccountInfoStruct> kNone;
    if (section == ManagerSection::kBound) return m_bound;
    if (section == ManagerSection::kLocal) return traits().bindings ? m_unbound : m_local;
    return kNone;
}

TradeAccountKeys ZavAccountManagerScreen::KeysOf(const ZavAccountInfoStruct& r) {
    return {uint64_t(LeadingInt(r.qsid)), r.account, int32_t(LeadingInt(r.hostType)),
            int32_t(LeadingInt(r.accountType)), r.branchID};
}

TradeAccountKeys ZavAccountManagerScreen::KeysOf(const ZavAccountManagerTableViewCell& cell) {
    return {uint64_t(LeadingInt(cell.qsid)), cell.idLabel()->text(),
            int32_t(LeadingInt(cell.hostType)), int32_t(LeadingInt(cell.accountTypeString)),
            cell.branchID};
}

AccountRowState ZavAccountManagerScreen::StateOf(const TradeAccountKeys& keys) const {
    if (!m_trade) return AccountRowState::kNotLoggedIn;
    if (m_trade->IsAccountActive(keys)) return AccountRowState::kActive;
    if (m_trade->IsAccountLogined(keys)) return AccountRowState::kLoggedIn;
    return AccountRowState::kNotLoggedIn;
}

namespace {
std::vector<ui::UtilityButton> Buttons(const char* first, const char* second) {
    return {{shell::DisplayText(first), ui::Color::FromRgb(0.78, 0.78, 0.80)},
            {shell::DisplayText(second), ui::Color::FromRgb(1.0, 0.231, 0.188)}};
}
}  // namespace

std::vector<ui::UtilityButton> ZavAccountManagerScreen::rightButtonsWithLogin() {
    return Buttons("登陆", "删除");
}
std::vector<ui::UtilityButton> ZavAccountManagerScreen::rightButtonsWithExit() {
    return Buttons("退出", "删除");
}
std::vector<ui::UtilityButton> ZavAccountManagerScreen::rightButtonsWithBindLogin() {
    return Buttons("登陆", "解绑");
}
std::vector<ui::UtilityButton> ZavAccountManagerScreen::rightButtonsWithBindExit() {
    return Buttons("退出", "解绑");
}

int ZavAccountManagerScreen::numberOfRowsInSection(ui::TableView&, int section) {
    switch (SectionAt(section)) {
        case ManagerSection::kUser:
            return 1;
        case ManagerSection::kBound:
        case ManagerSection::kLocal:
            return int(RecordsOf(SectionAt(section)).size()) + 1;
        case ManagerSection::kActions:
            return 2;
    }
    return 0;
}

ui::ViewPtr ZavAccountManagerScreen::viewForHeaderInSection(ui::TableView&, int section) {
    const double W = view()->bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, W, kHeaderHeight));
    header->setBackgroundColor(HeaderBack());
    const ManagerSection kind = SectionAt(section);
    const char* title = kind == ManagerSection::kUser    ? "duz账号"
                        : kind == ManagerSection::kBound ? "已关联交易账号"
                        : kind == ManagerSection::kLocal ? traits().localHeader
                                                         : nullptr;
    if (title != nullptr)
        // Room for the whole glyphs of the 12-point title.
        header->addSubview(
            MakeLabel(ui::Rect(20, 17, 150, 17), shell::DisplayText(title), 12, DetailText()));
    if (!traits().headerLines) return header;
    const bool top = kind == ManagerSection::kBound || kind == ManagerSection::kLocal;
    if (top) AddLine(*header, ui::Rect(0, 0, W, 0.5), LineColor());
    AddLine(*header, ui::Rect(0, 40.5, W, 0.5), LineColor());
    return header;
}

ui::TableViewCellPtr ZavAccountManagerScreen::cellForRowAtIndexPath(ui::TableView& table,
                                                                    ui::IndexPath path) {
    const ManagerSection kind = SectionAt(path.section);
    switch (kind) {
        case ManagerSection::kUser:
            return UserCell(table);
        case ManagerSection::kActions:
            return ActionCell(table, path.row);
        case ManagerSection::kBound:
        case ManagerSection::kLocal:
            if (size_t(path.row) < RecordsOf(kind).size()) return AccountCell(table, kind, path);
            return AddCell(table, kind, path.row == 0);
    }
    return nullptr;
}

ui::TableViewCellPtr ZavAccountManagerScreen::UserCell(ui::TableView& table) {
    if (ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("UserCell"))
        return cell;
    auto cell = std::make_shared<ui::TableViewCell>("UserCell");
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(RowBack());
    ui::View& content = cell->contentView();
    const double W = view()->bounds().width();
    if (m_variant == ManagerVariant::kWithoutUser) {
        AddLine(content, ui::Rect(0, 0, W, 0.5), LineColor());
        content.addSubview(MakeLabel(ui::Rect(20, 0, 100, 25), "duz", 16, RowText()));
        content.addSubview(
            MakeLabel(ui::Rect(20, 25, 100, 25), shell::DisplayText("未登录"), 12, DetailText()));
        content.addSubview(MakeLabel(ui::Rect(W - 80, 0, 40, 50), shell::DisplayText("登录"), 16,
                                     DetailText(), ui::TextAlignment::kRight));
        AddLine(content, ui::Rect(0, 49.5, W, 0.5), LineColor());
        ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
        return cell;
    }
    core::ZavUserInfo* record = user();
    const platform::Value* nick = record ? record->m_data.Find("nick_name") : nullptr;
    content.addSubview(MakeLabel(ui::Rect(20, 5, 150, 20), record ? record->m_uid : std::string(),
                                 16, RowText()));
    content.addSubview(MakeLabel(ui::Rect(20, 25, 100, 20),
                                 nick ? nick->StringValue() : std::string(), 12, RowGreyText()));
    if (m_variant == ManagerVariant::kWithUser) {
        content.addSubview(MakeLabel(ui::Rect(W - 120, 0, 80, 50), shell::DisplayText("更多关联"),
                                     16, RowGreyText(), ui::TextAlignment::kRight));
        ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
    }
    return cell;
}

ui::TableViewCellPtr ZavAccountManagerScreen::AddCell(ui::TableView& table, ManagerSection kind,
                                                      bool firstRow) {
    const std::string id = kind == ManagerSection::kBound ? "AddBoundCell" : "AddLocalCell";
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(id);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        cell->setBackgroundColor(RowBack());
        auto icon = std::make_shared<ui::ImageView>(
            locator() ? locator()->GetZavSkinImg2("ZavController_Resource", "add_new") : nullptr);
        icon->setFrame(ui::Rect(20, 15, 20, 20));
        cell->contentView().addSubview(icon);
        const char* text = kind == ManagerSection::kBound ? "添加新关联账号" : traits().addRowText;
        cell->contentView().addSubview(
            MakeLabel(ui::Rect(45, 0, 200, 50), shell::DisplayText(text), 18, AddTextColor()));
        AddRowLines(*cell, view()->bounds().width());
    }
    const bool rowLines = !traits().headerLines;
    ShowRowLines(*cell, rowLines && firstRow, rowLines);
    return cell;
}

ui::TableViewCellPtr ZavAccountManagerScreen::ActionCell(ui::TableView& table, int row) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("ActionCell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>("ActionCell");
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        cell->setBackgroundColor(RowBack());
        AddRowLines(*cell, view()->bounds().width());
    }
    ui::Label& label = cell->textLabel();
    label.setTextAlignment(ui::TextAlignment::kCenter);
    label.setTextColor(RowText());
    const bool locked = m_trade && m_trade->IsTradeLocked();
    label.setText(
        shell::DisplayText(row == 0 ? (locked ? "解锁交易" : "锁定交易") : "退出所有登录交易账号"));
    ShowRowLines(*cell, row == 0 && !traits().headerLines, row == 1);
    return cell;
}

ui::TableViewCellPtr ZavAccountManagerScreen::AccountCell(ui::TableView& table, ManagerSection kind,
                                                          ui::IndexPath path) {
    const double W = view()->bounds().width();
    auto cell = std::dynamic_pointer_cast<ZavAccountManagerTableViewCell>(
        table.dequeueReusableCellWithIdentifier("AccountCell"));
    if (!cell) {
        cell = std::make_shared<ZavAccountManagerTableViewCell>("AccountCell", W, kRowHeight,
                                                                locator());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        AddRowLines(*cell, W);
    }
    cell->setDelegate(this);
    cell->setContainingTableView(&table);
    cell->setBackgroundColor(RowBack());
    cell->setSlidingContentBackgroundColor(RowBack());
    const ZavAccountInfoStruct& record = RecordsOf(kind)[size_t(path.row)];
    const TradeAccountKeys keys = KeysOf(record);
    const AccountRowState state = StateOf(keys);
    std::optional<std::string> tag = m_trade ? m_trade->BrokerTag(keys.qsid) : std::nullopt;
    cell->Fill(record, tag.value_or(record.qsid), state, RowText(), RowGreyText());
    const bool loggedIn = state != AccountRowState::kNotLoggedIn;
    if (kind == ManagerSection::kBound)
        cell->setRightUtilityButtons(loggedIn ? rightButtonsWithBindExit()
                                              : rightButtonsWithBindLogin());
    else
        cell->setRightUtilityButtons(loggedIn ? rightButtonsWithExit() : rightButtonsWithLogin());

    ui::Button& bind = *cell->bind();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto on = [weak](void (ZavAccountManagerScreen::*action)(int)) {
        return [weak, action](ui::Button& sender) {
            if (auto self = std::dynamic_pointer_cast<ZavAccountManagerScreen>(weak.lock()))
                ((*self).*action)(sender.tag());
        };
    };
    bind.setHidden(false);
    switch (traits().bindIcon) {
        case ManagerTraits::BindIcon::kBindUnbind: {
            const bool bound = kind == ManagerSection::kBound;
            bind.setBackgroundImage(locator() ? locator()->GetZavSkinImg2("ZavController_Resource",
                                                                          bound ? "bind" : "unbind")
                                              : nullptr,
                                    ui::kControlStateNormal);
            bind.setTag(path.section * 10000 + path.row);
            cell->setBindAction(on(bound ? &ZavAccountManagerScreen::btnUnBindClick
                                         : &ZavAccountManagerScreen::btnBindClick));
            break;
        }
        case ManagerTraits::BindIcon::kBindOnly:
            bind.setBackgroundImage(
                locator() ? locator()->GetZavSkinImg2("ZavController_Resource", "bind") : nullptr,
                ui::kControlStateNormal);
            bind.setTag(int(LeadingInt(record.account)));
            bind.setHidden(m_hidePUL == 1);
            cell->setBindAction(on(&ZavAccountManagerScreen::btnBindClick));
            break;
        case ManagerTraits::BindIcon::kNone:
            bind.setBackgroundImage(nullptr, ui::kControlStateNormal);
            bind.setTag(path.section * 10000 + path.row);
            cell->setBindAction(nullptr);
            break;
    }
    ShowRowLines(*cell, !traits().headerLines && path.row == 0, false);
    return cell;
}

void RegisterAccountManagers(shell::ScreenRegistry& screens, const AccountEnv& env,
                             std::shared_ptr<TradeAccountsPort> trade) {
    AccountEnv e = env;
    e.screens = &screens;
    for (ManagerVariant v :
         {ManagerVariant::kWithoutUser, ManagerVariant::kWithUser, ManagerVariant::kLimitUser})
        screens.Register(TraitsOf(v).className, [e, v, trade](const shell::ScreenRequest&) {
            return std::make_shared<ZavAccountManagerScreen>(e, v, trade);
        });
}

}  // namespace account
