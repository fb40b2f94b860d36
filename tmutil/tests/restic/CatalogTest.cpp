// The read-only questions a backups window asks: the backups, a folder, a path's versions and
// a name search, against real restic on a repository of three backups.
#include "Sandbox.h"

#include "BackupPlan.h"
#include "Fs.h"
#include "Plist.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using tmutil::test::Sandbox;

namespace {

// Three backups: letter.txt changes in the second; photo.jpg is gone in the second and back
// in the third; Projects/ is new in the third.
class Catalog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        box = new Sandbox;
        box->writeFile("Pictures/photo.jpg", "jpeg");
        box->setDestination(box->repo);
        backup(3);
        box->writeFile("Documents/letter.txt", "Dear restic, again\n");
        ::unlink((box->home + "/Pictures/photo.jpg").c_str());
        backup(2);
        box->writeFile("Pictures/photo.jpg", "jpeg");
        box->writeFile("Projects/Plan.txt", "plan");
        backup(0);
    }
    static void TearDownTestSuite()
    {
        delete box;
        box = nullptr;
    }
    // A backup as the stand-in makes it, dated `daysAgo` days back (the stand-in's thinning
    // would keep only one of several made within the hour).
    static void backup(int daysAgo)
    {
        char when[32];
        const std::time_t t = std::time(nullptr) - daysAgo * 24 * 3600 - 60;
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
        Sandbox::Result r =
            box->restic(box->repo, {"backup", "--tag", "brindlewick", "--host", tmutil::hostName(),
                                    "--time", when, "--exclude", box->home + "/.cache", "--exclude",
                                    box->home + "/.local", box->home});
        ASSERT_EQ(r.code, 0) << r.err;
    }

    // The array under `key` of the property list `out`, one dictionary an element.
    static std::vector<plist_t> items(const tmutil::pl::Ptr &doc, const char *key)
    {
        std::vector<plist_t> list;
        plist_t array = doc ? plist_dict_get_item(static_cast<plist_t>(doc.get()), key) : nullptr;
        for (uint32_t i = 0; array && i < plist_array_get_size(array); ++i)
            list.push_back(plist_array_get_item(array, i));
        return list;
    }
    static std::vector<std::string> backupIds()
    {
        Sandbox::Result r = box->tmutil({"backupinfo", "-X"});
        std::vector<std::string> ids;
        tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
        for (plist_t b : items(doc, "Backups"))
            ids.push_back(tmutil::pl::getString(b, "ID"));
        return ids;
    }

    static Sandbox *box;
};
Sandbox *Catalog::box = nullptr;

int64_t dateOf(plist_t dict, const char *key)
{
    plist_t node = plist_dict_get_item(dict, key);
    int32_t sec = 0, usec = 0;
    if (node && plist_get_node_type(node) == PLIST_DATE)
        plist_get_date_val(node, &sec, &usec);
    return int64_t(sec) + 978307200; // property lists count from 2001
}

} // namespace

TEST_F(Catalog, ListsTheBackupsOldestFirstWithTheirDates)
{
    Sandbox::Result r = box->tmutil({"backupinfo", "-X"});
    ASSERT_EQ(r.code, 0) << r.err;
    tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
    ASSERT_TRUE(doc) << r.out;
    const auto backups = items(doc, "Backups");
    const auto times = box->snapshotTimes(box->repo);
    ASSERT_EQ(backups.size(), 3u);
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tmutil::pl::getString(backups[i], "ID").size(), 64u);
        EXPECT_EQ(tmutil::pl::getString(backups[i], "ShortID"),
                  tmutil::pl::getString(backups[i], "ID").substr(0, 8));
        // restic's UTC time "2026-12-19T15:01:02.5Z" and the listing's name "2026-12-19-150102"
        const std::string name = tmutil::pl::getString(backups[i], "Name");
        EXPECT_EQ(name, times[i].substr(0, 10) + "-" + times[i].substr(11, 2) +
                            times[i].substr(14, 2) + times[i].substr(17, 2));
        if (i > 0) {
            EXPECT_LE(dateOf(backups[i - 1], "Date"), dateOf(backups[i], "Date"));
        }
    }
    EXPECT_NEAR(double(dateOf(backups[2], "Date")), double(::time(nullptr)), 600);
    EXPECT_EQ(box->tmutil({"backupinfo"}).code, 2);
}

