#include "screens/uu_message_cell.h"

#include <cmath>
#include <map>
#include <tuple>

#include "emoji/kw_utils.h"
#include "runloop/run_loop.h"
#include "screens/chat_style.h"
#include "settings/kw_config.h"
#include "ui/attributed_text.h"
#include "ui/clipboard.h"
#include "ui/gesture.h"
#include "ui/url_opener.h"

namespace chat {

namespace {

constexpr double kEmojiSide = 22;
constexpr double kLongPressSeconds = 1.0;
constexpr int64_t kVoiceFrameMillis = 1000 / 3;  // three frames a second
// The sending state's mark: its side, and its gap to the bubble.
constexpr double kStateMarkSide = 20;
constexpr double kStateMarkGap = 6;

ui::Font TextFont() { return ui::Font::SystemFont(13); }
ui::Color LinkColor() { return ui::Color::FromBytes(0, 0, 255); }

std::string ConversationPartner() { return KwSharePublicData::shareDataModle().receiveMsgID; }

// A bundle picture made once at the size a cell shows it. Drawn at its own
// pixel size a picture is copied; drawn larger or smaller (a bubble
// stretched around its caps, an icon fitted to the head or to a line of
// text) it is scaled again, row by row, on every frame of a scrolling list.
// Kept by name, caps and shown size; bubbles come in as many sizes as
// texts, so the store is emptied when it grows past a few screens' worth.
ui::ImagePtr ShownAt(const ui::ImagePtr& image, ui::Size size) {
    if (!image || image->name().empty()) return image;
    const double scale = ui::Image::ScreenScale();
    const long width = std::lround(size.width * scale), height = std::lround(size.height * scale);
    if (width <= 0 || height <= 0) return image;
    using Key = std::tuple<std::string, double, double, double, double, long, long, double>;
    static std::map<Key, ui::ImagePtr> shown;
    constexpr size_t kMostKept = 64;
    const ui::EdgeInsets& caps = image->capInsets();
    Key key{image->name(), caps.top, caps.left, caps.bottom, caps.right, width, height, scale};
    if (auto it = shown.find(key); it != shown.end()) return it->second;
    ui::ImagePtr made = ui::ScaledImage(*image, size, scale);
    if (!made) return image;
    if (shown.size() >= kMostKept) shown.clear();
    shown.emplace(std::move(key), made);
    return made;
}

}  // namespace

// ---------------------------------------------------------------- labels

void UURunLabel::clear() {
    m_runs.clear();
    m_textRuns.clear();
    m_copyText.clear();
    setText("");
}

void UURunLabel::setRuns(const std::string& text, const std::vector<MessageRun>& runs) {
    m_runs.clear();
    m_textRuns.clear();
    m_copyText = text;
    ui::AttributedString attributed;
    size_t at = 0;
    for (const MessageRun& run : runs) {
        // A run inside one already laid (an emoji code in a robot line)
        // stays part of that one.
        if (run.offset < at) continue;
        if (run.offset > at)
            attributed.Append(text.substr(at, run.offset - at), TextFont(), ui::Color::Black());
        m_textRuns.push_back(attributed.runs().size());
        if (run.kind == MessageRun::Kind::kEmoji)
            attributed.AppendImage(ShownAt(style::BundleImage(run.data), {kEmojiSide, kEmojiSide}),
                                   {kEmojiSide, kEmojiSide});
        else
            attributed.Append(text.substr(run.offset, run.length), TextFont(), LinkColor());
        m_runs.push_back(run);
        at = run.offset + run.length;
    }
    if (at < text.size()) attributed.Append(text.substr(at), TextFont(), ui::Color::Black());
    setNumberOfLines(0);
    setAttributedText(attributed);
}

ui::Point UURunLabel::TextOrigin() const {
    // The label stands its text's box vertically centred at the left.
    const ui::Size size = ui::MeasureAttributedText(attributedText(), bounds().size.width);
    return {0, (bounds().size.height - size.height) / 2};
}

const MessageRun* UURunLabel::runAtPoint(ui::Point p) const {
    const ui::AttributedLayout layout =
        ui::LayOutAttributedText(attributedText(), bounds().size.width);
    const ui::Point origin = TextOrigin();
    const ui::Point local{p.x - origin.x, p.y - origin.y};
    for (const ui::PlacedRun& piece : layout.pieces) {
        if (!piece.box.Contains(local)) continue;
        for (size_t i = 0; i < m_textRuns.size(); ++i)
            if (m_textRuns[i] == piece.run) return &m_runs[i];
    }
    return nullptr;
}

ui::Rect UURunLabel::rectOfRun(size_t index) const {
    if (index >= m_textRuns.size()) return {};
    const ui::AttributedLayout layout =
        ui::LayOutAttributedText(attributedText(), bounds().size.width);
    const ui::Point origin = TextOrigin();
    for (const ui::PlacedRun& piece : layout.pieces)
        if (piece.run == m_textRuns[index])
            return ui::Rect(piece.box.origin.x + origin.x, piece.box.origin.y + origin.y,
                            piece.box.size.width, piece.box.size.height);
    return {};
}

void UURunLabel::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    if (!touches.empty() && onLinkTap) {
        if (const MessageRun* run = runAtPoint(touches.front()->locationInView(this));
            run && run->kind == MessageRun::Kind::kLink) {
            const MessageRun copy = *run;
            onLinkTap(copy);
            return;
        }
    }
    ui::Label::touchesEnded(touches, event);
}

