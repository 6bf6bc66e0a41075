// The display check against a real X server (the test runs in an Xvfb of its own).
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <thread>

namespace {

const char* const kOnX[] = {"pelmora", "-platform", "xcb"};

// Qt connects straight after the check, as the program starts. An X server may drop a
// client that connects the moment another has closed (Xorg 21.1 drops a few in a hundred
// then), so the check's connection must still be open when Qt's comes.
TEST(DisplayCheck, AClientConnectingRightAfterTheCheckIsServed) {
    int checked = 0;
    int dropped = 0;
    for (int start = 0; start < 200; ++start) {
        // The check's own connection follows the last start's closes, and may be dropped
        // the same way; that start is not counted.
        if (pelmora::app::unansweredDisplay(3, kOnX) == std::nullopt) {
            ++checked;
            xcb_connection_t* qtsOwn = xcb_connect(nullptr, nullptr);
            dropped += xcb_connection_has_error(qtsOwn) != 0;
            pelmora::app::releaseDisplayCheck();
            xcb_disconnect(qtsOwn);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(checked, 160) << "of 200 starts, the check found the display";
    EXPECT_EQ(dropped, 0) << "of " << checked << " starts, Qt's connection was dropped";
}

TEST(DisplayCheck, ADisplayWithoutAServerIsNamed) {
    const char* const argv[] = {"pelmora", "-platform", "xcb", "-display", ":4057"};
    EXPECT_EQ(pelmora::app::unansweredDisplay(5, argv),
              "X display ':4057': no X server answers there");
    pelmora::app::releaseDisplayCheck(); // nothing is held: a no-op
}

} // namespace
