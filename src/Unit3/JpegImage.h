#pragma once

#include <QByteArray>
#include <QImage>

namespace pelmora {

// Decodes a JPEG held in memory with Qt's own image reader (its JPEG plugin).
// Returns a null image when the data is not a JPEG the reader can read; a damaged
// picture must never take the window down with it.
QImage decodeJpeg(const QByteArray& data);

} // namespace pelmora