// ---------------------------------------------------------------- bubble

UUMessageContentButton::UUMessageContentButton() {
    backImageView = std::make_shared<ui::ImageView>();
    backImageView->setContentMode(ui::ContentMode::kScaleAspectFill);
    backImageView->setCornerRadius(5);
    backImageView->setClipsToBounds(true);
    backImageView->setBackgroundColor(ui::Color::FromBytes(255, 255, 0));
    backImageView->setUserInteractionEnabled(false);
    backImageView->setHidden(true);
    addSubview(backImageView);

    voiceBackView = std::make_shared<ui::View>();
    voiceBackView->setBackgroundColor(ui::Color::Clear());
    voiceBackView->setUserInteractionEnabled(false);
    voiceBackView->setHidden(true);
    second = std::make_shared<ui::Label>(ui::Rect(0, 0, 70, 30));
    second->setTextAlignment(ui::TextAlignment::kCenter);
    second->setFont(ui::Font::SystemFont(14));
    voice = std::make_shared<ui::ImageView>(ui::Rect(80, 5, 20, 20));
    voice->setImage(style::BundleImage("chat_animation_white3"));
    indicator = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    indicator->setCenter({80, 15});
    voiceBackView->addSubview(indicator);
    voiceBackView->addSubview(voice);
    voiceBackView->addSubview(second);
    addSubview(voiceBackView);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(TextFont());
    titleLabel->setNumberOfLines(0);
    titleLabel->setUserInteractionEnabled(false);
    addSubview(titleLabel);

    tylabel = std::make_shared<UURunLabel>();
    tylabel->setBackgroundColor(ui::Color::Clear());
    addSubview(tylabel);
}

void UUMessageContentButton::setIsMyMessage(bool mine) {
    m_isMyMessage = mine;
    if (mine) {
        backImageView->setFrame(ui::Rect(5, 5, 220, 220));
        voiceBackView->setFrame(ui::Rect(15, 5, 130, 35));
        second->setTextColor(ui::Color::White());
    } else {
        backImageView->setFrame(ui::Rect(15, 5, 220, 220));
        voiceBackView->setFrame(ui::Rect(25, 5, 130, 35));
        second->setTextColor(ui::Color::Gray());
    }
}

void UUMessageContentButton::setTyCGRect(const ui::Rect& rect) {
    m_tyCGRect = rect;
    if (rect.size.width < 1 || rect.size.height < 1) {
        tylabel->setFrame(rect);
        return;
    }
    const double x = m_isMyMessage ? 10 : 20;
    tylabel->setFrame(ui::Rect(x, 10, rect.size.width - 30, rect.size.height - 20));
}

void UUMessageContentButton::setContentInsets(const ui::EdgeInsets& insets) {
    m_insets = insets;
    setNeedsLayout();
}

void UUMessageContentButton::setPlainTitle(const std::string& text) {
    titleLabel->setText(text);
    titleLabel->setHidden(text.empty());
    setNeedsLayout();
}

void UUMessageContentButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    const ui::Rect b = bounds();
    titleLabel->setFrame(ui::Rect(m_insets.left, m_insets.top,
                                  b.size.width - m_insets.left - m_insets.right,
                                  b.size.height - m_insets.top - m_insets.bottom));
}

