#pragma once

#include <QIcon>

// The pictures of the toolbar, the menu and the menu's two-image list, drawn here in a
// 32-unit square so that they stay sharp at the menu's 16 and the toolbar's 24 pixels
// and look alike on every desktop, whatever icon theme it has.
namespace icons {

QIcon printer();
QIcon table();
QIcon calculator();
QIcon questionMark();
QIcon sigma();
QIcon exit(); // white cross on a red disc
QIcon book(); // an open book
QIcon information();
QIcon redCross();   // image 0 of the menu's image list: panel hidden
QIcon greenCheck(); // image 1: panel shown

} // namespace icons
