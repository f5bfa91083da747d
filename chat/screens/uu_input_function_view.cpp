#include "uu_input_function_view.h"

#include <cmath>

#include "chat_style.h"
#include "ui/text.h"
#include "uu_progress_hud.h"

namespace chat {

namespace {

constexpr double kBarHeight = 40;
// Texts shorter than this never change the bar's height.
constexpr size_t kLineCountFrom = 19;
constexpr int kMostLines = 5;
constexpr char kPasteNotice[] = "SendPastMsgToUUInputView";

size_t Characters(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Removes every run of three blanks, scanning from the start, so that four
// blanks leave one.
std::string WithoutTripleBlanks(std::string text) {
    for (size_t at = text.find("   "); at != std::string::npos; at = text.find("   ", at))
        text.erase(at, 3);
    return text;
}

std::shared_ptr<ui::Button> IconButton(const std::string& image, ui::Rect frame) {
    auto button = std::make_shared<ui::Button>();
    button->setFrame(frame);
    button->setImage(style::BundleImage(image), ui::kControlStateNormal);
    button->setTitleFont(ui::Font::SystemFont(12));
    return button;
}

}  // namespace

void HoldToTalkButton::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    m_inside = true;
    Button::touchesBegan(touches, event);
}

void HoldToTalkButton::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    if (!touches.empty() && isEnabled()) {
        const bool inside = bounds()
                                .Inset(-ui::Button::kTrackingSlop, -ui::Button::kTrackingSlop)
                                .Contains(touches.front()->locationInView(this));
        if (inside != m_inside) {
            m_inside = inside;
            if (auto& tell = inside ? onDragEnter : onDragExit; tell) tell();
        }
    }
    Button::touchesMoved(touches, event);
}

UUInputFunctionView::UUInputFunctionView(ui::Size screen, Mp3Recorder::InputFactory makeInput,
                                         VoiceRecordHud* hud) {
    const double w = screen.width;
    setFrame(ui::Rect{{0, screen.height - kBarHeight}, {w, kBarHeight}});
    setBackgroundColor(style::InputBarBackground());
    setBorderWidth(1);
    setBorderColor(style::LightGrey(0.3));

    m_voiceToggle = IconButton("kw_voice_record", ui::Rect{{5, 5}, {30, 30}});
    m_voiceToggle->addTarget([this](ui::Button&) { voiceRecord(); },
                             ui::kControlEventTouchUpInside);

    m_text = std::make_shared<ui::TextField>(ui::Rect{{45, 5}, {w - 135, 30}});
    m_text->setFont(ui::Font::SystemFont(13));
    m_text->setCornerRadius(4);
    m_text->setBorderWidth(1);
    m_text->setBorderColor(style::LightGrey(0.4));
    m_text->setDelegate(this);
    m_text->onEditingChanged = [this](ui::TextField&) { textViewDidChange(); };
    m_placeHold = std::make_shared<ui::Label>();
    m_placeHold->setFrame(ui::Rect{{20, 0}, {200, 30}});
    m_placeHold->setTextColor(style::LightGrey(0.8));
    m_placeHold->setUserInteractionEnabled(false);
    m_text->addSubview(m_placeHold);

    m_record = std::make_shared<HoldToTalkButton>();
    m_record->setFrame(ui::Rect{{45, 5}, {w - 135, 30}});
    m_record->setBackgroundImage(style::BundleImage("chat_message_back"), ui::kControlStateNormal);
    m_record->setTitle("按住请说话", ui::kControlStateNormal);
    m_record->setTitleColor(style::LightGrey(), ui::kControlStateNormal);
    m_record->setTitle("松开发送", ui::kControlStateHighlighted);
    m_record->setTitleColor(style::LightGrey(0.5), ui::kControlStateHighlighted);
    m_record->setHidden(true);

    m_emoji = IconButton("emoji", ui::Rect{{w - 80, 5}, {30, 30}});
    m_emoji->addTarget([this](ui::Button&) { handleEmojiClicked(); },
                       ui::kControlEventTouchUpInside);
    m_send = IconButton("Chat_take_picture", ui::Rect{{w - 40, 5}, {30, 30}});
    m_send->addTarget([this](ui::Button&) { sendMessage(); }, ui::kControlEventTouchUpInside);

    for (const ui::ViewPtr& v : {ui::ViewPtr(m_voiceToggle), ui::ViewPtr(m_text),
                                 ui::ViewPtr(m_record), ui::ViewPtr(m_emoji), ui::ViewPtr(m_send)})
        addSubview(v);

    m_voice = std::make_unique<VoiceRecordControl>(hud ? hud : UUProgressHUD::sharedView().get(),
                                                   this, std::move(makeInput));
    m_record->addTarget([this](ui::Button&) { m_voice->beginRecordVoice(); },
                        ui::kControlEventTouchDown);
    m_record->addTarget([this](ui::Button&) { m_voice->endRecordVoice(); },
                        ui::kControlEventTouchUpInside);
    m_record->addTarget([this](ui::Button&) { m_voice->cancelRecordVoice(); },
                        ui::kControlEventTouchUpOutside | ui::kControlEventTouchCancel);
    m_record->onDragExit = [this] { m_voice->RemindDragExit(); };
    m_record->onDragEnter = [this] { m_voice->RemindDragEnter(); };

    // A picture copied from a chat bubble (its file's path) is what a paste
    // sends.
    m_pasteObservation = platform::NotificationCenter::Default().AddObserver(
        this, kPasteNotice, [this](const platform::Notification& notice) {
            if (notice.object.IsString())
                m_pasteImage = ui::Image::FromFile(notice.object.String());
        });
    changeSendBtnWithPhoto(true);
}

