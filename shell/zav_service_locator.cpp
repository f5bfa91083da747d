#include "zav_service_locator.h"

#include "pack_paths.h"
#include "ui/image.h"
#include "zav_util.h"

namespace shell {

int64_t ZavServiceLocator::getLoginType() const {
    const core::ZavUserInfo& user = *m_core.zavuserinfo;
    if (user.m_zavid.empty()) return 0;
    return !user.m_token.empty() && !user.m_uid.empty() ? 2 : 1;
}

std::string ZavServiceLocator::SkinImagePath(std::string_view group, std::string_view name) {
    std::string path = "home/skin/";
    path += core::ZavUtil::GetSkinScheme() != 0 ? "black" : "white";
    if (!group.empty()) {
        path += '/';
        path += group;
    }
    path += '/';
    path += name;
    path += ".png";
    return core::CachesPath(path);
}

namespace {

// The picture of a skin path: its "@2x" file first on a screen of scale 2 or
// more (a pixel a half point), else the plain file, one pixel a point; each
// falls back on the other, so that a picture drawn at one scale only is
// found on every screen.
std::shared_ptr<const ui::Image> SkinImageAt(const std::string& path) {
    const std::string doubled = path.substr(0, path.size() - 4) + "@2x.png";
    const bool sharp = ui::Image::ScreenScale() >= 2;
    if (auto first = ui::Image::FromFile(sharp ? doubled : path)) return first;
    return ui::Image::FromFile(sharp ? path : doubled);
}

}  // namespace

// Read from the file on every call: a skin change finds the other skin's
// picture at once.
std::shared_ptr<const ui::Image> ZavServiceLocator::GetZavSkinImg(std::string_view name) {
    return SkinImageAt(SkinImagePath({}, name));
}

std::shared_ptr<const ui::Image> ZavServiceLocator::GetZavSkinImg2(std::string_view group,
                                                                   std::string_view name) {
    return SkinImageAt(SkinImagePath(group, name));
}

}  // namespace shell
