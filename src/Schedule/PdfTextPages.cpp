#include "Schedule/PdfTextPages.h"

#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <zlib.h>

namespace {

// The fonts' codes 0x80 to 0x9F (the rest is Latin-1): WinAnsiEncoding's, and two of the
// codes it leaves unused given to the narrow no-break space that groups digits in French
// and to the minus sign some locales write before a negative amount.
constexpr std::array<char16_t, 32> kHighCodes = {
    0x20AC, 0x202F, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x2212, 0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
// The glyphs of those two codes in the standard fonts: a blank and the minus.
constexpr const char* kDifferences = "/Differences [129 /space 141 /minus]";

// What each code reads as, for copying and searching: the encoding alone would read the
// narrow space as a plain one.
QByteArray toUnicodeMap() {
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    QList<QByteArray> entries;
    for (int code = 32; code < 256; ++code)
        if (const char16_t ch = PdfTextPages::character(static_cast<unsigned char>(code)))
            entries << '<' + QByteArray::number(code, 16).rightJustified(2, '0') + "> <" +
                           QByteArray::number(ch, 16).rightJustified(4, '0') + ">\n";
    // At most a hundred entries to a block.
    for (qsizetype i = 0; i < entries.size(); i += 100) {
        const QList<QByteArray> block = entries.mid(i, 100);
        map += QByteArray::number(block.size()) + " beginbfchar\n" + block.join() + "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A number as the content stream takes it: at most three decimals (a thousandth of a
// point is far below what a printer places), no exponent, no trailing zeros.
void appendNumber(QByteArray& out, double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    char* end = result.ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        out.append('0');
    else
        out.append(buffer, end - buffer);
}

// A value as appendNumber writes it.
double rounded(double value) {
    return std::round(value * 1000) / 1000;
}

QByteArray number(double value) {
    QByteArray text;
    appendNumber(text, value);
    return text;
}

[[noreturn]] void unreadable(const char* what) {
    throw std::runtime_error(std::string("The PDF's ") + what + " could not be read");
}

// The text of object `number` from its "n g obj" to its "endobj".
QByteArray objectText(const QByteArray& document, const std::vector<qint64>& offsets, int number) {
    if (number <= 0 || static_cast<std::size_t>(number) >= offsets.size() || offsets[number] <= 0)
        return {};
    const qint64 start = offsets[number];
    const qint64 end = document.indexOf("endobj", start);
    return end < 0 ? QByteArray() : document.mid(start, end - start);
}

QRegularExpressionMatch match(const char* pattern, const QByteArray& text) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(text));
}

} // namespace

unsigned char PdfTextPages::code(char16_t ch) {
    if ((ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch <= 0xFF && ch != 0xAD))
        return static_cast<unsigned char>(ch);
    if (ch < 0x100)
        return 0;
    for (std::size_t i = 0; i < kHighCodes.size(); ++i)
        if (kHighCodes[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

char16_t PdfTextPages::character(unsigned char code) {
    if (code >= 0x80 && code < 0xA0)
        return kHighCodes[code - 0x80];
    return PdfTextPages::code(code) == code ? code : 0;
}

PdfTextPages::PdfTextPages(QIODevice& out, const QByteArray& document, const QRectF& mediaBox,
                           QPointF origin, const std::vector<Font>& fonts)
    : out_(out), fonts_(fonts) {
    readDocument(document);
    mediaBox_ = '[' + number(mediaBox.left()) + ' ' + number(mediaBox.top()) + ' ' +
                number(mediaBox.right()) + ' ' + number(mediaBox.bottom()) + ']';
    // The painter's origin in the page's own coordinates, whose y runs upwards from the
    // bottom edge.
    origin_ = QPointF(mediaBox.left() + origin.x(), mediaBox.bottom() - origin.y());
    write(document);
    // A document that does not end its last line would run into the first object.
    if (!document.endsWith('\n'))
        write("\n");

    const QByteArray map = toUnicodeMap();
    const int toUnicode = newObject();
    write(QByteArray::number(toUnicode) + " 0 obj\n<< /Length " + QByteArray::number(map.size()) +
          " >>\nstream\n" + map + "endstream\nendobj\n");
    const int encoding = newObject();
    write(QByteArray::number(encoding) +
          " 0 obj\n<< /Type /Encoding /BaseEncoding /WinAnsiEncoding " + kDifferences +
          " >>\nendobj\n");
    QByteArray fontEntries;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const int object = newObject();
        QByteArray dict =
            QByteArray::number(object) + " 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /" +
            fonts[i].baseFont + "\n/Encoding " + QByteArray::number(encoding) + " 0 R /ToUnicode " +
            QByteArray::number(toUnicode) + " 0 R\n/FirstChar 32 /LastChar 255\n/Widths [";
        for (int code = 32; code < 256; ++code) {
            appendNumber(dict, fonts[i].widths[code]);
            dict.append(code % 16 == 15 ? '\n' : ' ');
        }
        dict.append("] >>\nendobj\n");
        write(dict);
        fontEntries += "/F" + QByteArray::number(static_cast<int>(i)) + ' ' +
                       QByteArray::number(object) + " 0 R ";
    }
    resources_ = newObject();
    write(QByteArray::number(resources_) + " 0 obj\n<< /ProcSet [/PDF /Text] /Font << " +
          fontEntries + ">> >>\nendobj\n");
}

void PdfTextPages::readDocument(const QByteArray& document) {
    const qsizetype startxref = document.lastIndexOf("startxref");
    if (startxref < 0)
        unreadable("trailer");
    const auto xrefAt = match("^startxref\\s+(\\d+)", document.mid(startxref, 40));
    if (!xrefAt.hasMatch())
        unreadable("trailer");
    documentXref_ = xrefAt.captured(1).toLongLong();
    if (documentXref_ <= 0 || document.mid(documentXref_, 4) != "xref")
        unreadable("cross-reference table");

    // The classic table: subsections of "first count" and 20-byte entries.
    std::vector<qint64> offsets;
    qsizetype at = documentXref_ + 4;
    const QRegularExpression subsection(QStringLiteral("^\\s*(\\d+) (\\d+)\\s*\\n"));
    for (;;) {
        const auto head = subsection.match(QString::fromLatin1(document.mid(at, 40)));
        if (!head.hasMatch())
            break;
        at += head.capturedLength(0);
        const int first = head.captured(1).toInt();
        const int count = head.captured(2).toInt();
        if (count < 0 || at + 20LL * count > document.size())
            unreadable("cross-reference table");
        offsets.resize(std::max<std::size_t>(offsets.size(), first + count));
        for (int i = 0; i < count; ++i, at += 20)
            if (document.at(at + 17) == 'n')
                offsets[first + i] = document.mid(at, 10).toLongLong();
    }
    const qsizetype trailerAt = document.indexOf("trailer", at);
    if (trailerAt < 0 || trailerAt > startxref)
        unreadable("trailer");
    const QByteArray trailer = document.mid(trailerAt, startxref - trailerAt);
    const auto size = match("/Size\\s+(\\d+)", trailer);
    const auto root = match("/Root\\s+(\\d+)\\s+(\\d+)\\s+R", trailer);
    if (!size.hasMatch() || !root.hasMatch())
        unreadable("trailer");
    firstObject_ = size.captured(1).toInt();
    root_ = root.captured(0).mid(5).trimmed().toLatin1();
    if (const auto info = match("/Info\\s+\\d+\\s+\\d+\\s+R", trailer); info.hasMatch())
        info_ = info.captured(0).mid(5).trimmed().toLatin1();
    if (const auto id = match("/ID\\s*\\[[^\\]]*\\]", trailer); id.hasMatch())
        id_ = id.captured(0).mid(3).trimmed().toLatin1();

    const auto pages = match("/Pages\\s+(\\d+)\\s+0\\s+R",
                             objectText(document, offsets, root.captured(1).toInt()));
    if (!pages.hasMatch())
        unreadable("catalog");
    pageTree_ = pages.captured(1).toInt();
    const QByteArray tree = objectText(document, offsets, pageTree_);
    const auto kids = match("/Kids\\s*\\[([^\\]]*)\\]", tree);
    if (!kids.hasMatch() || !tree.contains("/Type /Pages"))
        unreadable("page tree");
    const QRegularExpression reference(QStringLiteral("\\d+\\s+\\d+\\s+R"));
    for (const auto& kid : reference.globalMatch(kids.captured(1)))
        documentKids_ << kid.captured(0).toLatin1();
}

int PdfTextPages::newObject() {
    offsets_.push_back(offset_);
    return firstObject_ + static_cast<int>(offsets_.size()) - 1;
}

void PdfTextPages::write(const QByteArray& bytes) {
    if (!ok_)
        return;
    if (out_.write(bytes) != bytes.size()) {
        ok_ = false;
        return;
    }
    offset_ += bytes.size();
}

void PdfTextPages::beginPage() {
    content_.clear();
    // The painter's coordinates: from the printable area's top-left corner; the text and
    // line operators below turn y downwards.
    content_ += "1 0 0 1 " + number(origin_.x()) + ' ' + number(origin_.y()) + " cm\n";
    inText_ = false;
    font_ = -1;
    lineStart_ = QPointF(0, 0);
}

void PdfTextPages::setFont(int font, double size) {
    if (font == font_ && size == size_)
        return;
    font_ = font;
    size_ = size;
    if (inText_) {
        content_ += "/F" + QByteArray::number(font) + ' ';
        appendNumber(content_, size);
        content_ += " Tf\n";
    }
}

void PdfTextPages::text(double x, double baseline, QStringView text,
                        const std::vector<double>& positions) {
    // The string first, so that a character without a code leaves the page as it was.
    // Where positions are given, TJ's adjustments (thousandths of the size, leftwards)
    // move a character from where the widths would put it to its place.
    if (font_ < 0)
        throw std::logic_error("Text was added to a PDF page before its font was set");
    const bool placed = !positions.empty();
    if (placed && positions.size() != static_cast<std::size_t>(text.size()))
        throw std::invalid_argument("A text's positions do not match its characters");
    string_ = placed ? "[(" : "(";
    double pen = 0; // where the widths put the next character, from x
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char code = PdfTextPages::code(text[i].unicode());
        if (code == 0)
            throw std::invalid_argument("A character the fonts cannot set reached the PDF");
        if (placed && i > 0) {
            const double adjustment = rounded((pen - positions[i]) * 1000 / size_);
            if (adjustment != 0) {
                string_ += ") ";
                appendNumber(string_, adjustment);
                string_ += " (";
                pen -= adjustment * size_ / 1000;
            }
        }
        if (code == '(' || code == ')' || code == '\\')
            string_ += '\\';
        string_ += static_cast<char>(code);
        pen += fonts_[static_cast<std::size_t>(font_)].widths[code] * size_ / 1000;
    }
    string_ += placed ? ")] TJ\n" : ") Tj\n";
    if (!inText_) {
        content_ += "BT\n/F" + QByteArray::number(font_) + ' ';
        appendNumber(content_, size_);
        content_ += " Tf\n";
        inText_ = true;
        lineStart_ = QPointF(0, 0);
    }
    // Td moves from where the previous one put the line, not from the text's end. The
    // line start follows the rounded moves, so that their rounding does not add up down
    // a page.
    const double dx = rounded(x - lineStart_.x());
    const double dy = rounded(baseline - lineStart_.y());
    appendNumber(content_, dx);
    content_ += ' ';
    appendNumber(content_, -dy);
    content_ += " Td ";
    lineStart_ += QPointF(dx, dy);
    content_ += string_;
}

void PdfTextPages::line(QPointF from, QPointF to, double width) {
    if (inText_) {
        content_ += "ET\n";
        inText_ = false;
    }
    appendNumber(content_, width);
    content_ += " w 2 J 2 j ";
    appendNumber(content_, from.x());
    content_ += ' ';
    appendNumber(content_, -from.y());
    content_ += " m ";
    appendNumber(content_, to.x());
    content_ += ' ';
    appendNumber(content_, -to.y());
    content_ += " l S\n";
}

bool PdfTextPages::endPage() {
    if (inText_)
        content_ += "ET\n";
    inText_ = false;
    if (!ok_)
        return false;
    // The fastest level: measured on a 100,000-payment report, 3.1 MB in place of the
    // default level's 2.7 MB for a third of its time (and 20 MB uncompressed).
    uLongf size = compressBound(static_cast<uLong>(content_.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(content_.constData()),
                  static_cast<uLong>(content_.size()), Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("A page of the PDF could not be compressed");
    packed.truncate(static_cast<qsizetype>(size));

    const int contents = newObject();
    write(QByteArray::number(contents) + " 0 obj\n<< /Length " + QByteArray::number(packed.size()) +
          " /Filter /FlateDecode >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
    const int page = newObject();
    write(QByteArray::number(page) + " 0 obj\n<< /Type /Page /Parent " +
          QByteArray::number(pageTree_) + " 0 R /MediaBox " + mediaBox_ + " /Resources " +
          QByteArray::number(resources_) + " 0 R /Contents " + QByteArray::number(contents) +
          " 0 R >>\nendobj\n");
    pages_.push_back(page);
    return ok_;
}

bool PdfTextPages::finish(int keptPages) {
    keptPages = std::clamp(keptPages, 0, documentPages());
    pageTreeOffset_ = offset_;
    QByteArray tree = QByteArray::number(pageTree_) + " 0 obj\n<< /Type /Pages /Kids [\n";
    for (int i = 0; i < keptPages; ++i)
        tree += documentKids_[i] + '\n';
    for (int page : pages_)
        tree += QByteArray::number(page) + " 0 R\n";
    tree += "] /Count " + QByteArray::number(keptPages + static_cast<int>(pages_.size())) +
            " >>\nendobj\n";
    write(tree);

    // Two subsections: the replaced page tree, and the objects of the update in order.
    const qint64 xref = offset_;
    auto entry = [](qint64 offset) {
        return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    };
    QByteArray table = "xref\n" + QByteArray::number(pageTree_) + " 1\n" + entry(pageTreeOffset_);
    table += QByteArray::number(firstObject_) + ' ' +
             QByteArray::number(static_cast<qint64>(offsets_.size())) + '\n';
    for (qint64 offset : offsets_)
        table += entry(offset);
    table += "trailer\n<< /Size " +
             QByteArray::number(firstObject_ + static_cast<qint64>(offsets_.size())) + " /Prev " +
             QByteArray::number(documentXref_) + " /Root " + root_;
    if (!info_.isEmpty())
        table += " /Info " + info_;
    if (!id_.isEmpty())
        table += " /ID " + id_;
    table += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    return ok_;
}
