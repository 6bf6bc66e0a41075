/*
 * Turns colours into sRGB relative luminance and then into a contrast ratio, so a test can compare
 * it with `kReadableContrast`. `darkPalette` gives light text on dark grounds, so the same check
 * can run on a dark scheme as well as the default one.
 */
#pragma once

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

// The contrast ratio of two colours as accessibility guidelines define it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, lighter over darker; from 1 (same) to 21
// (black on white). Normal text is readable from 4.5.
inline double relativeLuminance(const QColor& colour) {
    // Linearises one sRGB channel given in 0..1: a straight line near black, a 2.4 power curve
    // above it. For example 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // toRgb lets colours given as HSV or CMYK yield proper red, green and blue fractions.
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white gives luminance 1 and black gives 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Putting the larger luminance on top makes the result independent of argument order: white
    // against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kReadableContrast = 4.5;

// A dark colour scheme as dark desktop themes give it: light text on dark grounds,
// hints included.
inline QPalette darkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    // Active and Inactive get identical colours, so a window losing focus keeps the same contrast.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::ToolTipBase, QColor(40, 40, 40));
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::PlaceholderText, QColor(150, 150, 150));
        dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(80, 80, 80));
        dark.setColor(group, QPalette::Midlight, QColor(66, 66, 66));
        dark.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        dark.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        dark.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Only these six Disabled roles are set, with mid-grey text; other Disabled roles stay as the
    // constructed QPalette leaves them.
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, window);
    dark.setColor(QPalette::Disabled, QPalette::Button, window);
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}
