// The chooser of the system head photos: the PNG pictures below the
// configuration pack's home/user/headphotos, at any depth, as a grid of
// four to a row. A tapped photo goes to the delegate with its id (its path
// below the folder without ".png"); the delegate pops the chooser. The back
// button and "取消" (on touch-down) pop it without telling the delegate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account_env.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace account {

class ZavDefaultUserPhotosController;

struct ZavHeaderPhotoStruct {
    std::string photoID;
    ui::ImagePtr image;  // nullptr when the file does not decode
};

class UserPhotoDelegate {
public:
    virtual ~UserPhotoDelegate() = default;
    virtual void imageSelect(ZavDefaultUserPhotosController&, ui::ImagePtr image,
                             const std::string& photoID) = 0;
};

class ZavDefaultUserPhotosController : public ui::ViewController {
public:
    static constexpr char kClassName[] = "ZavDefaultUserPhotosController";
    static constexpr char kReuseIdentifier[] = "USERPHOTOCELL";

    explicit ZavDefaultUserPhotosController(AccountEnv env) : m_env(std::move(env)) {}

    // Not held: the personal data screen below the chooser.
    UserPhotoDelegate* appDelegate = nullptr;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void back();
    // Reads the photos of the folder (once, when the view loads).
    void initImage();
    void didSelectItem(size_t index);

    const std::vector<ZavHeaderPhotoStruct>& photos() const { return m_array; }
    // The grid's cells in photo order.
    const std::vector<std::shared_ptr<ui::Button>>& cells() const { return m_cells; }
    ui::Button* cancelButton() const { return m_cancel.get(); }
    ui::ScrollView* collectionView() const { return m_collectionView.get(); }

private:
    void LayOutGrid();

    AccountEnv m_env;
    std::vector<ZavHeaderPhotoStruct> m_array;
    std::shared_ptr<ui::ScrollView> m_collectionView;
    std::vector<std::shared_ptr<ui::Button>> m_cells;
    std::shared_ptr<ui::Button> m_cancel;
};

}  // namespace account
