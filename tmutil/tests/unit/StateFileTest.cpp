/*
 * Tests that the live state and the history survive being written to a plist and read back, and
 * what damaged files give. The two differ on failure: LiveState::read returns no value, while
 * History::read returns a blank History.
 */
#include "StateFile.h"
#include "Fs.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace tmutil;

using test::TempDir;

TEST(StateFile, LiveStateRoundTrips)
{
    TempDir dir;
    LiveState s;
    s.running = true;
    s.stopping = true;
    s.phase = "Copying";
    s.percent = 0.25;
    // Five different numbers, so that swapped fields would show up; totalBytes is the fourth and
    // timeRemaining the fifth.
    s.progress = {1, 2, 3, 4, 5};
    s.dateOfStateChange = 1700000000;
    s.destinationId = "ABC";
    s.workerPid = 4242;
    s.write(dir.path + "/status.plist");
    auto r = LiveState::read(dir.path + "/status.plist");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->running);
    EXPECT_TRUE(r->stopping);
    EXPECT_EQ(r->phase, "Copying");
    EXPECT_DOUBLE_EQ(r->percent, 0.25);
    EXPECT_EQ(r->progress.totalBytes, 4);
    EXPECT_EQ(r->progress.timeRemaining, 5);
    EXPECT_EQ(r->dateOfStateChange, 1700000000);
    EXPECT_EQ(r->destinationId, "ABC");
    EXPECT_EQ(r->workerPid, 4242);
    // No temporary file is left behind.
    EXPECT_FALSE(fs::exists(dir.path + "/status.plist.tmp." + std::to_string(::getpid())));
}

TEST(StateFile, MissingOrCorruptLiveStateIsNothing)
{
    TempDir dir;
    std::string f = dir.path + "/status.plist";
    EXPECT_FALSE(LiveState::read(f));
    // The last two are well-formed plists, yet an array or a dictionary without entries is no
    // state either.
    for (std::string junk :
         {"", "garbage", "<plist><dict><key>Running</key>",
          "<plist version=\"1.0\"><array/></plist>", "<plist version=\"1.0\"><dict/></plist>"}) {
        fs::writeAtomic(f, junk);
        EXPECT_FALSE(LiveState::read(f)) << junk;
    }
}

TEST(StateFile, HistoryRoundTripsAndSurvivesCorruption)
{
    TempDir dir;
    std::string f = dir.path + "/history.plist";
    EXPECT_TRUE(History::read(f).lastResult.empty());
    History h;
    h.lastDestinationId = "D1";
    h.lastResult = "Completed";
    // Characters with a meaning in XML, which must be escaped on writing and restored on reading.
    h.lastMessage = "fine <&> \"quoted\"";
    h.initializedIds = {"D1", "D2"};
    h.write(f);
    History r = History::read(f);
    EXPECT_EQ(r.lastMessage, "fine <&> \"quoted\"");
    EXPECT_TRUE(r.wasInitialized("D2"));
    EXPECT_FALSE(r.wasInitialized("D3"));
    fs::writeAtomic(f, "\x00\x01", 0600);
    EXPECT_TRUE(History::read(f).initializedIds.empty());
}
