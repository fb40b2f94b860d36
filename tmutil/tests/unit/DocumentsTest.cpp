#include "DestinationDocument.h"
#include "Plist.h"
#include "StatusDocument.h"

#include <gtest/gtest.h>

using namespace tmutil;

namespace {

plist_t item(const pl::Ptr &d, const char *k)
{
    return plist_dict_get_item(d.get(), k);
}

} // namespace

TEST(StatusDocument, IdleHasRunningAndStoppingZero)
{
    pl::Ptr doc = pl::parse(statusXml(LiveState{}, History{}));
    ASSERT_TRUE(doc);
    EXPECT_EQ(plist_get_node_type(item(doc, "Running")), PLIST_UINT);
    EXPECT_EQ(pl::getInt(doc.get(), "Running", -1), 0);
    EXPECT_EQ(pl::getInt(doc.get(), "Stopping", -1), 0);
    EXPECT_EQ(item(doc, "BackupPhase"), nullptr);
    EXPECT_EQ(item(doc, "Progress"), nullptr);
}

TEST(StatusDocument, RunningCarriesPhaseProgressAndDate)
{
    LiveState s;
    s.running = true;
    s.phase = "Copying";
    s.percent = 0.4567;
    s.progress = {10, 20, 1000, 2000, 30};
    s.dateOfStateChange = 978307200 + 86400; // 2001-01-02
    s.destinationId = "5E7A0C3C-0000-4000-8000-000000000001";
    std::string xml = statusXml(s, History{});
    pl::Ptr doc = pl::parse(xml);
    ASSERT_TRUE(doc);
    EXPECT_EQ(pl::getInt(doc.get(), "Running"), 1);
    EXPECT_EQ(pl::getInt(doc.get(), "Stopping", -1), 0);
    EXPECT_EQ(pl::getString(doc.get(), "BackupPhase"), "Copying");
    EXPECT_EQ(plist_get_node_type(item(doc, "Percent")), PLIST_REAL);
    EXPECT_DOUBLE_EQ(pl::getReal(doc.get(), "Percent"), 0.4567);
    plist_t p = item(doc, "Progress");
    EXPECT_EQ(pl::getInt(p, "files"), 10);
    EXPECT_EQ(pl::getInt(p, "totalFiles"), 20);
    EXPECT_EQ(pl::getInt(p, "bytes"), 1000);
    EXPECT_EQ(pl::getInt(p, "totalBytes"), 2000);
    EXPECT_EQ(pl::getInt(p, "TimeRemaining"), 30);
    EXPECT_EQ(plist_get_node_type(item(doc, "DateOfStateChange")), PLIST_DATE);
    EXPECT_NE(xml.find("<date>2001-01-02T00:00:00Z</date>"), std::string::npos) << xml;
    EXPECT_EQ(pl::getString(doc.get(), "DestinationID"), s.destinationId);

    s.stopping = true;
    s.percent = -1;
    doc = pl::parse(statusXml(s, History{}));
    EXPECT_EQ(pl::getInt(doc.get(), "Stopping"), 1);
    EXPECT_DOUBLE_EQ(pl::getReal(doc.get(), "Percent"), -1);
}

