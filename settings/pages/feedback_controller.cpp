#include "feedback_controller.h"

#include <cstdio>

#include "feedback_records.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "social_text.h"
#include "sub_page_frame.h"
#include "user_info.h"

namespace settings {
namespace {

const ui::Color kBorderGrey = ui::Color::FromBytes(184, 184, 184);

// The text as the content of a JSON string: quotation marks, backslashes
// and control characters escaped.
std::string JsonStringContent(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// The characters of a UTF-8 text (code points).
size_t CharacterCount(const std::string& text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

ZavFeedbackController::ZavFeedbackController(shell::ZavServiceLocator& locator,
                                             std::function<std::string()> brokerTag)
    : m_locator(locator), m_brokerTag(std::move(brokerTag)) {
    m_receiver = std::make_shared<AnswerReceiver>(
        [this](const platform::Value& answer) { OnContentTextRecive(answer); });
}

ZavFeedbackController::~ZavFeedbackController() {
    m_receiver->Forget();
    if (m_alert) m_alert->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

std::string ZavFeedbackController::RequestBody(const std::string& content,
                                               const std::string& phone) {
    return "[{\"TITLE\": \"\",\"CONTENT\": \"" + JsonStringContent(content) +
           "\",\"ATTACH\": \"\",\"COMMWAY\": {\"Phone\":\"" + JsonStringContent(phone) +
           "\",\"QQ\":\"\",\"Weixin\":\"\"},\"TYPE\": \"0\",\"GRADE\": \"\"}]";
}

void ZavFeedbackController::viewDidLoad() {
    DressSubPage(*this, m_locator, "用户反馈");
    ui::View* root = view();
    root->setBackgroundColor(FrameGrey());
    m_tableView = MakeSubPageTable(*root, this, this);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_tableView->setAllowsSelection(false);

    const double w = root->bounds().width();
    const double t = root->bounds().height();
    // The hotline line over the foot of the table.
    char line[256];
    std::snprintf(line, sizeof line, "客服热线:%s 欢迎您的来电!",
                  m_locator.ctrlSetting().feedbackPhone.c_str());
    m_footView = ui::MakeView<ui::Label>(ui::Rect(0, t - 44, w, 44));
    m_footView->setText(shell::DisplayText(line));
    m_footView->setFont(ui::Font::SystemFont(16));
    m_footView->setTextAlignment(ui::TextAlignment::kCenter);
    m_footView->setTextColor(kBorderGrey);
    m_footView->setBackgroundColor(ui::Color::Clear());
    m_footView->setAutoresizingMask(ui::kAutoresizingFlexibleTopMargin |
                                    ui::kAutoresizingFlexibleWidth);
    root->addSubview(m_footView);

    // The comment: the placeholder shows while the field is empty and is
    // never sent.
    m_textView = ui::MakeView<ui::TextField>(ui::Rect(10, 0, w - 20, 125));
    m_textView->setFont(ui::Font::SystemFont(14));
    m_textView->setPlaceholder(shell::DisplayText(kPlaceholder));
    // A box of several lines: the text's insets, 13 above, 25 below and 10
    // at the sides, plus the 5 points a text box keeps off each side.
    m_textView->setMultiline(ui::EdgeInsets{13, 15, 25, 15});
    m_textView->setBackgroundColor(CellBackColour());
    m_textView->setTextColor(CellTextColour());
    m_textView->setBorderColor(kBorderGrey);
    m_textView->setBorderWidth(0.5);

    m_phoneTextField = ui::MakeView<ui::TextField>(ui::Rect(10, 0, w - 20, 44));
    m_phoneTextField->setFont(ui::Font::SystemFont(16));
    m_phoneTextField->setBackgroundColor(CellBackColour());
    m_phoneTextField->setTextColor(CellTextColour());
    m_phoneTextField->setKeyboardType(ui::KeyboardType::kNumberPad);
    m_phoneTextField->setBorderColor(kBorderGrey);
    m_phoneTextField->setBorderWidth(0.5);
    m_phoneTextField->setPlaceholder(shell::DisplayText("手机号"));
    if (std::shared_ptr<core::ZavUserInfo> user = m_locator.GetZavUserInfo())
        if (!user->m_uid.empty()) m_phoneTextField->setText(user->m_uid);

    m_submit = ui::MakeView<ui::Button>(ui::Rect(10, 0, w - 20, 44));
    m_submit->setTitle(shell::DisplayText("提 交"), ui::kControlStateNormal);
    m_submit->setTitleFont(ui::Font::SystemFont(16));
    m_submit->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_submit->setCornerRadius(2);
    m_submit->setBackgroundColor(ui::Color::FromBytes(74, 145, 214));
    m_submit->addTarget([this](ui::Button&) { btnSubmitClick(); }, ui::kControlEventTouchUpInside);
    m_tableView->reloadData();
}

ui::ViewPtr ZavFeedbackController::viewForHeaderInSection(ui::TableView& table, int) {
    return GreyHeader(table, 10);
}

ui::TableViewCellPtr ZavFeedbackController::cellForRowAtIndexPath(ui::TableView&,
                                                                  ui::IndexPath path) {
    // Each section keeps its own cell and control.
    auto cell = ui::MakeView<ui::TableViewCell>("FeedbackCell" + std::to_string(path.section));
    cell->setBackgroundColor(FrameGrey());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    ui::ViewPtr control = path.section == 0   ? ui::ViewPtr(m_textView)
                          : path.section == 1 ? ui::ViewPtr(m_phoneTextField)
                                              : ui::ViewPtr(m_submit);
    if (control) {
        control->removeFromSuperview();
        cell->contentView().addSubview(control);
    }
    return cell;
}

void ZavFeedbackController::Alert(const std::string& message) {
    m_alert = ui::MakeView<ui::AlertView>(shell::DisplayText("提示"), message, nullptr,
                                          shell::DisplayText("确定"));
    m_alert->show();
}

void ZavFeedbackController::btnSubmitClick() {
    if (ui::TextField* focused = ui::TextField::FirstResponder()) focused->resignFirstResponder();
    const std::string phone = m_phoneTextField ? m_phoneTextField->text() : std::string();
    if (CharacterCount(phone) != 11) return Alert(shell::DisplayText("请输入正确的手机号码"));
    const std::string content = m_textView ? m_textView->text() : std::string();
    if (content.empty() || content == shell::DisplayText(kPlaceholder))
        return Alert(shell::DisplayText("请输入反馈内容"));
    SessionMgrProtocol* bridge = m_locator.GetSessionMgr();
    if (!bridge) return;
    // The request travels in GBK: a character it cannot carry (an emoji
    // typed as a character, "€") goes as "?" instead of losing the whole
    // feedback.
    bridge->CallKwLGBK(kService, shell::GbkSafeText(RequestBody(content, phone)), 0,
                       std::make_shared<SessionCallParam>(
                           m_receiver, platform::Operation2(&AnswerReceiver::OnAnswer,
                                                            "OnContentTextRecive:Option:")));
}

void ZavFeedbackController::OnContentTextRecive(const platform::Value& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_locator.ShowStatusBarNotification(shell::DisplayText(answer["ERR_INFO"].StringValue()));
        return;
    }
    const FeedbackReply reply = ReadFeedbackReply(answer["KEY_DATA"].StringValue());
    if (reply == FeedbackReply::kUnreadable) {
        platform::SystemLogf("json parse failed \r\n");
        return Alert(shell::DisplayText("数据错误，请重试!"));
    }
    if (reply != FeedbackReply::kAccepted) return;
    const std::string tag = m_brokerTag ? m_brokerTag() : std::string();
    Alert(shell::DisplayText("非常感谢您对" + tag + "的支持,我们会尽快评估您的意见！"));
}

}  // namespace settings