TEST_F(Catalog, ListsAFolderAsEachBackupHoldsIt)
{
    const auto ids = backupIds();
    ASSERT_EQ(ids.size(), 3u);
    struct Case
    {
        size_t backup;
        std::string folder;
        std::vector<std::string> names;
    } cases[] = {
        {0, box->home + "/Pictures", {"photo.jpg"}},
        {1, box->home + "/Pictures", {}},
        {2, box->home, {"Documents", "Pictures", "Projects"}},
        {0, box->home, {"Documents", "Pictures"}},
    };
    for (const auto &c : cases) {
        Sandbox::Result r = box->tmutil({"listfolder", "-X", ids[c.backup], c.folder});
        ASSERT_EQ(r.code, 0) << c.folder << r.err;
        tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
        std::vector<std::string> names;
        for (plist_t e : items(doc, "Entries"))
            names.push_back(tmutil::pl::getString(e, "Name"));
        std::sort(names.begin(), names.end());
        // Nothing but the folder's own entries: not the folder, nothing deeper.
        EXPECT_EQ(names, c.names) << c.backup << " " << c.folder;
    }
    Sandbox::Result r = box->tmutil({"listfolder", "-X", ids[2], box->home + "/Documents"});
    tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
    for (plist_t e : items(doc, "Entries")) {
        const std::string name = tmutil::pl::getString(e, "Name");
        EXPECT_EQ(tmutil::pl::getString(e, "Kind"), name == "notes" ? "Folder" : "File");
        if (name == "letter.txt") {
            EXPECT_EQ(tmutil::pl::getInt(e, "Size"), 19);
            EXPECT_EQ(tmutil::pl::getInt(e, "Mode"), 0644);
            EXPECT_NEAR(double(dateOf(e, "ModificationDate")), double(::time(nullptr)), 600);
        }
    }
    // A folder the backup does not hold, a file, a backup that is not there.
    EXPECT_EQ(box->tmutil({"listfolder", "-X", ids[0], box->home + "/Projects"}).code, 1);
    EXPECT_EQ(box->tmutil({"listfolder", "-X", ids[0], box->home + "/Documents/letter.txt"}).code,
              1);
    EXPECT_EQ(box->tmutil({"listfolder", "-X", "deadbeef", box->home}).code, 1);
    EXPECT_EQ(box->tmutil({"listfolder", "-X", ids[0], "relative/path"}).code, 2);
}

TEST_F(Catalog, MarksWhereAPathAppearsChangesAndGoes)
{
    struct Case
    {
        std::string path;
        std::vector<std::string> changes;
    } cases[] = {
        {box->home + "/Documents/letter.txt", {"Appeared", "Changed", "Unchanged"}},
        {box->home + "/Pictures/photo.jpg", {"Appeared", "Disappeared", "Returned"}},
        {box->home + "/Projects", {"Absent", "Absent", "Appeared"}},
        {box->home + "/Nowhere[1].txt", {"Absent", "Absent", "Absent"}},
    };
    for (const auto &c : cases) {
        Sandbox::Result r = box->tmutil({"versions", "-X", c.path});
        ASSERT_EQ(r.code, 0) << r.err;
        tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
        std::vector<std::string> changes;
        for (plist_t v : items(doc, "Versions"))
            changes.push_back(tmutil::pl::getString(v, "Change"));
        EXPECT_EQ(changes, c.changes) << c.path;
    }
    Sandbox::Result r = box->tmutil({"versions", "-X", box->home + "/Documents/letter.txt"});
    tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
    const auto v = items(doc, "Versions");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(tmutil::pl::getInt(v[0], "Size"), 13);
    EXPECT_EQ(tmutil::pl::getInt(v[1], "Size"), 19);
    EXPECT_TRUE(tmutil::pl::getBool(v[2], "Present"));
}

