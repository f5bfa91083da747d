// The zoomable photo view: the picture fitted at scale 1, a pinch and the
// view's double tap zooming about their points within the scale's bounds,
// a single tap on the view around that waits for the double tap, and a new
// size fitting the picture again.
#include <gtest/gtest.h>

#include "ui/test_driver.h"
#include "ui/zoom_image_view.h"

namespace {

using namespace ui;

struct ZoomScene {
    TestDriver driver;
    std::shared_ptr<View> root = MakeView<View>();
    std::shared_ptr<ZoomImageView> photo;
    int singleTaps = 0;
    ZoomScene() {
        // A wide picture: fitted into 300 x 400, it spans the width.
        photo = MakeView<ZoomImageView>(Rect(0, 0, 300, 400),
                                        Image::Solid(Color::FromBytes(200, 30, 30), {600, 300}));
        root->setFrame(Rect(0, 0, 300, 400));
        root->addSubview(photo);
        // The viewer's own taps: a single tap that waits for a double tap.
        auto doubleTap = std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {});
        doubleTap->setNumberOfTapsRequired(2);
        auto single = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) {
            if (tap.state() == GestureRecognizer::State::kEnded) ++singleTaps;
        });
        single->requireGestureRecognizerToFail(doubleTap);
        root->addGestureRecognizer(single);
        root->addGestureRecognizer(doubleTap);
        driver.setRootView(root);
        driver.RunTurn();
    }
    Rect PictureOnScreen() {
        const Rect inContent = ImageView::PlaceImage(
            photo->image()->size(), photo->imageView().frame(), ContentMode::kScaleAspectFit);
        const Point at = photo->convertPointToView(inContent.origin, nullptr);
        return Rect(at.x, at.y, inContent.size.width, inContent.size.height);
    }
};

TEST(ZoomImageView, FitsThePictureAtScaleOneAndKeepsItFittedWhenResized) {
    ZoomScene s;
    EXPECT_EQ(s.photo->zoomScale(), 1);
    EXPECT_EQ(s.PictureOnScreen(), Rect(0, 125, 300, 150));
    EXPECT_EQ(s.photo->contentSize(), Size(300, 400));

    s.photo->setZoomScale(2);
    s.photo->setFrame(Rect(0, 0, 400, 300));
    s.driver.RunTurn();
    EXPECT_EQ(s.photo->zoomScale(), 2);
    EXPECT_EQ(s.photo->contentSize(), Size(800, 600));
    const Point most = s.photo->MaximumOffset();
    EXPECT_LE(s.photo->contentOffset().x, most.x);
    EXPECT_LE(s.photo->contentOffset().y, most.y);
}

TEST(ZoomImageView, DoubleTapZoomsAboutThePointAndBackWithoutTheSingleTap) {
    ZoomScene s;
    const Point at(75, 200);
    s.driver.DoubleTap(at);
    s.driver.AdvanceClock(500);
    EXPECT_EQ(s.photo->zoomScale(), ZoomImageView::kDoubleTapZoomScale);
    // The content point under the finger stayed under it.
    EXPECT_EQ(s.photo->contentOffset(), Point(75, 200));
    EXPECT_EQ(s.singleTaps, 0);

    s.driver.DoubleTap(at);
    s.driver.AdvanceClock(500);
    EXPECT_EQ(s.photo->zoomScale(), 1);
    EXPECT_EQ(s.photo->contentOffset(), Point(0, 0));
    EXPECT_EQ(s.singleTaps, 0);

    s.driver.Tap(at);
    s.driver.AdvanceClock(500);
    EXPECT_EQ(s.singleTaps, 1);
    EXPECT_EQ(s.photo->zoomScale(), 1);
}

TEST(ZoomImageView, PinchZoomsWithinItsBoundsAndADragThenMovesTheContent) {
    ZoomScene s;
    s.driver.Pinch(Point(150, 200), 40, 100);
    s.driver.RunTurn();
    EXPECT_GT(s.photo->zoomScale(), 2);
    EXPECT_LE(s.photo->zoomScale(), ZoomImageView::kMaximumZoomScale);

    s.driver.Pinch(Point(150, 200), 40, 400);
    s.driver.RunTurn();
    EXPECT_EQ(s.photo->zoomScale(), ZoomImageView::kMaximumZoomScale);

    const Point before = s.photo->contentOffset();
    s.driver.Drag(Point(200, 300), Point(100, 200));
    s.driver.AdvanceClock(2000);
    EXPECT_NE(s.photo->contentOffset(), before);

    s.driver.Pinch(Point(150, 200), 280, 10);
    s.driver.RunTurn();
    EXPECT_EQ(s.photo->zoomScale(), 1);
    EXPECT_EQ(s.photo->contentOffset(), Point(0, 0));
    EXPECT_EQ(s.singleTaps, 0);
}

}  // namespace
