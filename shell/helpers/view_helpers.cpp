#include "view_helpers.h"

#include <algorithm>

#include "ui/text.h"

namespace shell {

double x(const ui::View& view) { return view.frame().origin.x; }
double y(const ui::View& view) { return view.frame().origin.y; }
double width(const ui::View& view) { return view.frame().size.width; }
double height(const ui::View& view) { return view.frame().size.height; }
ui::Size size(const ui::View& view) { return view.frame().size; }
ui::Point origin(const ui::View& view) { return view.frame().origin; }
double centerX(const ui::View& view) { return view.center().x; }
double centerY(const ui::View& view) { return view.center().y; }

namespace {

template <class Change>
void ChangeFrame(ui::View& view, Change change) {
    ui::Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

template <class Change>
void ChangeCenter(ui::View& view, Change change) {
    ui::Point center = view.center();
    change(center);
    view.setCenter(center);
}

}  // namespace

void setX(ui::View& view, double value) {
    ChangeFrame(view, [value](ui::Rect& f) { f.origin.x = value; });
}
void setY(ui::View& view, double value) {
    ChangeFrame(view, [value](ui::Rect& f) { f.origin.y = value; });
}
void setWidth(ui::View& view, double value) {
    ChangeFrame(view, [value](ui::Rect& f) { f.size.width = value; });
}
void setHeight(ui::View& view, double value) {
    ChangeFrame(view, [value](ui::Rect& f) { f.size.height = value; });
}
void setSize(ui::View& view, ui::Size value) {
    ChangeFrame(view, [value](ui::Rect& f) { f.size = value; });
}
void setOrigin(ui::View& view, ui::Point value) {
    ChangeFrame(view, [value](ui::Rect& f) { f.origin = value; });
}
void setCenterX(ui::View& view, double value) {
    ChangeCenter(view, [value](ui::Point& c) { c.x = value; });
}
void setCenterY(ui::View& view, double value) {
    ChangeCenter(view, [value](ui::Point& c) { c.y = value; });
}

ui::Size sizeWithFont(const std::string& text, const ui::Font& font, ui::Size maxSize) {
    ui::Size measured = ui::MeasureText(text, font, maxSize.width, ui::LineBreakMode::kWordWrap);
    measured.height = std::min(measured.height, maxSize.height);
    return measured;
}

ui::Size sizeWithfont(const std::string& text, const ui::Font& font, double maxX) {
    return ui::MeasureText(text, font, maxX, ui::LineBreakMode::kWordWrap);
}

ui::Size sizeWithfont(const std::string& text, const ui::Font& font) {
    return ui::MeasureText(text, font);
}

}  // namespace shell
