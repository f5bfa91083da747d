// The chat's input bar: a voice/keyboard toggle, the text field (or, in
// voice mode, the hold-to-talk button), the emoji keyboard toggle and the
// send button, which is the photo button while the field is empty. What the
// bar produces (a text, a picture, a voice message) goes to its delegate,
// the chat screen, which sends it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "emoji_page_vc.h"
#include "notify/notification_center.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "voice_record_control.h"
#include "zav_alert_view.h"

namespace chat {

class UUInputFunctionView;

// Every operation is optional: the defaults do nothing.
class UUInputFunctionViewDelegate {
public:
    virtual ~UUInputFunctionViewDelegate() = default;
    virtual void sendMessage(UUInputFunctionView&, const std::string& /*text*/) {}
    virtual void sendPicture(UUInputFunctionView&, std::shared_ptr<const ui::Image> /*image*/) {}
    virtual void sendVoice(UUInputFunctionView&, const std::vector<uint8_t>& /*mp3*/,
                           int /*seconds*/) {}
    virtual void UUDisplayEmojiPage(bool /*show*/) {}
    virtual void UUOnTextViewHeightChangeTo(float /*height*/) {}
    virtual void UUOpenPhotoPicker() {}
    virtual void UUChangeUIScrollAttribute(bool /*voiceMode*/) {}
};

// The hold-to-talk button: a button that also tells when the finger drags
// out of it and back in.
class HoldToTalkButton : public ui::Button {
public:
    std::string className() const override { return "HoldToTalkButton"; }
    std::function<void()> onDragExit, onDragEnter;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    bool m_inside = true;
};

inline constexpr char kInputSendTitle[] = "发送";
inline constexpr char kRobotRefusesVoice[] = "不允许给智能客服发送语音";
inline constexpr char kRobotRefusesPicture[] = "不允许给智能客服发送图片";

class UUInputFunctionView : public ui::View,
                            public EmojiPageVCDelegate,
                            public VoiceRecordListener,
                            public ui::TextFieldDelegate,
                            public ui::ActionSheetDelegate,
                            public quotes::ZavAlertViewDelegate {
public:
    // Laid along the bottom of a screen of that size; the recorder's input
    // comes from the platform unless a factory is given (tests).
    explicit UUInputFunctionView(ui::Size screen, Mp3Recorder::InputFactory makeInput = {},
                                 VoiceRecordHud* hud = nullptr);
    ~UUInputFunctionView() override;
    std::string className() const override { return "UUInputFunctionView"; }

    void setDelegate(UUInputFunctionViewDelegate* delegate) { m_delegate = delegate; }
    void setIsPerson(bool isPerson) { m_isPerson = isPerson; }
    bool isPerson() const { return m_isPerson; }
    void setEmojiVC(std::shared_ptr<EmojiPageVC> emojiVC);
    void setIsEmojiPageOnScreen(bool shown) { m_isEmojiPageOnScreen = shown; }
    bool isEmojiPageOnScreen() const { return m_isEmojiPageOnScreen; }
    bool isAbleToSendTextMessage() const { return m_isAbleToSendTextMessage; }
    bool isVoiceMode() const { return m_isbeginVoiceRecord; }

    // The controls, for the chat screen and tests.
    ui::TextField& TextViewInput() { return *m_text; }
    const std::shared_ptr<ui::TextField>& textField() const { return m_text; }
    HoldToTalkButton& btnVoiceRecord() { return *m_record; }
    ui::Button& btnSendMessage() { return *m_send; }
    ui::Button& btnEmoji() { return *m_emoji; }
    ui::Button& btnChangeVoiceState() { return *m_voiceToggle; }
    const ui::Label& placeHold() const { return *m_placeHold; }
    VoiceRecordControl& voice() { return *m_voice; }

    void changeSendBtnWithPhoto(bool photo);
    void textViewDidChange();
    void sendMessage();
    void handleEmojiClicked();
    void voiceRecord();
    // The paste action: offers the picture last copied from a bubble (to a
    // person).
    void paste();
    void passTextViewValue(const std::string& text) override;

private:
    void sendVoice(const std::vector<uint8_t>& mp3, int seconds) override;
    void setRecordButtonEnabled(bool enabled) override;
    void recordingNotPossible() override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    // Return sends the text typed, as the send button does.
    bool textFieldShouldReturn(ui::TextField&) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) override;
    bool respondsToSureClick() const override { return true; }
    void ZavAlertSureBtnClick() override;
    void ShowPlaceholder();
    // Pictures and recordings go to a person only: to the robot the alert
    // says so (answers false).
    bool OffersFilesOr(const char* refusal);

    UUInputFunctionViewDelegate* m_delegate = nullptr;
    std::weak_ptr<EmojiPageVC> m_emojiVC;
    std::shared_ptr<ui::Button> m_voiceToggle, m_emoji, m_send;
    std::shared_ptr<HoldToTalkButton> m_record;
    std::shared_ptr<ui::TextField> m_text;
    std::shared_ptr<ui::Label> m_placeHold;
    std::unique_ptr<VoiceRecordControl> m_voice;
    std::shared_ptr<const ui::Image> m_pasteImage;
    std::shared_ptr<ui::AlertView> m_noCamera;
    platform::Observation m_pasteObservation;
    bool m_isAbleToSendTextMessage = false;
    bool m_isEmojiPageOnScreen = false;
    bool m_isPerson = false;
    bool m_isbeginVoiceRecord = false;
    int m_rows = 1;
};

}  // namespace chat
