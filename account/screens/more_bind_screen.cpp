#include "more_bind_screen.h"

#include "frame_theme.h"
#include "profile_calls.h"
#include "ui/alert_view.h"
#include "ui/cell_accessory.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {
namespace {

const ui::Color kBindBack = ui::Color::FromBytes(239, 239, 244);
const ui::Color kBindLine = ui::Color::FromBytes(200, 199, 204);

std::shared_ptr<ui::Label> BindLabel(const ui::Rect& frame, const std::string& text,
                                     ui::Color colour, double size, ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>();
    label->setFrame(frame);
    label->setText(text);
    label->setTextColor(colour);
    label->setFont(ui::Font::SystemFont(size));
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

ZavMoreBindTableViewCell::ZavMoreBindTableViewCell(const std::string& reuseIdentifier, double width,
                                                   double h)
    : ui::TableViewCell(reuseIdentifier) {
    const bool low = h <= 44;
    const ui::Color grey = ui::Color::FromWhite(0.5);
    m_up = BindLabel(low ? ui::Rect(20, 0, 100, h / 2) : ui::Rect(20, h / 2 - 20, 100, 20), "duz",
                     ui::Color::Black(), 16, ui::TextAlignment::kLeft);
    m_down = BindLabel(low ? ui::Rect(20, h / 2, 100, h / 2) : ui::Rect(20, h / 2, 100, 20),
                       shell::DisplayText("未关联"), grey, 12, ui::TextAlignment::kLeft);
    m_tail = BindLabel(ui::Rect(width - 180, 0, 140, h), shell::DisplayText("点击关联"), grey, 16,
                       ui::TextAlignment::kRight);
    for (const auto& label : {m_up, m_down, m_tail}) contentView().addSubview(label);
}

void ZavMoreBindViewController::viewDidLoad() {
    SetUpBar("更多关联", [this] { back(); });
    m_weiboZH.clear(), m_qqZH.clear(), m_wxZH.clear();
    m_wbNickName.clear(), m_qqNickName.clear(), m_wxNickName.clear();
    MakeTable();
    view()->setBackgroundColor(kBindBack);
    m_tableView->setBackgroundColor(kBindBack);
}

void ZavMoreBindViewController::viewDidAppear(bool animated) {
    AccountScreen::viewDidAppear(animated);
    initBind();
    if (m_tableView) m_tableView->reloadData();
}

void ZavMoreBindViewController::Perform(const std::string& operation) {
    if (operation == "initBind") initBind();
}

void ZavMoreBindViewController::back() { PopScreen(); }

ui::ViewPtr ZavMoreBindViewController::viewForHeaderInSection(ui::TableView&, int section) {
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(kBindBack);
    header->addSubview(BindLabel(ui::Rect(20, 10, 150, 40),
                                 shell::DisplayText(section == 0 ? "高级账号" : "三方账号"),
                                 DetailText(), 12, ui::TextAlignment::kLeft));
    return header;
}

ui::TableViewCellPtr ZavMoreBindViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) {
    const std::string id = "ZavMoreBindViewController";
    auto cell = std::dynamic_pointer_cast<ZavMoreBindTableViewCell>(
        table.dequeueReusableCellWithIdentifier(id));
    const double width = view()->bounds().width();
    if (!cell) {
        cell = std::make_shared<ZavMoreBindTableViewCell>(id, width, 50);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
        cell->setBackgroundColor(ui::Color::White());
        const bool top = path.row == 0;
        const bool bottom =
            (path.section == 0 && path.row == 1) || (path.section == 1 && path.row == 2);
        if (top || bottom)
            AddLine(cell->contentView(), ui::Rect(0, top ? 0 : 49.5, width, 0.5), kBindLine);
    }
    if (path.section == 0) {
        cell->labelUp().setText(shell::DisplayText(path.row == 0 ? "L2账号" : "实时港股"));
        return cell;
    }
    static const char* const kTitles[] = {"QQ账号", "微博账号", "微信账号"};
    const std::string* ids[] = {&m_qqZH, &m_weiboZH, &m_wxZH};
    const std::string* nicks[] = {&m_qqNickName, &m_wbNickName, &m_wxNickName};
    const size_t i = size_t(path.row);
    cell->labelUp().setText(shell::DisplayText(kTitles[i]));
    const bool bound = !ids[i]->empty();
    cell->labelDown().setText(bound ? *nicks[i] : shell::DisplayText("未关联"));
    cell->labelTail().setText(shell::DisplayText(bound ? "解除关联" : "点击关联"));
    return cell;
}

void ZavMoreBindViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.section == 0) {
        if (path.row == 1 && !(m_env.locator && m_env.locator->GetGgL2Hqflag()))
            PushScreen("GGLoginViewController", {});
        return;
    }
    const std::string* ids[] = {&m_qqZH, &m_weiboZH, &m_wxZH};
    const SocialKind kinds[] = {SocialKind::kQQ, SocialKind::kWeibo, SocialKind::kWeChat};
    const size_t i = size_t(path.row);
    if (i > 2) return;
    if (ids[i]->empty()) {
        if (!m_env.startSocialBinding || !m_env.startSocialBinding(kinds[i]))
            ShowPrompt(NoSocialKitText(kinds[i], true));
        return;
    }
    m_sheet = std::make_shared<ui::ActionSheet>("", this, shell::DisplayText("取消"),
                                                shell::DisplayText("解除关联"),
                                                std::vector<std::string>{});
    m_sheetTag = int(i);
    m_sheet->showInView(*view());
}

void ZavMoreBindViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (m_env.setNeedLoginFromOpenPlatform) m_env.setNeedLoginFromOpenPlatform(false);
    if (buttonIndex != 0) return;
    bindWeiboOrQQ(m_sheetTag == 1, m_sheetTag == 0, m_sheetTag == 2);
}

void ZavMoreBindViewController::initBind() {
    const core::ZavUserInfo* record = user();
    auto self = std::static_pointer_cast<ZavMoreBindViewController>(shared_from_this());
    Call("PUL.cget_zh_connect", BoundAccountsBody("340", record ? record->m_uid : std::string()),
         configuredSessionType(), [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetInitBindResult(answer);
         });
}

void ZavMoreBindViewController::OnGetInitBindResult(const platform::Value& answer) {
    m_weiboZH.clear(), m_qqZH.clear(), m_wxZH.clear();
    m_wbNickName.clear(), m_qqNickName.clear(), m_wxNickName.clear();
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
    } else {
        for (const BoundAccountRow& row : read.bound) {
            const int64_t type = row.type;
            std::string* id = type == 320   ? &m_weiboZH
                              : type == 311 ? &m_qqZH
                              : type == 310 ? &m_wxZH
                                            : nullptr;
            std::string* nick = type == 320   ? &m_wbNickName
                                : type == 311 ? &m_qqNickName
                                : type == 310 ? &m_wxNickName
                                              : nullptr;
            if (!id) continue;
            *id = row.id;
            *nick = row.detail;
        }
    }
    if (m_tableView) m_tableView->reloadData();
}

void ZavMoreBindViewController::bindWeiboOrQQ(bool weibo, bool qq, bool weChat) {
    if ((weibo && m_weiboZH.empty()) || (qq && m_qqZH.empty()) || (weChat && m_wxZH.empty()))
        return;
    std::string id;
    int type = 0;
    if (weibo)
        id = m_weiboZH, type = 320;
    else if (qq)
        id = m_qqZH, type = 311;
    else if (weChat)
        id = m_wxZH, type = 310;
    auto self = std::static_pointer_cast<ZavMoreBindViewController>(shared_from_this());
    Call("PUL.connect_account", UnbindAccountBody(id, type), configuredSessionType(),
         [self](const platform::Value& answer, const platform::Value&) {
             self->OnGetBindResult(answer);
         });
}

void ZavMoreBindViewController::OnGetBindResult(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (read.errCode != 0) {
        Notice(read.errInfo);
        return;
    }
    if (!read.hasData) return;
    if (read.rows <= 3 || read.status.cells == 0) {
        ShowPrompt("操作失败");
        return;
    }
    // The service's message whatever its code; a status row of the code
    // alone has none, and the rows are asked for again all the same.
    if (read.status.cells >= 2) ShowPrompt(read.status.message);
    initBind();
}

}  // namespace account
