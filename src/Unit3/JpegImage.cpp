#include "Unit3/JpegImage.h"

#include <QBuffer>
#include <QImageReader>

namespace pelmora {

QImage decodeJpeg(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // The format is named, so data that merely looks like another format is refused
    // instead of being decoded as that.
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    // The reader may hand back a partly decoded picture of a cut-short file together
    // with an error; only a whole picture counts.
    if (image.isNull() || reader.error() != QImageReader::UnknownError)
        return {};
    return image;
}

} // namespace pelmora
