#pragma once

#include <QByteArray>
#include <QImage>

namespace pelmora {

// Decodes a baseline or progressive JPEG held in memory with the system's libjpeg.
// Returns a null image when the data is not a JPEG libjpeg can read; a damaged
// picture must never take the window down with it.
QImage decodeJpeg(const QByteArray& data);

} // namespace pelmora
