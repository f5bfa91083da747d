// The chat screens' fixed colours and sizes in one place, and the chat
// resource bundle's images by name.
#pragma once

#include <string>

#include "ui/color.h"
#include "ui/image.h"

namespace chat::style {

inline ui::Color EmojiKeyboardBackground() { return ui::Color::FromBytes(235, 235, 243); }
inline ui::Color PageIndicator() { return ui::Color::FromBytes(149, 150, 152); }
inline ui::Color CurrentPageIndicator() { return ui::Color::FromBytes(90, 101, 114); }
inline ui::Color InputBarBackground() { return ui::Color::FromBytes(244, 244, 246); }
inline ui::Color LightGrey(double alpha = 1.0) { return ui::Color::FromWhite(2.0 / 3.0, alpha); }
inline ui::Color DragExitSubtitle() { return ui::Color::FromBytes(168, 48, 55); }
inline ui::Color MenuLine() { return ui::Color::FromBytes(200, 45, 66); }
// The chat screen: the message list's grey, the progress overlays' panel,
// and the photo browser's backdrop.
inline ui::Color ChatListBackground() { return ui::Color::FromBytes(235, 235, 235); }
inline ui::Color OverlayPanel() { return ui::Color::FromWhite(0, 0.8); }
inline ui::Color PhotoBrowserBackdrop() { return ui::Color::Black(); }
// The mark beside a message of the user's that was not delivered.
inline ui::Color SendFailedMark() { return ui::Color::FromBytes(230, 67, 64); }
inline constexpr double kEmojiPageHeight = 206;
inline constexpr double kInputBarHeight = 40;

// An image of the chat resource bundle.
inline std::shared_ptr<const ui::Image> BundleImage(const std::string& name) {
    return ui::Image::Named("zavKwCore.bundle/Contents/Resources/" + name);
}

}  // namespace chat::style
