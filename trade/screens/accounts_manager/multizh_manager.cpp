#include "multizh_manager.h"

#include <cmath>
#include <optional>

#include "frame_theme.h"
#include "multi_account_routes.h"
#include "multizh_manager_cell.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace {

const ui::Color kListGrey = ui::Color::FromBytes(239, 239, 244);
const ui::Color kSavedGrey = ui::Color::FromBytes(160, 160, 160);

template <class T>
std::shared_ptr<T> CentreObject(core::ZAVCoreSDKDelegate* locator, const char* key) {
    if (locator == nullptr) return nullptr;
    const platform::Value object = locator->CenterobjectForKey(key);
    return object.IsObject() ? std::dynamic_pointer_cast<T>(object.ObjectRef()) : nullptr;
}

// The logged-in entry of a saved account by the test each operation uses.
template <class Same>
std::vector<loginzh>::iterator FindLoggedIn(MultiLoginInfo& logged, Same same) {
    for (auto it = logged.zhinfo.begin(); it != logged.zhinfo.end(); ++it)
        if (same(it->zhinfo)) return it;
    return logged.zhinfo.end();
}

}  // namespace

const char* MultiAccountKindName(int32_t hostType) {
    // The trade core's host types, whose logins fill these lists: 2
    // futures, 3 Hong Kong.
    switch (hostType) {
        case 0:
            return "普通交易";
        case 1:
            return "融资融券";
        case 2:
            return "期货交易";
        case 3:
            return "港股交易";
        default:
            return nullptr;
    }
}

MultizhListBase::MultizhListBase(const ui::Rect& frame, std::shared_ptr<EGetData> data,
                                 core::ZAVCoreSDKDelegate* locator, const char* cellIdentifier,
                                 double tableHeightCut)
    : ui::View(frame),
      eGetData(std::move(data)),
      m_SDKDelegate(locator),
      m_cellIdentifier(cellIdentifier) {
    // The list's height less the bars above and below it.
    const double height = std::floor(frame.height() - 44 - 50) - 20;
    setBackgroundColor(kListGrey);
    m_zhtable =
        std::make_shared<ui::TableView>(ui::Rect(0, 0, frame.width(), height - tableHeightCut));
    m_zhtable->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    m_zhtable->setBackgroundColor(kListGrey);
    addSubview(m_zhtable);
}

void MultizhListBase::Attach() {
    // The table asks its source at once: only a whole list can answer.
    m_zhtable->setDataSource(this);
    m_zhtable->setDelegate(this);
}

std::vector<LoginInfo>* MultizhListBase::SavedAccounts() const {
    if (!eGetData || !eGetData->clientinfos) return nullptr;
    auto& saved = eGetData->clientinfos->multilogininfos.zhinfos;
    return saved ? &*saved : nullptr;
}

SavedAccountState MultizhListBase::StateOf(const LoginInfo& info) const {
    const ClientInfo& client = *eGetData->clientinfos;
    if (client.logininfos && info.nhosttype == client.logininfos->nhosttype &&
        info.m_zjzh == client.m_zjzh)
        return SavedAccountState::kCurrent;
    for (const loginzh& entry : eGetData->multizhlogin.zhinfo)
        if (entry.zhinfo.nhosttype == info.nhosttype && entry.zhinfo.m_zjzh == info.m_zjzh)
            return SavedAccountState::kLoggedIn;
    return SavedAccountState::kSavedOnly;
}

ui::ViewPtr MultizhListBase::viewForHeaderInSection(ui::TableView& table, int) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, table.frame().width(), kHeaderHeight));
    header->setBackgroundColor(kListGrey);
    return header;
}

