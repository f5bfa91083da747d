#include "user_info_screen.h"

#include <filesystem>

#include "files/atomic_file.h"
#include "frame_theme.h"
#include "head_photo.h"
#include "head_photo_jpeg.h"
#include "head_photo_text.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "profile_calls.h"
#include "ui/cell_accessory.h"
#include "ui/image_cropper.h"
#include "ui/image_encoding.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace account {
namespace {

const ui::Color kBack = ui::Color::FromBytes(239, 239, 244);
const ui::Color kLine = ui::Color::FromBytes(200, 199, 204);

// Whether the status row of an answer says 0.
bool Succeeded(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    return read.status.cells > 0 && !read.status.code.empty() && read.status.codeValue == 0;
}

}  // namespace

bool ZavUserInfoViewController::LimitPUL() const {
    const shell::ControllerCustomSetting* s = settings();
    return s && s->bLimitPUL;
}

std::optional<std::string> ZavUserInfoViewController::CachePath() const {
    const core::ZavUserInfo* record = user();
    return shell::HeadPhoto::PhotoPath(record ? record->m_zavid : std::string());
}

void ZavUserInfoViewController::viewDidLoad() {
    SetUpBar("个人资料", [this] { back(); });
    m_headPhotoData.clear();
    MakeTable();
    view()->setBackgroundColor(kBack);
    m_tableView->setBackgroundColor(kBack);
    if (!LimitPUL()) initPhoto();
    const core::ZavUserInfo* record = user();
    const platform::Value* nick = record ? record->m_data.Find("nick_name") : nullptr;
    m_nickString = nick && nick->IsString() ? nick->String() : std::string();
}

ui::ViewPtr ZavUserInfoViewController::viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(kBack);
    return header;
}

void ZavUserInfoViewController::back() { PopScreen(); }

ui::TableViewCellPtr ZavUserInfoViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) {
    const std::string id = "ZavUserInfoViewControllerCell" + std::to_string(path.row);
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(id);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(ui::Color::White());
    FillRow(*cell, path.row);
    return cell;
}

void ZavUserInfoViewController::FillRow(ui::TableViewCell& cell, int row) {
    ui::View& content = cell.contentView();
    const double SW = view()->bounds().width(), VW = SW;
    const double h = row == 0 ? 80 : 44;
    auto label = [&](const char* text) {
        auto l = std::make_shared<ui::Label>();
        l->setFrame(ui::Rect(20, 0, 100, h));
        l->setText(shell::DisplayText(text));
        l->setTextColor(ui::Color::Black());
        content.addSubview(l);
    };
    switch (row) {
        case 0:
            AddLine(content, ui::Rect(0, 0, SW, 0.5), kLine);
            label("头像");
            m_headPhoto = std::make_shared<ui::ImageView>();
            m_headPhoto->setFrame(ui::Rect(SW - 100, 10, 60, 60));
            m_headPhoto->setCornerRadius(30);
            m_headPhoto->setBorderWidth(0.5);
            m_headPhoto->setBorderColor(ui::Color::White());
            m_headPhoto->setClipsToBounds(true);
            m_headPhoto->setContentMode(ui::ContentMode::kScaleAspectFill);
            content.addSubview(m_headPhoto);
            if (LimitPUL()) {
                m_headPhoto->setImage(m_env.locator
                                          ? m_env.locator->GetZavSkinImg2("ZavController_Resource",
                                                                          "default_head_photo")
                                          : nullptr);
            } else {
                loadHeadImage();
                ui::SetCellAccessory(cell, ui::CellAccessoryType::kDisclosureIndicator);
            }
            break;
        case 1:
            label("昵称");
            m_nickName = std::make_shared<ui::TextField>();
            m_nickName->setFrame(ui::Rect(VW - 170, 0, 150, 44));
            m_nickName->setTextColor(ui::Color::FromWhite(0.5));
            m_nickName->setTextAlignment(ui::TextAlignment::kRight);
            m_nickName->setPlaceholder(shell::DisplayText("还未设置昵称"));
            m_nickName->setText(shell::DisplayText(m_nickString));
            m_nickName->setDelegate(this);
            content.addSubview(m_nickName);
            break;
        case 2: {
            label("手机号码");
            auto value = std::make_shared<ui::Label>();
            value->setFrame(ui::Rect(VW - 170, 0, 150, 44));
            value->setTextColor(ui::Color::FromWhite(0.5));
            value->setTextAlignment(ui::TextAlignment::kRight);
            const core::ZavUserInfo* record = user();
            value->setText(record ? record->m_uid : std::string());
            content.addSubview(value);
            break;
        }
        case 3:
            label("修改密码");
            ui::SetCellAccessory(cell, ui::CellAccessoryType::kDisclosureIndicator);
            AddLine(content, ui::Rect(0, 43.5, SW, 0.5), kLine);
            break;
        default:
            break;
    }
}

void ZavUserInfoViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row == 0 && !LimitPUL()) {
        m_sheet = std::make_shared<ui::ActionSheet>(
            "", this, shell::DisplayText("取消"), "",
            std::vector<std::string>{shell::DisplayText("拍照"), shell::DisplayText("从相册中选取"),
                                     shell::DisplayText("系统头像")});
        m_sheet->showInView(*view());
    } else if (path.row == 3) {
        PushScreen("ZavChangePasswordsViewController", {});
    }
}

void ZavUserInfoViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    switch (buttonIndex) {
        case 0:
            PickFrom(ui::PhotoSource::kCamera);
            break;
        case 1:
            PickFrom(ui::PhotoSource::kPhotoLibrary);
            break;
        case 2: {
            ui::NavigationController* nav = navigationController();
            if (!nav) break;
            auto chooser = std::make_shared<ZavDefaultUserPhotosController>(m_env);
            chooser->appDelegate = this;
            chooser->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(chooser, true);
            break;
        }
        default:
            break;
    }
}

void ZavUserInfoViewController::PickFrom(ui::PhotoSource source) {
    if (!ui::IsPhotoSourceAvailable(source)) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::PickPhoto(source, [weak](ui::ImagePtr image) {
        auto self = std::static_pointer_cast<ZavUserInfoViewController>(weak.lock());
        if (self && image) self->Crop(std::move(image));
    });
    platform::SystemLog("Picker View Controller is presented");
}

void ZavUserInfoViewController::Crop(ui::ImagePtr image) {
    const double VW = view()->bounds().width();
    ui::ImageCropController::Options options;
    options.cropFrame = ui::Rect(0, 100, VW, VW);
    options.maxZoom = 20;
    options.confirmTitle = "确定";
    options.cancelTitle = "取消";
    options.buttonBackground = ui::Color::Clear();
    auto cropper = std::make_shared<ui::ImageCropController>(std::move(image), options);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    cropper->onFinish = [weak](ui::ImageCropController& c, ui::ImagePtr cropped) {
        auto self = std::static_pointer_cast<ZavUserInfoViewController>(weak.lock());
        if (self && cropped && self->m_headPhoto) {
            self->m_headPhoto->setImage(cropped);
            self->uploadImage();
            platform::SystemLogf("edited image size:{%g, %g}", cropped->size().width,
                                 cropped->size().height);
        }
        c.dismissViewControllerAnimated(true);
    };
    cropper->onCancel = [](ui::ImageCropController& c) { c.dismissViewControllerAnimated(true); };
    presentViewController(cropper, true);
}

void ZavUserInfoViewController::initPhoto() {
    auto self = std::static_pointer_cast<ZavUserInfoViewController>(shared_from_this());
    Call("PUL:get_user_image", DownloadImageBody(), configuredSessionType(),
         [self](const platform::Value& answer, const platform::Value&) {
             self->OnDownLoadReceive(answer);
         });
}

void ZavUserInfoViewController::OnDownLoadReceive(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        Notice(ErrInfo(answer));
        return;
    }
    const std::string text = PhotoText(answer);
    platform::SystemLogf("get base64 size:%lu", static_cast<unsigned long>(text.size()));
    if (text.empty()) return;
    ui::ImagePtr image = ui::ImageFromBytes(PhotoBytes(text));
    if (image && WriteCache(*image) && m_headPhoto) m_headPhoto->setImage(image);
}

void ZavUserInfoViewController::loadHeadImage() {
    if (!m_headPhoto) return;
    std::optional<std::string> path = CachePath();
    ui::ImagePtr image;
    if (path) {
        std::optional<std::string> bytes = platform::ReadWholeFile(*path);
        if (bytes) image = ui::ImageFromBytes(*bytes);
    }
    if (!image && m_env.locator)
        image = m_env.locator->GetZavSkinImg2("ZavController_Resource", "default_head_photo");
    m_headPhoto->setImage(image);
}

