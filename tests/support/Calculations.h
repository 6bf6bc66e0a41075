#pragma once

#include "Unit1/CalculationRunner.h"
#include "Unit1/Unit1.h"

#include <QTest>

// Lets the event loop run until the main window's calculation, and every step that
// follows it, has ended: a calculation runs on a worker thread and its results reach
// the window from a queued call. False when it is still running after `limitMs` (a
// calculation that hangs), so that a test fails instead of waiting for ever.
inline bool waitForCalculations(TForm1& form, int limitMs = 300'000) {
    return QTest::qWaitFor([&] { return !form.calculations()->busy(); }, limitMs);
}
