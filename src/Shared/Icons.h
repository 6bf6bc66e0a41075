#pragma once

#include <QIcon>

// The pictures of the toolbar, the menu and the menu's two-image list, drawn here in a
// 32-unit square so that they stay sharp at the menu's 16 and the toolbar's 24 pixels.
// The commands the freedesktop icon theme has a standard icon for take the theme's
// icon, with the drawn one as the fallback; the others, and the table toggle with its
// two states, always show their own pictures.
namespace icons {

QIcon printer(); // theme: document-print
QIcon table();
QIcon calculator();   // theme: accessories-calculator
QIcon questionMark(); // theme: help-contents
QIcon sigma();
QIcon exit();        // theme: application-exit; drawn: white cross on a red disc
QIcon book();        // an open book
QIcon information(); // theme: help-about
QIcon redCross();    // image 0 of the menu's image list: panel hidden
QIcon greenCheck();  // image 1: panel shown

} // namespace icons
