#include "default_user_photos_screen.h"

#include <filesystem>

#include "account_kit.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "pack_paths.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"

namespace account {

void ZavDefaultUserPhotosController::viewDidLoad() {
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText("系统头像"));
    setTitle(shell::DisplayText("系统头像"));
    if (m_env.locator)
        shell::navitem::setSkinBackButton(navigationItem(), *m_env.locator, [this] { back(); });
    m_cancel = std::make_shared<ui::Button>(ui::Rect(0, 0, 47, 24));
    m_cancel->setTitle(shell::DisplayText("取消"), ui::kControlStateNormal);
    // The accent of the account screens' bar buttons, seen on either skin's
    // bar.
    m_cancel->setTitleColor(AccentColor(), ui::kControlStateNormal);
    m_cancel->addTarget([this](ui::Button&) { back(); }, ui::kControlEventTouchDown);
    auto right = std::make_shared<ui::BarButtonItem>();
    right->customView = m_cancel;
    navigationItem().rightBarButtonItem = right;

    ui::View* root = view();
    const ui::Color back = ui::Color::FromBytes(239, 239, 244);
    root->setBackgroundColor(back);
    m_collectionView = std::make_shared<ui::ScrollView>(root->bounds());
    m_collectionView->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                          ui::kAutoresizingFlexibleHeight);
    m_collectionView->setBackgroundColor(back);
    m_collectionView->setAlwaysBounceVertical(true);
    root->addSubview(m_collectionView);
    initImage();
    for (size_t i = 0; i < m_array.size(); ++i) {
        auto cell = std::make_shared<ui::Button>();
        auto image = std::make_shared<ui::ImageView>(m_array[i].image);
        image->setContentMode(ui::ContentMode::kScaleAspectFit);
        image->setTag(1);
        cell->addSubview(image);
        cell->addTarget([this, i](ui::Button&) { didSelectItem(i); },
                        ui::kControlEventTouchUpInside);
        m_collectionView->addSubview(cell);
        m_cells.push_back(cell);
    }
    LayOutGrid();
}

void ZavDefaultUserPhotosController::viewDidLayoutSubviews() { LayOutGrid(); }

void ZavDefaultUserPhotosController::LayOutGrid() {
    if (!m_collectionView) return;
    // Four square items a row: a side of a quarter of the width less 10,
    // insets of 5 at the top, left and right below a band of 20.
    const double width = m_collectionView->bounds().width();
    const double side = width * 0.25 - 10;
    const double gap = (width - 10 - 4 * side) / 3;
    double bottom = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const double x = 5 + double(i % 4) * (side + gap);
        const double y = 20 + 5 + double(i / 4) * (side + 10);
        m_cells[i]->setFrame(ui::Rect(x, y, side, side));
        // The photo at (10, 0, W - 20, H - 20) of its cell.
        if (ui::View* image = m_cells[i]->viewWithTag(1))
            image->setFrame(ui::Rect(10, 0, side - 20, side - 20));
        bottom = y + side;
    }
    m_collectionView->setContentSize(ui::Size{width, bottom});
}

void ZavDefaultUserPhotosController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavDefaultUserPhotosController::initImage() {
    m_array.clear();
    const std::filesystem::path folder = core::CachesPath("home/user/headphotos");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        if (relative.find(".png") == std::string::npos) continue;
        std::string id = relative;
        for (size_t at; (at = id.find(".png")) != std::string::npos;) id.erase(at, 4);
        m_array.push_back(
            {id, it->is_regular_file(ec) ? ui::Image::FromFile(it->path().string()) : nullptr});
    }
}

void ZavDefaultUserPhotosController::didSelectItem(size_t index) {
    if (index >= m_array.size() || appDelegate == nullptr) return;
    const ZavHeaderPhotoStruct record = m_array[index];
    appDelegate->imageSelect(*this, record.image, record.photoID);
}

}  // namespace account
