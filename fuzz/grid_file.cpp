// The grid's delimited text files: any file either loads or fails with the file error
// and a blank grid; what loaded saves, and the saved file loads back to the same cells.
#include "FuzzCheck.h"

#include "SortGrid/SortGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

using namespace pelmora;

namespace {

struct Fixture {
    Fixture() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_grid_file";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        grid = std::make_unique<TSortGrid>();
    }
    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<TSortGrid> grid;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

bool blank(TSortGrid& grid) {
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (!grid.Cells(col, row).isEmpty())
                return false;
    return true;
}

} // namespace

// The grid posts events as it works (repaints, layout requests, deferred deletes); with
// no event loop running they would pile up run after run, so each run ends by handling
// them, and the harness's memory stays flat however long it runs.
namespace {
struct PostedEventsHandled {
    ~PostedEventsHandled() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& f = fixture();
    const PostedEventsHandled handled;
    TSortGrid& grid = *f.grid;
    if (size == 0)
        return 0;
    // The first byte picks the separator and the fixed lines; the rest is the file.
    const QChar separator = QLatin1Char(";,\t|"[data[0] & 3]);
    grid.setColCount(5);
    grid.setRowCount(5);
    grid.setFixedCols((data[0] >> 2) & 1);
    grid.setFixedRows((data[0] >> 3) & 1);
    grid.setCells(grid.ColCount() - 1, grid.RowCount() - 1, QStringLiteral("stale"));

    const QString in = f.dir.filePath(QStringLiteral("in.txt"));
    const QString out = f.dir.filePath(QStringLiteral("out.txt"));
    {
        QFile file(in);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), "cannot write the input file");
        file.write(reinterpret_cast<const char*>(data) + 1, static_cast<qint64>(size - 1));
    }
    try {
        grid.LoadFromFile(in, separator);
    } catch (const GridFileError&) {
        FUZZ_CHECK(blank(grid), "a failed load left cells behind");
        return 0;
    }

    const int cols = grid.ColCount();
    const int rows = grid.RowCount();
    QStringList cells;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            cells << grid.Cells(col, row);
    grid.SaveToFile(out, separator);
    grid.LoadFromFile(out, separator);
    FUZZ_CHECK(grid.RowCount() == rows && grid.ColCount() == cols,
               "the saved file loads back to another size");
    QStringList again;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            again << grid.Cells(col, row);
    FUZZ_CHECK(again == cells, "the saved file loads back to other cells");
    return 0;
}
