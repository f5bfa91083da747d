// The logged-in one-account user's personal data: the head photo, the nick
// name (edited in place and stored with "PUL.update_individual"), the
// mobile number and the way to the password change. The head photo comes
// from the server ("PUL:get_user_image") and is replaced by a picture of
// the camera or the album, cut square and uploaded as a small JPEG, or by a
// system head photo uploaded by its id ("PUL:upload_user_image"); the
// current photo is kept as home/tmp/<one-account id>.png under the caches
// folder, which the drawer shows. With the limited one-account mode the
// photo is the skin's default and offers no choice.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "default_user_photos_screen.h"
#include "ui/action_sheet.h"
#include "ui/image_view.h"
#include "ui/photo_picker.h"

namespace account {

class ZavUserInfoViewController : public AccountScreen,
                                  public ui::TextFieldDelegate,
                                  public ui::ActionSheetDelegate,
                                  public UserPhotoDelegate {
public:
    static constexpr char kClassName[] = "ZavUserInfoViewController";

    explicit ZavUserInfoViewController(AccountEnv env) : AccountScreen(std::move(env)) {}
    // A photo sheet still sliding away outlives the screen: it tells nobody.
    ~ZavUserInfoViewController() override {
        if (m_sheet) m_sheet->setDelegate(nullptr);
    }

    void viewDidLoad() override;
    void back();

    // The photo download and what the row shows.
    void initPhoto();
    void loadHeadImage();
    // The custom photo's upload of the picture the row shows.
    void uploadImage();
    void uploadDefaultImage(const std::string& photoID);

    // The table.
    int numberOfRowsInSection(ui::TableView&, int) override { return 4; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 0 ? 80 : 44;
    }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    void textFieldDidEndEditing(ui::TextField& field) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) override;
    void imageSelect(ZavDefaultUserPhotosController& chooser, ui::ImagePtr image,
                     const std::string& photoID) override;

    ui::TextField* nickField() const { return m_nickName.get(); }
    ui::ImageView* headPhoto() const { return m_headPhoto.get(); }
    const std::string& headPhotoData() const { return m_headPhotoData; }
    ui::ActionSheet* photoSheet() const { return m_sheet.get(); }
    // The cache file of the user's photo; nothing when the one-account id
    // cannot name a file.
    std::optional<std::string> CachePath() const;

private:
    bool LimitPUL() const;
    void PickFrom(ui::PhotoSource source);
    void Crop(ui::ImagePtr image);
    // Writes the picture to the cache file as PNG; false when nothing was
    // written.
    bool WriteCache(const ui::Image& image) const;
    void OnDownLoadReceive(const platform::Value& answer);
    void OnGetUpdateUserinfoResult(const platform::Value& answer, const std::string& nick);
    void OnUploadReceive(const platform::Value& answer);
    void OnUploadDefaultReceive(const platform::Value& answer);
    void FillRow(ui::TableViewCell& cell, int row);

    std::string m_nickString;
    std::shared_ptr<ui::TextField> m_nickName;
    std::shared_ptr<ui::ImageView> m_headPhoto;
    std::string m_headPhotoData;
    std::shared_ptr<ui::ActionSheet> m_sheet;
};

}  // namespace account
