#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPalette>

// The field backgrounds the window forces: yellow for an output field, white for an input
// field once the compute mode has chosen the roles.
inline const QColor kOutputYellow(255, 255, 0);
inline const QColor kInputWhite(255, 255, 255);

// Forces a field's background, and black text with it: a colour scheme's own text colour
// is made for its own background (light text under a dark scheme) and would vanish on
// yellow or white.
inline void setFieldColour(QLineEdit* field, const QColor& background) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}