ui::TableViewCellPtr MultizhListBase::Cell(ui::TableView& table, int row, bool add) {
    ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(m_cellIdentifier);
    auto cell = std::dynamic_pointer_cast<ZavMultizhManagerCell>(reused);
    if (!cell) {
        cell = std::make_shared<ZavMultizhManagerCell>(m_cellIdentifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    }
    cell->setBackgroundColor(ui::Color::White());
    cell->textLabel().setText("");
    cell->textLabel().setFont(ui::Font::Named("Effra", 14));
    cell->setChecked(false);
    if (add) {
        cell->setCellType(1);
        return cell;
    }
    cell->setCellType(0);
    const LoginInfo& info = (*SavedAccounts())[size_t(row)];
    const SavedAccountState state = StateOf(info);
    if (state == SavedAccountState::kCurrent) {
        m_ncurindex = row;
        cell->setChecked(true);
    }
    cell->setLabelTextColor(state == SavedAccountState::kSavedOnly ? kSavedGrey
                                                                   : ui::Color::Black());
    cell->setButtonTag(row + MultizhManager::kRowButtonTag);
    if (const char* kind = MultiAccountKindName(info.nhosttype))
        cell->setJyType(shell::DisplayText(kind));
    cell->setZjzhText(info.m_rawzjzh);
    return cell;
}

void MultizhListBase::Reload() {
    m_ncurindex = -1;
    m_zhtable->reloadData();
}

void MultizhListBase::ShowAlert(std::shared_ptr<ui::AlertView> alert) {
    m_alert = std::move(alert);
    m_alert->show();
}

void MultizhListBase::DeleteSaved(size_t index) {
    std::vector<LoginInfo>* saved = SavedAccounts();
    if (saved == nullptr || index >= saved->size()) return;
    const LoginInfo info = (*saved)[index];
    auto it = FindLoggedIn(eGetData->multizhlogin, [&](const LoginInfo& z) {
        return z.nqsid == info.nqsid && z.nyybid == info.nyybid && z.m_rawzjzh == info.m_rawzjzh;
    });
    std::optional<LoginInfo> gone;
    if (it != eGetData->multizhlogin.zhinfo.end()) {
        gone = it->zhinfo;
        eGetData->multizhlogin.zhinfo.erase(it);
    }
    saved->erase(saved->begin() + std::ptrdiff_t(index));
    eGetData->clientinfos->caches.SaveMultiloginInfo(eGetData->clientinfos->multilogininfos);
    const bool empty = saved->empty();
    // Told last: ending the login may change the client state.
    if (gone) eGetData->OnMultiAccountLoggedOut(*gone);
    if (empty) CleanAccount();
}

void MultizhListBase::PopToLogin() const {
    if (auto target = CentreObject<ZavPopToLogin>(m_SDKDelegate, "VOVUruroViewProtocol"))
        target->popToLogin2(-1);
}

void MultizhListBase::CleanAccount() const {
    if (auto target = CentreObject<ZavCleanAccount>(m_SDKDelegate, "VOVUruroViewProtocol2"))
        target->CleanAccount();
}

void MultizhListBase::GotoLogin(const LoginInfo* info) const {
    auto target = CentreObject<ZavMultiLoginDelegate2>(m_SDKDelegate, "ZavMultiLoginDelegate2");
    if (!target) return;
    if (info == nullptr)
        target->GotoLogin(0, "");
    else
        target->GotoLogin(uint64_t(info->nhosttype), info->nyybid, info->m_rawzjzh);
}

void MultizhListBase::SelectJYTab() const {
    if (m_SDKDelegate == nullptr) return;
    if (core::MainToolBarProtocol* bar = m_SDKDelegate->GetMainToolBarProtocol())
        bar->selectJYTab();
}

// ---- The normal list ----

MultizhManager::MultizhManager(const ui::Rect& frame, std::shared_ptr<EGetData> data,
                               core::ZAVCoreSDKDelegate* locator)
    : MultizhListBase(frame, std::move(data), locator, "zavMultizhManagerCell", 80) {
    const double height = std::floor(frame.height() - 44 - 50) - 20;
    m_logOut = std::make_shared<ui::Button>(ui::Rect(0, height - 70, frame.width(), 44));
    m_logOut->setTag(300);
    m_logOut->setTitle(shell::DisplayText("退出所有登录账户"), ui::kControlStateNormal);
    m_logOut->setTitleFont(ui::Font::Named("Effra", 14));
    m_logOut->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
    m_logOut->setBackgroundColor(ui::Color::White());
    m_logOut->addTarget([this](ui::Button&) { OnLogOut(); }, ui::kControlEventTouchUpInside);
    addSubview(m_logOut);
    Attach();
}

void MultizhManager::onviewWillAppear(bool) {
    baddflag = true;
    Reload();
}

int MultizhManager::numberOfRowsInSection(ui::TableView&, int) {
    const std::vector<LoginInfo>* saved = SavedAccounts();
    return saved ? int(saved->size()) + 1 : 1;
}

ui::TableViewCellPtr MultizhManager::cellForRowAtIndexPath(ui::TableView& table,
                                                           ui::IndexPath path) {
    const std::vector<LoginInfo>* saved = SavedAccounts();
    const bool add = saved == nullptr || size_t(path.row) >= saved->size();
    return Cell(table, path.row, add);
}

void MultizhManager::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const int row = path.row;
    if (row == m_ncurindex) return;
    const std::vector<LoginInfo>* saved = SavedAccounts();
    if (saved == nullptr || size_t(row) >= saved->size()) {
        PopToLogin();
        GotoLogin(nullptr);
        SelectJYTab();
        return;
    }
    const LoginInfo& info = (*saved)[size_t(row)];
    if (StateOf(info) == SavedAccountState::kLoggedIn) {
        const char* kind = info.nhosttype >= 1 && info.nhosttype <= 3
                               ? MultiAccountKindName(info.nhosttype)
                               : "普通交易";
        const std::string message = shell::DisplayText("你要退出账户 ") + shell::DisplayText(kind) +
                                    " " + info.m_rawzjzh + shell::DisplayText(" 吗?");
        m_alertTag = row + kLogOutOneTag;
        ShowAlert(
            std::make_shared<ui::AlertView>("Morvane", message, this, shell::DisplayText("确定"),
                                            std::vector<std::string>{shell::DisplayText("取消")}));
        return;
    }
    PopToLogin();
    GotoLogin(&info);
    SelectJYTab();
}

