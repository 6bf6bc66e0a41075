#pragma once

#include <QString>

#include <array>

namespace pelmora {

// The thirteen figures of the summary, Edit1 to Edit13 in order.
using SummaryTexts = std::array<QString, 13>;

} // namespace pelmora
