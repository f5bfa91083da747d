// Input events made for Qt widgets (the window's and the web engine's):
// for the Qt files only.
#pragma once

#include <QObject>
#include <string>

namespace ui {

// Qt's modifiers for an or of KeyModifier.
Qt::KeyboardModifiers QtModifiersOf(unsigned modifiers);
// Sends an input method's event: text being composed with its cursor (in
// characters) and text committed.
void SendInputMethodEvent(QObject* target, const std::string& composing, int cursor,
                          const std::string& commit);

}  // namespace ui