void MultizhManager::OnLogOut() {
    m_alertTag = kLogOutAllTag;
    ShowAlert(std::make_shared<ui::AlertView>(
        "Morvane", shell::DisplayText("你要退出所有已经登录的账户吗?"), this,
        shell::DisplayText("确定"), std::vector<std::string>{shell::DisplayText("取消")}));
}

void MultizhManager::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    if (index != 0) return;
    if (m_alertTag == kLogOutAllTag) {
        // Each account's trade login ends with its entry.
        std::vector<loginzh> gone;
        gone.swap(eGetData->multizhlogin.zhinfo);
        for (const loginzh& entry : gone) eGetData->OnMultiAccountLoggedOut(entry.zhinfo);
        PopToLogin();
        Reload();
        return;
    }
    if (m_alertTag < kLogOutOneTag) return;
    const std::vector<LoginInfo>* saved = SavedAccounts();
    const size_t row = size_t(m_alertTag - kLogOutOneTag);
    if (saved == nullptr || row >= saved->size()) return;
    const LoginInfo& info = (*saved)[row];
    auto it = FindLoggedIn(eGetData->multizhlogin, [&](const LoginInfo& z) {
        return z.nhosttype == info.nhosttype && z.m_rawzjzh == info.m_rawzjzh;
    });
    if (it != eGetData->multizhlogin.zhinfo.end()) {
        const LoginInfo gone = it->zhinfo;
        eGetData->multizhlogin.zhinfo.erase(it);
        eGetData->OnMultiAccountLoggedOut(gone);
    }
    Reload();
}

void MultizhManager::OnDelZh(int tag) {
    const int row = tag - kRowButtonTag;
    const std::vector<LoginInfo>* saved = SavedAccounts();
    if (saved == nullptr || row < 0 || size_t(row) >= saved->size()) return;
    const bool current = row == m_ncurindex;
    DeleteSaved(size_t(row));
    if (current) PopToLogin();
    Reload();
}

// ---- The edit list ----

MultizhManagerEdit::MultizhManagerEdit(const ui::Rect& frame, std::shared_ptr<EGetData> data,
                                       core::ZAVCoreSDKDelegate* locator)
    : MultizhListBase(frame, std::move(data), locator, "zavMultizhManagerEditCell", 0) {
    m_zhtable->setAllowsSelection(false);
    Attach();
}

void MultizhManagerEdit::onviewWillAppear(bool) { Reload(); }

void MultizhManagerEdit::setEditing(bool value) {
    editing = value;
    m_zhtable->setEditing(value, true);
}

int MultizhManagerEdit::numberOfRowsInSection(ui::TableView&, int) {
    const std::vector<LoginInfo>* saved = SavedAccounts();
    return saved ? int(saved->size()) : 0;
}

ui::TableViewCellPtr MultizhManagerEdit::cellForRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath path) {
    return Cell(table, path.row, false);
}

void MultizhManagerEdit::commitEditingStyle(ui::TableView& table,
                                            ui::TableViewCellEditingStyle style,
                                            ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::kDelete) return;
    if (path.row == m_ncurindex) {
        ShowAlert(std::make_shared<ui::AlertView>("Morvane", shell::DisplayText("请先从此账号退出"),
                                                  nullptr, shell::DisplayText("确定")));
        return;
    }
    DeleteSaved(size_t(path.row));
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::kAutomatic);
}

}  // namespace trade
