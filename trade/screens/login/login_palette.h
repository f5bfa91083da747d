// The colours of the trade core's pop-ups in the white and the black skin.
#pragma once

#include "ui/color.h"

namespace trade {

struct LoginPalette {
    ui::Color back, text, note, field, button, accent;
    // The hairlines between the rows of a form.
    ui::Color line;

    static LoginPalette ForSkin(bool dark) {
        if (dark)
            return {ui::Color::FromBytes(36, 38, 44),    ui::Color::FromBytes(228, 228, 228),
                    ui::Color::FromBytes(150, 150, 150), ui::Color::FromBytes(52, 55, 62),
                    ui::Color::FromBytes(62, 65, 72),    ui::Color::FromBytes(220, 60, 50),
                    ui::Color::FromBytes(70, 72, 80)};
        return {ui::Color::White(),
                ui::Color::FromBytes(30, 30, 30),
                ui::Color::FromBytes(90, 90, 90),
                ui::Color::FromBytes(248, 248, 248),
                ui::Color::FromBytes(238, 238, 238),
                ui::Color::FromBytes(220, 60, 50),
                ui::Color::FromBytes(222, 222, 222)};
    }
};

}  // namespace trade
