// One row of the chat table: the message's time above, the sender's head
// and the bubble, which holds a text (with emoji pictures and tappable
// links), a picture or a voice message. Tapping a voice bubble plays it
// through the shared player (one sound at a time); tapping a picture asks
// the delegate to enlarge it; a long press opens the "复制"/"删除" menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/uu_message.h"
#include "notify/notification_center.h"
#include "screens/uu_message_text.h"
#include "ui/activity_indicator.h"
#include "ui/button.h"
#include "ui/edit_menu.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "voice/uu_av_audio_player.h"

namespace chat {

class UUMessageCell;

class UUMessageCellDelegate {
public:
    virtual ~UUMessageCellDelegate() = default;
    virtual void UUImageZoom(std::shared_ptr<const ui::Image>) {}
    virtual void deleteATableViewCell(UUMessageCell&) {}
};

// A text with its runs: emoji pictures and links, each link with its data.
// A tap on a link and a long press on any run are reported.
class UURunLabel : public ui::Label {
public:
    std::string className() const override { return "UURunLabel"; }
    void setRuns(const std::string& text, const std::vector<MessageRun>& runs);
    const std::vector<MessageRun>& runs() const { return m_runs; }
    // The copy of the text kept for copying.
    const std::string& copyText() const { return m_copyText; }
    void clear();

    // The run at a point of the label's bounds; none off every run.
    const MessageRun* runAtPoint(ui::Point p) const;
    // The bounds rectangle of a run's first piece (for tests and taps).
    ui::Rect rectOfRun(size_t index) const;

    std::function<void(const MessageRun&)> onLinkTap;
    std::function<void(const MessageRun&)> onRunLongPress;

    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    ui::Point TextOrigin() const;
    std::vector<MessageRun> m_runs;
    // For each run, its index in the attributed text's run list.
    std::vector<size_t> m_textRuns;
    std::string m_copyText;
};

class UUMessageContentButton : public ui::Button {
public:
    UUMessageContentButton();
    std::string className() const override { return "UUMessageContentButton"; }

    std::shared_ptr<ui::ImageView> backImageView;
    std::shared_ptr<UURunLabel> tylabel;
    std::shared_ptr<ui::View> voiceBackView;
    std::shared_ptr<ui::Label> second;
    std::shared_ptr<ui::ImageView> voice;
    std::shared_ptr<ui::ActivityIndicator> indicator;
    // A text without runs, placed inside the side insets.
    std::shared_ptr<ui::Label> titleLabel;

    bool isMyMessage() const { return m_isMyMessage; }
    void setIsMyMessage(bool mine);
    const ui::Rect& tyCGRect() const { return m_tyCGRect; }
    void setTyCGRect(const ui::Rect& rect);
    void setContentInsets(const ui::EdgeInsets& insets);
    // The plain text shown (empty with runs).
    std::string plainTitle() const { return titleLabel->text(); }
    void setPlainTitle(const std::string& text);

    void benginLoadVoice();
    void didLoadVoice();
    void stopPlay();
    // Whether the speaker's waves are running.
    bool isAnimatingVoice() const { return m_animationTimer != nullptr; }

    void layoutSubviews() override;

private:
    bool m_isMyMessage = false;
    ui::Rect m_tyCGRect;
    ui::EdgeInsets m_insets;
    std::shared_ptr<platform::Timer> m_animationTimer;
    int m_frame = 0;
};

class UUMessageCell : public ui::TableViewCell, public UUAVAudioPlayerDelegate {
public:
    explicit UUMessageCell(std::string reuseIdentifier = "UUMessageCell");
    ~UUMessageCell() override;
    std::string className() const override { return "UUMessageCell"; }

    std::shared_ptr<ui::Label> labelTime;
    std::shared_ptr<ui::Label> labelNum;
    std::shared_ptr<ui::Button> btnHeadImage;
    std::shared_ptr<UUMessageContentButton> btnContent;
    // Beside a picture or voice message of the user's: turning while it is
    // on its way, a red "!" when it was not delivered.
    std::shared_ptr<ui::ActivityIndicator> sendingIndicator;
    std::shared_ptr<ui::Label> failedMark;

    const UUMessageFrame& messageFrame() const { return m_messageFrame; }
    void setMessageFrame(const UUMessageFrame& frame);
    const std::string& timeInterval() const { return m_timeInterval; }

    void setDelegate(UUMessageCellDelegate* delegate) { m_delegate = delegate; }

    // The copy and delete menu's state.
    const std::string& menuString() const { return m_menuString; }
    std::shared_ptr<const ui::Image> menuImage() const { return m_menuImage; }
    int copyType() const { return m_copyType; }
    // The menu shown now, when one is.
    std::shared_ptr<ui::EditMenu> menu() const {
        auto menu = m_menu.lock();
        return menu && menu->superview() ? menu : nullptr;
    }

    bool contentVoiceIsPlaying() const { return m_playing; }

    void btnContentClick();
    // A long press began on the bubble, or on a run of its text.
    void btnLongClick();
    void runLongClick(const MessageRun& run);
    void copyCnt();
    void deleteCnt();
    // A tap on a link of the text.
    void linkTapped(const MessageRun& run);

    void UUAVAudioPlayerBeiginLoadVoice() override;
    void UUAVAudioPlayerBeiginPlay() override;
    void UUAVAudioPlayerDidFinishPlay() override;

    void layoutSubviews() override;

    static constexpr int kCopyNone = 0;
    static constexpr int kCopyRun = 1000;
    static constexpr int kCopyBubble = 1001;

private:
    void createTextContainer(const std::string& text);
    void ShowMenu();

    UUMessageFrame m_messageFrame;
    std::string m_timeInterval;
    UUMessageCellDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_headFrame;
    std::string m_menuString;
    std::shared_ptr<const ui::Image> m_menuImage;
    int m_copyType = kCopyNone;
    std::weak_ptr<ui::EditMenu> m_menu;
    bool m_playing = false;
    std::vector<uint8_t> m_songData;
    platform::Observation m_interruptObservation;
};

// The notices the cells post and hear.
inline constexpr char kVoicePlayHasInterrupt[] = "VoicePlayHasInterrupt";
inline constexpr char kSendAutoMsgToRobot[] = "SendAutoMsgToRobot";
inline constexpr char kSendPastMsgToUUInputView[] = "SendPastMsgToUUInputView";

}  // namespace chat