void UUMessageContentButton::benginLoadVoice() {
    voice->setHidden(true);
    indicator->startAnimating();
}

void UUMessageContentButton::didLoadVoice() {
    voice->setHidden(false);
    indicator->stopAnimating();
    if (m_animationTimer) return;
    // The speaker's waves run 1, 2, 3 over and over, a second a round.
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_frame = 0;
    m_animationTimer = platform::RunLoop::Main().ScheduleTimer(
        kVoiceFrameMillis, true, [weak](platform::Timer& timer) {
            auto self = std::static_pointer_cast<UUMessageContentButton>(weak.lock());
            if (!self) {
                timer.Invalidate();
                return;
            }
            self->m_frame = (self->m_frame + 1) % 3;
            self->voice->setImage(
                style::BundleImage("chat_animation_white" + std::to_string(self->m_frame + 1)));
        });
}

void UUMessageContentButton::stopPlay() {
    if (m_animationTimer) m_animationTimer->Invalidate();
    m_animationTimer.reset();
    voice->setImage(style::BundleImage("chat_animation_white3"));
}

// ---------------------------------------------------------------- cell

UUMessageCell::UUMessageCell(std::string reuseIdentifier)
    : ui::TableViewCell(std::move(reuseIdentifier)) {
    setBackgroundColor(ui::Color::Clear());
    setSelectionStyle(SelectionStyle::kNone);

    labelTime = std::make_shared<ui::Label>();
    labelTime->setTextAlignment(ui::TextAlignment::kCenter);
    labelTime->setTextColor(ui::Color::White());
    labelTime->setFont(ui::Font::SystemFont(11));
    labelTime->setBackgroundColor(ui::Color::FromBytes(206, 206, 206).WithAlpha(0.9));
    labelTime->setCornerRadius(5);
    labelTime->setClipsToBounds(true);
    contentView().addSubview(labelTime);

    m_headFrame = std::make_shared<ui::View>();
    m_headFrame->setBackgroundColor(ui::Color::Gray().WithAlpha(0.4));
    m_headFrame->setCornerRadius(22);
    m_headFrame->setClipsToBounds(true);
    btnHeadImage = std::make_shared<ui::Button>(ui::Rect(2, 2, 40, 40));
    btnHeadImage->setCornerRadius(20);
    btnHeadImage->setClipsToBounds(true);
    btnHeadImage->setUserInteractionEnabled(false);
    m_headFrame->addSubview(btnHeadImage);
    contentView().addSubview(m_headFrame);

    labelNum = std::make_shared<ui::Label>();
    labelNum->setTextColor(ui::Color::Gray());
    labelNum->setTextAlignment(ui::TextAlignment::kCenter);
    labelNum->setFont(ui::Font::SystemFont(11));
    labelNum->setHidden(true);
    contentView().addSubview(labelNum);

    btnContent = std::make_shared<UUMessageContentButton>();
    btnContent->setTitleFont(TextFont());
    contentView().addSubview(btnContent);

    sendingIndicator = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kGray);
    sendingIndicator->setUserInteractionEnabled(false);
    contentView().addSubview(sendingIndicator);
    failedMark = std::make_shared<ui::Label>();
    failedMark->setText("!");
    failedMark->setTextAlignment(ui::TextAlignment::kCenter);
    failedMark->setTextColor(ui::Color::White());
    failedMark->setFont(ui::Font::BoldSystemFont(14));
    failedMark->setBackgroundColor(style::SendFailedMark());
    failedMark->setCornerRadius(kStateMarkSide / 2);
    failedMark->setClipsToBounds(true);
    failedMark->setUserInteractionEnabled(false);
    failedMark->setHidden(true);
    contentView().addSubview(failedMark);

    // The cell outlives neither its bubble nor its recognizer: both hold it
    // by a plain pointer.
    btnContent->addTarget([this](ui::Button&) { btnContentClick(); },
                          ui::kControlEventTouchUpInside);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizer::State::kBegan) return;
        // A press on a text with runs is the text's own (below).
        UURunLabel& label = *btnContent->tylabel;
        if (!label.runs().empty() && label.bounds().Contains(g.locationInView(&label))) return;
        btnLongClick();
    });
    press->setMinimumPressDuration(kLongPressSeconds);
    btnContent->addGestureRecognizer(press);
    btnContent->tylabel->onLinkTap = [this](const MessageRun& run) { linkTapped(run); };
    btnContent->tylabel->onRunLongPress = [this](const MessageRun& run) { runLongClick(run); };
    // On the text, a press on a run copies the whole text from the label;
    // elsewhere it is the bubble's press.
    auto runPress =
        std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
            if (g.state() != ui::GestureRecognizer::State::kBegan) return;
            const MessageRun* run =
                btnContent->tylabel->runAtPoint(g.locationInView(btnContent->tylabel.get()));
            if (run)
                runLongClick(*run);
            else
                btnLongClick();
        });
    runPress->setMinimumPressDuration(kLongPressSeconds);
    btnContent->tylabel->addGestureRecognizer(runPress);

    m_interruptObservation = platform::NotificationCenter::Default().AddObserver(
        this, kVoicePlayHasInterrupt,
        [this](const platform::Notification&) { UUAVAudioPlayerDidFinishPlay(); });
}

