// The photo album: pictures written by the folder writer numbered after
// those already there and readable back; a missing writer drops the
// picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"
#include "ui/image_encoding.h"
#include "ui/photo_album.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(PhotoAlbum, FolderWriterNumbersAfterThePicturesThereAndWithoutAWriterNothingIsWritten) {
    TestDriver driver;
    TempFolder temp;
    const std::string folder = temp.Path() + "/album";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/photo-7.png") << "x"; }
    { std::ofstream(folder + "/other-9.png") << "x"; }

    SetPhotoAlbumWriter(FolderPhotoAlbumWriter(folder));
    WriteImageToSavedPhotosAlbum(Image::Solid(Color::FromBytes(10, 200, 10), {4, 3}));
    WriteImageToSavedPhotosAlbum(nullptr);
    ASSERT_TRUE(std::filesystem::exists(folder + "/photo-8.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/photo-9.png"));
    ImagePtr back = Image::FromFile(folder + "/photo-8.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PixelWidth(), 4);
    EXPECT_EQ(back->PixelAt(1, 1), Color::FromBytes(10, 200, 10));

    SetPhotoAlbumWriter(nullptr);
    WriteImageToSavedPhotosAlbum(Image::Solid(Color::White(), {2, 2}));
    EXPECT_FALSE(std::filesystem::exists(folder + "/photo-9.png"));
}

}  // namespace
