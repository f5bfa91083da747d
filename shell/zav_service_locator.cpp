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

// Read from the file on every call: a skin change finds the other skin's
// picture at once.
std::shared_ptr<const ui::Image> ZavServiceLocator::GetZavSkinImg(std::string_view name) {
    return ui::Image::FromFile(SkinImagePath({}, name));
}

std::shared_ptr<const ui::Image> ZavServiceLocator::GetZavSkinImg2(std::string_view group,
                                                                   std::string_view name) {
    return ui::Image::FromFile(SkinImagePath(group, name));
}

}  // namespace shell