TEST_F(Catalog, SearchesNamesInOneBackupOrAll)
{
    const auto ids = backupIds();
    ASSERT_EQ(ids.size(), 3u);
    struct Case
    {
        std::vector<std::string> args;
        size_t lines;
        std::string first;
    } cases[] = {
        // Any case; the folder that matches, not what lies inside it.
        {{"search", "PHOTO"}, 2, "\tFile\t4\t"},
        {{"search", "--backup", ids[1], "photo"}, 0, ""},
        {{"search", "--backup", ids[2].substr(0, 8), "plan"}, 1, "\tFile\t4\t"},
        {{"search", "note"}, 3, "\tFolder\t"},
        {{"search", "*"}, 0, ""},
    };
    for (const auto &c : cases) {
        Sandbox::Result r = box->tmutil(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::string> lines;
        for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(r.out.substr(at, nl - at));
        ASSERT_EQ(lines.size(), c.lines) << c.args.back() << ":\n" << r.out;
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find(c.first), std::string::npos) << lines[0];
            EXPECT_EQ(lines[0].substr(8, 1), "\t");
        }
    }
    EXPECT_EQ(box->tmutil({"search", "a/b"}).code, 2);
    EXPECT_EQ(box->tmutil({"search", ""}).code, 2);
}

// A home folder that is itself a symlink is saved as the folder it names: a path asked for
// under the home's own spelling is found there, in every backup and in each folder.
TEST(CatalogOfALinkedHome, FindsPathsUnderTheHomesOwnSpelling)
{
    Sandbox box;
    const std::string linked = box.root + "/linked-home";
    ASSERT_EQ(::symlink(box.home.c_str(), linked.c_str()), 0);
    ASSERT_EQ(::setenv("HOME", linked.c_str(), 1), 0); // put back by the sandbox
    box.setDestination(box.repo);
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    tmutil::pl::Ptr info = tmutil::pl::parse(box.tmutil({"backupinfo", "-X"}).out);
    plist_t backups = info ? plist_dict_get_item(info.get(), "Backups") : nullptr;
    ASSERT_TRUE(backups && plist_array_get_size(backups) == 1);
    const std::string id = tmutil::pl::getString(plist_array_get_item(backups, 0), "ID");

    for (const std::string &home : {linked, box.home}) {
        Sandbox::Result r = box.tmutil({"versions", "-X", home + "/Documents/letter.txt"});
        ASSERT_EQ(r.code, 0) << r.err;
        tmutil::pl::Ptr doc = tmutil::pl::parse(r.out);
        ASSERT_TRUE(doc) << r.out;
        EXPECT_EQ(tmutil::pl::getString(doc.get(), "Path"), home + "/Documents/letter.txt");
        plist_t versions = plist_dict_get_item(doc.get(), "Versions");
        ASSERT_TRUE(versions && plist_array_get_size(versions) == 1) << r.out;
        EXPECT_EQ(tmutil::pl::getString(plist_array_get_item(versions, 0), "Change"), "Appeared")
            << home;

        r = box.tmutil({"listfolder", "-X", id, home + "/Documents"});
        ASSERT_EQ(r.code, 0) << home << r.err;
        doc = tmutil::pl::parse(r.out);
        plist_t entries = doc ? plist_dict_get_item(doc.get(), "Entries") : nullptr;
        std::vector<std::string> names;
        for (uint32_t i = 0; entries && i < plist_array_get_size(entries); ++i)
            names.push_back(tmutil::pl::getString(plist_array_get_item(entries, i), "Name"));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"letter.txt", "notes"})) << home;
    }
    // A folder the backup does not hold is named as it was asked for.
    Sandbox::Result r = box.tmutil({"listfolder", "-X", id, linked + "/Nowhere"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(linked + "/Nowhere is no folder"), std::string::npos) << r.err;
}