UUMessageCell::~UUMessageCell() {
    // A cell that goes while its sound plays takes the sound with it: the
    // player must not call a cell that is gone.
    UUAVAudioPlayer& player = UUAVAudioPlayer::sharedInstance();
    if (player.delegate() == this) {
        player.setDelegate(nullptr);
        player.stopSound();
    }
    if (auto menu = m_menu.lock()) menu->Dismiss();
}

void UUMessageCell::setMessageFrame(const UUMessageFrame& frame) {
    m_messageFrame = frame;
    const UUMessage& message = frame.message();

    labelTime->setText(message.strTime);
    labelTime->setFrame(frame.timeF);
    labelTime->setHidden(!frame.showTime);
    m_timeInterval = message.strTimeInterval;

    m_headFrame->setFrame(frame.iconF);
    std::shared_ptr<const ui::Image> head;
    if (message.from != 0 || message.strIcon == "default_head_photo")
        head = ShownAt(style::BundleImage(message.strIcon), btnHeadImage->bounds().size);
    else
        head = ui::Image::FromFile(message.strIcon);
    btnHeadImage->setBackgroundImage(head, ui::kControlStateNormal);

    labelNum->setText(message.strName);
    labelNum->setFrame(frame.nameF);

    // A reused cell starts from an empty bubble.
    btnContent->setTitle("", ui::kControlStateNormal);
    btnContent->setPlainTitle("");
    btnContent->voiceBackView->setHidden(true);
    btnContent->backImageView->setHidden(true);
    btnContent->tylabel->clear();
    btnContent->stopPlay();
    m_playing = false;
    m_songData.clear();
    btnContent->setFrame(frame.contentF);

    const bool mine = message.from == 0;
    btnContent->setIsMyMessage(mine);
    btnContent->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
    btnContent->setContentInsets(mine ? ui::EdgeInsets{10, 10, 10, 20}
                                      : ui::EdgeInsets{10, 20, 10, 10});
    const ui::Rect bubble = btnContent->bounds();
    if (message.type != 1) btnContent->setTyCGRect(bubble);

    std::shared_ptr<const ui::Image> back = mine ? style::BundleImage("chatto_bg_normal_green")
                                                 : style::BundleImage("chatfrom_bg_normal_white");
    if (back)
        back = ShownAt(back->ResizableImage(mine ? ui::EdgeInsets{35, 10, 10, 22}
                                                 : ui::EdgeInsets{35, 22, 10, 10}),
                       bubble.size);
    btnContent->setBackgroundImage(back, ui::kControlStateNormal);
    btnContent->setBackgroundImage(back, ui::kControlStateHighlighted);

    // The sending state, left of the bubble, across from its middle.
    const ui::Rect mark(frame.contentF.origin.x - kStateMarkGap - kStateMarkSide,
                        frame.contentF.origin.y + (frame.contentF.size.height - kStateMarkSide) / 2,
                        kStateMarkSide, kStateMarkSide);
    const bool sending = mine && message.sendState == SendState::kSending;
    sendingIndicator->setCenter(mark.Center());
    if (sending)
        sendingIndicator->startAnimating();
    else
        sendingIndicator->stopAnimating();
    failedMark->setFrame(mark);
    failedMark->setHidden(!mine || message.sendState != SendState::kFailed);

    switch (message.type) {
        case 0:
        case 3:
            createTextContainer(message.strContent);
            break;
        case 1:
            btnContent->backImageView->setHidden(false);
            btnContent->backImageView->setImage(message.picture);
            btnContent->backImageView->setFrame(bubble);
            break;
        case 2:
            btnContent->voiceBackView->setHidden(false);
            btnContent->second->setText(message.strVoiceTime + "秒语音");
            m_songData = message.voice;
            break;
        default:
            break;
    }
    setNeedsLayout();
}

