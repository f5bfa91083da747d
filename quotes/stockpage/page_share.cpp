#include "page_share.h"

#include "ui/bitmap.h"
#include "zav_util.h"

namespace quotes {

namespace {

// The window a view is in: the top of its tree.
ui::View& WindowOf(ui::View& view) {
    ui::View* top = &view;
    while (top->superview() != nullptr) top = top->superview();
    return *top;
}

std::string Display(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

}  // namespace

ZavPageShare::ZavPageShare(
    ui::View& page, std::string name, shell::SocialPlatform& kits,
    std::function<std::string()> weiboToken,
    std::function<void(const std::string&, const std::string&, const std::string&)> showAlert)
    : m_page(page),
      m_name(std::move(name)),
      m_kits(kits),
      m_weiboToken(std::move(weiboToken)),
      m_showAlert(std::move(showAlert)) {}

platform::Data ZavPageShare::screenshot(double scale) const {
    return ui::RenderViewToBitmap(WindowOf(m_page), scale).EncodePng();
}

shell::SocialShare ZavPageShare::Share() const {
    shell::SocialShare share;
    share.kind = shell::SocialShare::Kind::kImage;
    share.scene = m_scene;
    share.hasTitle = !m_name.empty();
    share.title = m_name;
    const std::string description = m_name + "详情界面";
    share.hasDescription = !m_name.empty();
    share.description = description;
    share.image = screenshot();
    return share;
}

void ZavPageShare::OnbtnShare2qqClick() { m_kits.SendQQ(Share()); }

void ZavPageShare::OnbtnShare2qzoneClick() {
    if (m_showAlert) m_showAlert(Display("提示"), Display("QQ空间不支持纯图片分享"), "确定");
}

void ZavPageShare::OnbtnShare2FriendsClick() {
    m_scene = 1;
    m_kits.SendWeChat(Share());
}

void ZavPageShare::OnbtnShare2WechartClick() {
    m_scene = 0;
    shell::SocialShare share = Share();
    // The chat's thumbnail: the window at one pixel a point, compressed
    // as far as JPEG goes.
    share.thumbnail = ui::RenderViewToBitmap(WindowOf(m_page), 1).EncodeJpeg(0);
    m_kits.SendWeChat(share);
}

void ZavPageShare::OnbtnShare2WeiboClick() {
    shell::SocialShare share;
    share.kind = shell::SocialShare::Kind::kImage;
    share.image = screenshot();
    m_kits.SendWeibo(share, m_weiboToken ? m_weiboToken() : std::string());
}

}  // namespace quotes
