#pragma once

#include "Unit3/SummaryTexts.h"

class QPainter;

namespace pelmora {

// The resolution every report job runs at, in device units per inch. The layout's
// figures are made for it: lines 100 units apart are one 11-point line, and the long
// rules run a quarter inch to 7.75 inches, inside both A4 and Letter paper. A job at
// the printer's own resolution would shrink the layout against its point-sized fonts
// (1200 dpi) or push the rules off the paper (300 dpi).
constexpr int kReportDpi = 600;

// Draws the one-page result report on whatever device the painter is open on, in
// that device's own units: every position is a fixed count of device pixels from
// the top-left of the printable area, nothing is measured or scaled. At 600 dots
// per inch the layout fills a letter or A4 page; on a coarser device it comes out
// larger and the long rules run off the edge, which the device clips.
//
// Every page starts from the same font, "Times New Roman" 11 points plain, so
// that two prints of the same figures are always identical.
void drawQuickPrintPage(QPainter& painter, const SummaryTexts& values);

} // namespace pelmora