void UUMessageCell::createTextContainer(const std::string& text) {
    const std::vector<MessageRun> runs = ParseMessageRuns(text, ConversationPartner() == "robot");
    if (runs.empty()) {
        btnContent->setPlainTitle(text);
        btnContent->setTyCGRect({});
        return;
    }
    btnContent->tylabel->setRuns(text, runs);
}

void UUMessageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    btnContent->layoutSubviews();
}

void UUMessageCell::btnContentClick() {
    const int type = m_messageFrame.message().type;
    if (type == 2) {
        if (m_playing) {
            UUAVAudioPlayerDidFinishPlay();
            return;
        }
        // Every cell stops its own sound, this one's too, before this plays.
        platform::NotificationCenter::Default().Post(kVoicePlayHasInterrupt);
        m_playing = true;
        UUAVAudioPlayer& player = UUAVAudioPlayer::sharedInstance();
        player.setDelegate(this);
        player.playSongWithData(m_songData);
    } else if (type == 1) {
        if (m_delegate && btnContent->backImageView)
            m_delegate->UUImageZoom(btnContent->backImageView->image());
    }
}

void UUMessageCell::linkTapped(const MessageRun& run) {
    if (ConversationPartner() != "robot") {
        ui::OpenURL(run.data);
        return;
    }
    if (auto question = RobotQuestionOfLine(run.data))
        platform::NotificationCenter::Default().Post(kSendAutoMsgToRobot,
                                                     platform::Value(*question));
}

void UUMessageCell::btnLongClick() {
    m_copyType = kCopyBubble;
    if (m_messageFrame.message().type == 1) {
        m_menuImage = btnContent->backImageView->image();
        m_menuString.clear();
    } else {
        m_menuString = btnContent->plainTitle();
        if (m_menuString.empty()) m_menuString = btnContent->tylabel->copyText();
        m_menuImage.reset();
    }
    ShowMenu();
}

void UUMessageCell::runLongClick(const MessageRun&) {
    m_menuString = btnContent->tylabel->copyText();
    m_menuImage.reset();
    m_copyType = kCopyRun;
    ShowMenu();
}

void UUMessageCell::ShowMenu() {
    if (auto old = m_menu.lock()) old->Dismiss();
    // The menu covers the table (the cell's parent) so that a tap anywhere
    // closes it; without a parent it covers the cell.
    ui::View& host = superview() ? *superview() : static_cast<ui::View&>(*this);
    const ui::Rect target = btnContent->convertRectToView(btnContent->bounds(), &host);
    m_menu = ui::EditMenu::Show(
        host, target, {{"复制", [this] { copyCnt(); }}, {"删除", [this] { deleteCnt(); }}});
}

void UUMessageCell::copyCnt() {
    ui::Clipboard& clipboard = ui::Clipboard::Current();
    if (m_copyType == kCopyRun || m_copyType == kCopyBubble) {
        if (!m_menuString.empty()) {
            clipboard.setText(m_menuString);
        } else if (m_copyType == kCopyBubble && m_menuImage) {
            clipboard.setImage(m_menuImage);
            // The input bar keeps the picture (by its file) to paste.
            platform::NotificationCenter::Default().Post(kSendPastMsgToUUInputView,
                                                         platform::Value(m_menuImage->name()));
        }
    }
    m_menuString.clear();
    m_copyType = kCopyNone;
}

void UUMessageCell::deleteCnt() {
    if (m_delegate) m_delegate->deleteATableViewCell(*this);
}

void UUMessageCell::UUAVAudioPlayerBeiginLoadVoice() { btnContent->benginLoadVoice(); }

void UUMessageCell::UUAVAudioPlayerBeiginPlay() { btnContent->didLoadVoice(); }

void UUMessageCell::UUAVAudioPlayerDidFinishPlay() {
    m_playing = false;
    btnContent->stopPlay();
    UUAVAudioPlayer& player = UUAVAudioPlayer::sharedInstance();
    if (player.delegate() == this) player.stopSound();
}

}  // namespace chat
