/*
 * Runs pdftotext -bbox on a PDF and turns each word line of its output into a PdfWord carrying its
 * page and box, then finds texts by position rather than by reading order. readPdfWords comes
 * first. findPhrase and ruleExtent only read the vector it returns, and findPhrase hands back a
 * pointer into that vector, so the vector has to outlive the pointer and stay unchanged.
 */
#include "PdfWords.h"

#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace {

QString decodeEntities(QString text) {
    // &amp; is replaced last, so "&amp;lt;" comes out as the literal "&lt;" and not as "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    return text.replace("&amp;", "&");
}

} // namespace

std::vector<PdfWord> readPdfWords(const QString& pdfPath, QString* error) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", pdfPath, "-"});
    // The process gets 60 s; a start failure also makes waitForFinished return false, and
    // errorString reports it.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0) {
        *error = "pdftotext failed on " + pdfPath + ": " + pdftotext.errorString() + " " +
                 QString::fromLocal8Bit(pdftotext.readAllStandardError());
        return {};
    }
    static const QRegularExpression pageTag("<page ");
    static const QRegularExpression wordTag(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*)</word>)re");
    std::vector<PdfWord> words;
    // The page number rises at each page tag, so the words of the first page get 1.
    int page = 0;
    // The output is parsed line by line, so each word tag has to stand on a line of its own; the
    // greedy last group takes everything up to the final </word>.
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n')) {
        if (line.contains(pageTag)) {
            ++page;
            continue;
        }
        const QRegularExpressionMatch match = wordTag.match(line);
        if (match.hasMatch())
            words.push_back({page, match.captured(1).toDouble(), match.captured(2).toDouble(),
                             match.captured(3).toDouble(), match.captured(4).toDouble(),
                             decodeEntities(match.captured(5))});
    }
    return words;
}

namespace {

// The next word of a phrase: on the same line (same cell top) and the nearest one
// starting right of where the previous word ended. Lines that overlap on a
// coarse page interleave in pdftotext's reading order, so order is not trusted.
const PdfWord* nextOnLine(const std::vector<PdfWord>& words, const PdfWord& previous,
                          const QString& text) {
    const PdfWord* nearest = nullptr;
    for (const PdfWord& word : words) {
        // A candidate must share the previous word's top to within 0.01 pt and may start as much
        // as 0.01 pt left of the previous word's right edge.
        if (word.page != previous.page || std::abs(word.yMin - previous.yMin) > 0.01 ||
            word.text != text || word.xMin < previous.xMax - 0.01)
            continue;
        if (!nearest || word.xMin < nearest->xMin)
            nearest = &word;
    }
    return nearest;
}

} // namespace

const PdfWord* findPhrase(const std::vector<PdfWord>& words, const QString& phrase, double x,
                          double y, double tolerance) {
    // "Result Summary" gives two tokens: "Result" must start within tolerance of (x, y), and then
    // "Summary" is looked for to its right at the same top.
    const QStringList tokens = phrase.split(' ');
    for (const PdfWord& first : words) {
        if (first.text != tokens[0] || std::abs(first.xMin - x) > tolerance ||
            std::abs(first.yMin - y) > tolerance)
            continue;
        const PdfWord* previous = &first;
        // The chain stops at the first token that has no successor, and the outer loop then tries
        // the next candidate for the first word.
        for (qsizetype k = 1; k < tokens.size() && previous; ++k)
            previous = nextOnLine(words, *previous, tokens[k]);
        if (previous)
            return &first;
    }
    return nullptr;
}

std::pair<double, double> ruleExtent(const std::vector<PdfWord>& words, double y,
                                     double tolerance) {
    static const QRegularExpression underscores("^_+$");
    std::pair<double, double> extent{0, 0};
    bool found = false;
    for (const PdfWord& word : words) {
        if (std::abs(word.yMin - y) > tolerance || !underscores.match(word.text).hasMatch())
            continue;
        // Every underscore-only word at that top, on any page, widens the extent: words spanning
        // 18.1 to 300 and 300.5 to 580 give {18.1, 580}.
        extent.first = found ? std::min(extent.first, word.xMin) : word.xMin;
        extent.second = found ? std::max(extent.second, word.xMax) : word.xMax;
        found = true;
    }
    return extent;
}