UUInputFunctionView::~UUInputFunctionView() = default;

void UUInputFunctionView::setEmojiVC(std::shared_ptr<EmojiPageVC> emojiVC) {
    m_emojiVC = emojiVC;
    if (emojiVC) emojiVC->setDelegate(this);
}

void UUInputFunctionView::changeSendBtnWithPhoto(bool photo) {
    m_isAbleToSendTextMessage = !photo;
    ui::Rect frame = m_send->frame();
    frame.size.width = photo ? 30 : 35;
    m_send->setFrame(frame);
    m_send->setTitle(photo ? "" : kInputSendTitle, ui::kControlStateNormal);
    m_send->setImage(style::BundleImage(photo ? "Chat_take_picture" : "chat_send_message"),
                     ui::kControlStateNormal);
}

void UUInputFunctionView::textViewDidChange() {
    const std::string& text = m_text->text();
    changeSendBtnWithPhoto(text.empty());
    ShowPlaceholder();
    if (Characters(text) < kLineCountFrom) return;
    const ui::Font font = ui::Font::SystemFont(13);
    const double lineHeight = ui::LineHeight(font);
    const int lines = int(float(ui::MeasureText(text, font, m_text->bounds().size.width).height) /
                          float(lineHeight));
    if (lines > kMostLines) return;  // the field scrolls inside; the bar keeps its 5-line height
    if (lines != m_rows) {
        if (m_delegate)
            m_delegate->UUOnTextViewHeightChangeTo(float(lines * std::ceil(lineHeight) + 10 + 14));
        m_rows = lines;
    }
}

void UUInputFunctionView::passTextViewValue(const std::string& text) {
    textViewDidChange();
    changeSendBtnWithPhoto(text.empty());
}

void UUInputFunctionView::ShowPlaceholder() { m_placeHold->setHidden(!m_text->text().empty()); }
void UUInputFunctionView::textFieldDidBeginEditing(ui::TextField&) { ShowPlaceholder(); }
void UUInputFunctionView::textFieldDidEndEditing(ui::TextField&) { ShowPlaceholder(); }

bool UUInputFunctionView::textFieldShouldReturn(ui::TextField&) {
    // Nothing to send: the key is not the photo button's.
    if (!m_isAbleToSendTextMessage) return true;
    sendMessage();
    return false;
}

void UUInputFunctionView::sendMessage() {
    if (m_isAbleToSendTextMessage) {
        if (m_delegate) m_delegate->sendMessage(*this, WithoutTripleBlanks(m_text->text()));
        return;
    }
    if (!OffersFilesOr(kRobotRefusesPicture)) return;
    if (m_isEmojiPageOnScreen)
        handleEmojiClicked();
    else
        m_text->resignFirstResponder();
    auto sheet = ui::MakeView<ui::ActionSheet>("", this, "取消", "",
                                               std::vector<std::string>{"照相机", "相册"});
    if (ui::View* root = rootView()) sheet->showInView(*root);
}

void UUInputFunctionView::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (buttonIndex == 0) {
        // The desktop has no camera to take a picture with.
        m_noCamera =
            ui::MakeView<ui::AlertView>("Tip", "Your device don't have camera", nullptr, "Sure");
        m_noCamera->show();
    } else if (buttonIndex == 1 && m_delegate) {
        m_delegate->UUOpenPhotoPicker();
    }
}

void UUInputFunctionView::handleEmojiClicked() {
    m_isEmojiPageOnScreen = !m_isEmojiPageOnScreen;
    if (m_delegate) m_delegate->UUDisplayEmojiPage(m_isEmojiPageOnScreen);
}

bool UUInputFunctionView::OffersFilesOr(const char* refusal) {
    if (m_isPerson) return true;
    auto alert = ui::MakeView<ui::AlertView>("提示", refusal, nullptr, "确定");
    alert->show();
    return false;
}

void UUInputFunctionView::voiceRecord() {
    if (!OffersFilesOr(kRobotRefusesVoice)) return;
    m_record->setHidden(!m_record->isHidden());
    m_text->setHidden(!m_text->isHidden());
    m_isbeginVoiceRecord = !m_isbeginVoiceRecord;
    if (m_isbeginVoiceRecord) {
        m_voiceToggle->setImage(style::BundleImage("chat_ipunt_message"), ui::kControlStateNormal);
        m_text->resignFirstResponder();
    } else {
        m_voiceToggle->setImage(style::BundleImage("kw_voice_record"), ui::kControlStateNormal);
        m_text->becomeFirstResponder();
    }
    if (m_delegate) m_delegate->UUChangeUIScrollAttribute(m_isbeginVoiceRecord);
}

void UUInputFunctionView::paste() {
    if (!OffersFilesOr(kRobotRefusesPicture)) return;
    auto alert = quotes::ZavAlertView::WithImage("发送", "发送", "取消", m_pasteImage);
    alert->delegate = this;
    alert->ZavAlertShow();
}

void UUInputFunctionView::ZavAlertSureBtnClick() {
    if (!m_pasteImage || !OffersFilesOr(kRobotRefusesPicture)) return;
    if (m_delegate) m_delegate->sendPicture(*this, m_pasteImage);
    m_text->resignFirstResponder();
}

void UUInputFunctionView::sendVoice(const std::vector<uint8_t>& mp3, int seconds) {
    if (m_delegate) m_delegate->sendVoice(*this, mp3, seconds);
}

void UUInputFunctionView::setRecordButtonEnabled(bool enabled) { m_record->setEnabled(enabled); }

void UUInputFunctionView::recordingNotPossible() {
    auto alert = ui::MakeView<ui::AlertView>("提示", kVoiceNoMicrophoneText, nullptr, "确定");
    alert->show();
}

}  // namespace chat