bool ZavUserInfoViewController::WriteCache(const ui::Image& image) const {
    std::optional<std::string> path = CachePath();
    if (!path) {
        platform::SystemLog("head photo: the account id names no file; nothing written");
        return false;
    }
    std::optional<std::string> png = ui::EncodePng(image);
    if (!png) return false;
    platform::MakeFolders(core::CachesPath("home/tmp"), 0755);
    return platform::WriteFileAtomically(*path, *png, 0644);
}

void ZavUserInfoViewController::textFieldDidEndEditing(ui::TextField& field) {
    const std::string text = field.text();
    if (text.find_first_not_of(' ') == std::string::npos) {
        ShowPrompt("昵称不允许为空或者空格，请重新输入!");
        return;
    }
    auto self = std::static_pointer_cast<ZavUserInfoViewController>(shared_from_this());
    Call(
        "PUL.update_individual", UpdateNickBody(text), configuredSessionType(),
        [self](const platform::Value& answer, const platform::Value&) {
            self->OnGetUpdateUserinfoResult(
                answer, self->m_nickName ? self->m_nickName->text() : std::string());
        },
        true);
}

void ZavUserInfoViewController::OnGetUpdateUserinfoResult(const platform::Value& answer,
                                                          const std::string& nick) {
    if (ErrCode(answer) != 0) {
        Notice(ErrInfo(answer));
        return;
    }
    if (EmptyKeyData(answer) || !Succeeded(answer)) return;
    if (core::ZavUserInfo* record = user()) record->m_data.Set("nick_name", platform::Value(nick));
}

void ZavUserInfoViewController::uploadImage() {
    ui::ImagePtr image = m_headPhoto ? m_headPhoto->image() : nullptr;
    if (!image) return;
    platform::SystemLogf("origin width :%f heigth:%f", image->size().width, image->size().height);
    std::optional<HeadPhotoJpeg> jpeg = EncodeHeadPhoto(*image);
    if (!jpeg) return;
    m_headPhotoData = jpeg->bytes;
    const std::string base64 = Base64Text(m_headPhotoData);
    platform::SystemLogf("base64String size:%lu", static_cast<unsigned long>(base64.size()));
    auto self = std::static_pointer_cast<ZavUserInfoViewController>(shared_from_this());
    Call("PUL:upload_user_image", UploadCustomImageBody(base64), configuredSessionType(),
         [self](const platform::Value& answer, const platform::Value&) {
             self->OnUploadReceive(answer);
         });
}

void ZavUserInfoViewController::OnUploadReceive(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        Notice(ErrInfo(answer));
        return;
    }
    if (EmptyKeyData(answer) || !Succeeded(answer)) {
        ShowPrompt("上传失败,请重新上传");
        m_headPhotoData.clear();
        loadHeadImage();
        return;
    }
    ShowFlash("上传成功");
    // The cache keeps the uploaded thumbnail.
    if (ui::ImagePtr thumbnail = ui::ImageFromBytes(m_headPhotoData)) WriteCache(*thumbnail);
    m_headPhotoData.clear();
}

void ZavUserInfoViewController::imageSelect(ZavDefaultUserPhotosController& chooser,
                                            ui::ImagePtr image, const std::string& photoID) {
    if (m_headPhoto) m_headPhoto->setImage(image);
    uploadDefaultImage(photoID);
    if (image) WriteCache(*image);
    if (ui::NavigationController* nav = chooser.navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavUserInfoViewController::uploadDefaultImage(const std::string& photoID) {
    auto self = std::static_pointer_cast<ZavUserInfoViewController>(shared_from_this());
    Call("PUL:upload_user_image", UploadSystemImageBody(photoID), configuredSessionType(),
         [self](const platform::Value& answer, const platform::Value&) {
             self->OnUploadDefaultReceive(answer);
         });
}

void ZavUserInfoViewController::OnUploadDefaultReceive(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        Notice(ErrInfo(answer));
        return;
    }
    if (EmptyKeyData(answer))
        ShowPrompt("上传失败,请重新上传");
    else
        ShowFlash("上传成功");
    m_headPhotoData.clear();
}

}  // namespace account
