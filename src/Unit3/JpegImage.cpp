#include "Unit3/JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace pelmora {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// Jumping back to decodeInto is the library's documented way out; no C++ object
// with a destructor lives between the jump and its target.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jumpBack;
};

void leaveOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jumpBack, 1);
}

void ignoreMessage(j_common_ptr) {}

// Decodes into `image`, which lives in the caller's frame so its state stays
// well defined if libjpeg jumps back here.
bool decodeInto(const QByteArray& data, QImage& image) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveOnError;
    errors.base.output_message = ignoreMessage;
    if (setjmp(errors.jumpBack)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB888);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& data) {
    if (data.isEmpty())
        return {};
    QImage image;
    if (!decodeInto(data, image))
        return {};
    return image;
}

} // namespace pelmora
