// Sharing a picture of the stock page: a screenshot of everything the
// window shows, with the security's name as title and "<name>详情界面" as
// description, to QQ, to WeChat (a chat, with a small JPEG thumbnail, or
// the timeline) or to Weibo, through the client's social kits. QQ space
// takes no bare pictures: its row only says so. No outcome is read: a
// failed or cancelled share changes nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "social_platform.h"
#include "ui/view.h"
#include "value/value.h"

namespace quotes {

class ZavPageShare {
public:
    // The view whose window is pictured, the name shown in the page's
    // title, the kits, the Weibo access token the client keeps, and how an
    // alert is shown (title, message, button).
    ZavPageShare(
        ui::View& page, std::string name, shell::SocialPlatform& kits,
        std::function<std::string()> weiboToken,
        std::function<void(const std::string&, const std::string&, const std::string&)> showAlert);

    void OnbtnShare2qqClick();
    void OnbtnShare2qzoneClick();
    void OnbtnShare2FriendsClick();
    void OnbtnShare2WechartClick();
    void OnbtnShare2WeiboClick();

    // The window's picture at a scale, as PNG bytes: every view of the
    // window, drawn as it is shown.
    platform::Data screenshot(double scale = 2) const;
    // The WeChat scene of the last WeChat share: 0 a chat, 1 the timeline.
    int32_t scene() const { return m_scene; }

private:
    shell::SocialShare Share() const;

    ui::View& m_page;
    std::string m_name;
    shell::SocialPlatform& m_kits;
    std::function<std::string()> m_weiboToken;
    std::function<void(const std::string&, const std::string&, const std::string&)> m_showAlert;
    int32_t m_scene = 0;
};

}  // namespace quotes