TEST(StatusDocument, LastResultFromTheHistory)
{
    struct Case
    {
        const char *result;
        int64_t exitStatus; // -1: no record
    };
    const Case cases[] = {{"Completed", 0}, {"Incomplete", 3}, {"Failed", 1},   {"Died", 1},
                          {"Stopped", 130}, {"", -1},          {"Exploded", -1}};
    for (const Case &c : cases) {
        History h;
        h.lastResult = c.result;
        h.lastMessage = "It ended.";
        h.lastEnd = 978307200 + 86400;
        h.lastAttemptDestinationId = "D";
        h.unreadableFiles = 4;
        h.filesCopied = 200;
        h.bytesCopied = 20'000'000;
        pl::Ptr doc = pl::parse(statusXml(LiveState{}, h));
        ASSERT_TRUE(doc);
        plist_t r = item(doc, "LastResult");
        if (c.exitStatus < 0) {
            EXPECT_EQ(r, nullptr) << c.result;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.result;
        EXPECT_EQ(pl::getInt(r, "ExitStatus", -1), c.exitStatus) << c.result;
        EXPECT_EQ(pl::getString(r, "Message"), "It ended.");
        EXPECT_EQ(pl::getString(r, "DestinationID"), "D");
        EXPECT_EQ(plist_get_node_type(plist_dict_get_item(r, "Date")), PLIST_DATE);
        EXPECT_EQ(plist_dict_get_item(r, "UnreadableFiles") != nullptr, c.exitStatus == 3);
        // Only a backup that saved a snapshot has counts of its own.
        const bool saved = c.exitStatus == 0 || c.exitStatus == 3;
        EXPECT_EQ(pl::getInt(r, "FilesCopied", -1), saved ? 200 : -1) << c.result;
        EXPECT_EQ(pl::getInt(r, "BytesCopied", -1), saved ? 20'000'000 : -1) << c.result;
    }

    History never;
    never.lastResult = "Failed";
    EXPECT_EQ(item(pl::parse(statusXml(LiveState{}, never)), "LastResult"), nullptr); // no date
}

TEST(StatusDocument, LastResultMessageIsOneBoundedLineWithoutPasswords)
{
    History h;
    h.lastResult = "Failed";
    h.lastEnd = 978307200;
    h.lastMessage = "Cannot reach\n\trest:https://me:hunter2@host:8000/repo  now.\x1b[31m";
    pl::Ptr doc = pl::parse(statusXml(LiveState{}, h));
    EXPECT_EQ(pl::getString(item(doc, "LastResult"), "Message"),
              "Cannot reach rest:https://me:***@host:8000/repo now. [31m");

    h.lastMessage = std::string(1 << 20, 'x') + "\xc3\xa9";
    h.lastMessage.insert(399, "\xc3\xa9"); // a two-byte letter across the bound
    const std::string message =
        pl::getString(item(pl::parse(statusXml(LiveState{}, h)), "LastResult"), "Message");
    EXPECT_EQ(message, std::string(399, 'x') + "\u2026");
}

TEST(DestinationDocument, OneRecordPerDestinationMarkingTheLast)
{
    Config c;
    Destination local{"L", parseAddress("/media/me/Disk/restic", "/home/me"), "file"};
    Destination net{"N", parseAddress("rest:https://u:secret@h:8000/<me>&", "/home/me"), "file"};
    c.destinations = {local, net};
    History h;
    h.lastDestinationId = "N";
    std::string xml = destinationsXml(c, h);
    EXPECT_EQ(xml.find("secret"), std::string::npos);
    pl::Ptr doc = pl::parse(xml);
    ASSERT_TRUE(doc) << xml;
    plist_t arr = item(doc, "Destinations");
    ASSERT_EQ(plist_array_get_size(arr), 2u);
    plist_t a = plist_array_get_item(arr, 0), b = plist_array_get_item(arr, 1);
    EXPECT_EQ(pl::getString(a, "Kind"), "Local");
    EXPECT_EQ(pl::getString(a, "MountPoint"), "/media/me/Disk/restic");
    EXPECT_EQ(plist_dict_get_item(a, "URL"), nullptr);
    EXPECT_EQ(pl::getInt(a, "LastDestination", -1), 0);
    EXPECT_EQ(pl::getString(b, "Kind"), "Network");
    EXPECT_EQ(pl::getString(b, "URL"), "rest:https://u:***@h:8000/<me>&");
    EXPECT_EQ(pl::getString(b, "ID"), "N");
    EXPECT_EQ(pl::getInt(b, "LastDestination"), 1);

    // Before any backup the first destination is the latest one.
    doc = pl::parse(destinationsXml(c, History{}));
    arr = item(doc, "Destinations");
    EXPECT_EQ(pl::getInt(plist_array_get_item(arr, 0), "LastDestination"), 1);
    EXPECT_EQ(pl::getInt(plist_array_get_item(arr, 1), "LastDestination"), 0);

    pl::Ptr empty = pl::parse(destinationsXml(Config{}, History{}));
    EXPECT_EQ(plist_array_get_size(item(empty, "Destinations")), 0u);
}
