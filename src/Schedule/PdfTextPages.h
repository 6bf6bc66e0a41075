#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringView>

#include <array>
#include <vector>

class QIODevice;

// Pages of plain text and rules added to a PDF that another writer made (Qt's QPdfWriter),
// as an incremental update: the document's bytes are copied as they stand, then come the
// new pages, a page tree listing the document's pages kept and the new ones, and a
// cross-reference section that points back at the document's own. Readers take an
// update as a standard part of a PDF; nothing of the first document is parsed beyond
// its trailer, catalog and page tree.
//
// Text is set in standard Type 1 fonts (Helvetica and its bold), not embedded, in
// WinAnsiEncoding with two of its unused codes given to the narrow no-break space and
// the minus sign (code() below): a cell of figures costs its characters and one move,
// where a painter on QPdfWriter writes a positioned glyph per character, and compressing
// that took a third of a long report's time. Each font carries the advances the text was
// laid out with as its widths, so a viewer places every character where the layout did,
// and a map to Unicode, so the text reads back as it was given.
class PdfTextPages {
public:
    struct Font {
        QByteArray baseFont;              // a standard font's name, "Helvetica"
        std::array<double, 256> widths{}; // per code, thousandths of the font size
    };

    // The fonts' code for a character: 0 for one that the encoding lacks or that has no
    // visible form (a control, the soft hyphen).
    static unsigned char code(char16_t ch);
    // The character of a code (0 for a code the encoding leaves unused).
    static char16_t character(unsigned char code);

    // Reads `document`, a complete PDF with a cross-reference table as QPdfWriter writes
    // it, and copies it to `out`. New pages get `mediaBox` (points); their coordinates are
    // points from `origin`, the top-left corner of the printable area measured from the
    // page's top-left corner, y downwards, as a painter's are. Throws std::runtime_error
    // when the document's trailer, catalog or page tree cannot be read.
    PdfTextPages(QIODevice& out, const QByteArray& document, const QRectF& mediaBox, QPointF origin,
                 const std::vector<Font>& fonts);

    // The pages the document had.
    int documentPages() const { return static_cast<int>(documentKids_.size()); }

    void beginPage();
    void setFont(int font, double size);
    // `text` with its baseline's left end at (x, baseline). Every character must have a
    // code (std::invalid_argument otherwise). Without `positions` each character
    // follows the one before by the font's width; with them, character i stands at
    // x + positions[i], as a shaper that kerns placed it.
    void text(double x, double baseline, QStringView text,
              const std::vector<double>& positions = {});
    // A black line `width` wide with square ends, as QPainter's default pen draws it.
    void line(QPointF from, QPointF to, double width);
    // Compresses the page's content and writes the page. False once a write failed (the
    // device holds the reason); what follows is not written.
    bool endPage();

    // Writes the page tree (the document's first `keptPages` pages, then the new ones in
    // order), the cross-reference section and the trailer. False when a write failed.
    bool finish(int keptPages);

private:
    int newObject(); // its number; its offset is where the output stands now
    void write(const QByteArray& bytes);
    void readDocument(const QByteArray& document);

    QIODevice& out_;
    bool ok_ = true;
    qint64 offset_ = 0; // bytes written so far: the device may be sequential

    // From the document.
    qint64 documentXref_ = 0;
    int firstObject_ = 0; // the document's /Size: the update's objects are numbered from here
    QByteArray root_, info_, id_;
    int pageTree_ = 0;
    QList<QByteArray> documentKids_; // "6 0 R"

    std::vector<Font> fonts_;
    std::vector<qint64> offsets_; // of objects firstObject_, firstObject_ + 1, ...
    qint64 pageTreeOffset_ = 0;
    QByteArray mediaBox_;
    QPointF origin_; // the printable area's top-left in the page's own coordinates
    int resources_ = 0;
    std::vector<int> pages_;

    // The page being written.
    QByteArray content_;
    QByteArray string_; // the text being added, encoded
    bool inText_ = false;
    int font_ = -1;
    double size_ = 0;
    QPointF lineStart_; // where the last Td put the text line, in page coordinates
};
