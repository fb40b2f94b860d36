// What is backed up, through the built stand-in and real restic: added and left-out folders,
// presets, isexcluded, and an estimate that agrees with the backup it precedes.
#include "Sandbox.h"

#include "Fs.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using tmutil::test::Sandbox;
namespace pl = tmutil::pl;

namespace {

// Every path in the latest snapshot.
std::set<std::string> latestPaths(const Sandbox &box, const std::string &repo)
{
    // Fails the calling test if restic cannot list the snapshot, but still goes on, so a caller
    // then gets an empty or partial set.
    Sandbox::Result r = box.restic(repo, {"ls", "latest"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::set<std::string> paths;
    size_t start = r.out.find('\n'); // the first line describes the snapshot
    // `start` is the newline before the next path. The loop stops when nothing follows that
    // newline, so the one that ends the output does not add an empty path.
    while (start != std::string::npos && start + 1 < r.out.size()) {
        size_t end = r.out.find('\n', start + 1);
        // For "head\n/a\n/b\n" start is 4 and end is 7, so two characters are taken: "/a". A last
        // line without a newline is taken up to the end of the text, and `start` then ends the
        // loop.
        paths.insert(r.out.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        start = end;
    }
    return paths;
}

// Asks about a single path and requires the exact answer line. Both labels, "[Excluded]" and
// "[Included]" with four spaces, are 14 characters long, so the path begins at offset 14 whichever
// way the answer goes.
bool isExcluded(const Sandbox &box, const std::string &path)
{
    Sandbox::Result r = box.tmutil({"isexcluded", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(14), path + "\n") << r.out;
    if (r.out.rfind("[Excluded]    ", 0) == 0)
        return true;
    // An answer with neither label is recorded as a failure here, so the false returned below
    // cannot hide a malformed line.
    EXPECT_EQ(r.out.rfind("[Included]    ", 0), 0u) << r.out;
    return false;
}

// Content that makes a CACHEDIR.TAG mark its folder as a cache. The presets test also writes a tag
// without this line, whose folder has to stay in the backup.
const std::string kCacheTag = "Signature: 8a477f597d28d172789f06886806bc55\n";

} // namespace

// Checks the same choices twice: by listing what restic saved, and by asking isexcluded. At the
// end both changes are taken back and the answers must turn round.
TEST(Files, LeftOutFolderIsAbsentAndAddedFolderPresentInTheBackup)
{
    Sandbox box;
    box.writeFile("Videos/film.mkv", "a film\n");
    box.writeFile("Music/song.ogg", "a song\n");
    // Lies outside the home folder, so addinclusion is the sole reason for it to be saved; once
    // that is removed, the end of the test finds it left out.
    const std::string shared = box.root + "/shared";
    tmutil::fs::ensureDir(shared + "/photos");
    ASSERT_TRUE(box.tmutil({"addexclusion", box.home + "/Videos"}).code == 0);
    Sandbox::Result added = box.tmutil({"addinclusion", shared});
    ASSERT_EQ(added.code, 0) << added.err;
    // A destination reached through a symlink that leads into the home folder.
    tmutil::fs::ensureDir(box.home + "/Backups");
    // The repository named /link/repo really lies at Backups/repo in the home folder. Leaving out
    // just the name as given would let the backup read its own repository.
    ASSERT_EQ(::symlink((box.home + "/Backups").c_str(), (box.root + "/link").c_str()), 0);
    box.setDestination(box.root + "/link/repo");
    {
        // Written after addinclusion: the folder was added, not a list of its files, so a file
        // that arrives later has to be saved as well.
        std::ofstream(shared + "/photos/cat.jpg") << "a cat\n";
    }
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();

    std::set<std::string> paths = latestPaths(box, box.root + "/link/repo");
    EXPECT_TRUE(paths.count(box.home + "/Music/song.ogg"));
    EXPECT_TRUE(paths.count(shared + "/photos/cat.jpg"));
    EXPECT_FALSE(paths.count(box.home + "/Videos"));
    // Looks for the real location, because that is the name under which a walk through the home
    // folder would meet the repository.
    for (const auto &p : paths)
        EXPECT_FALSE(tmutil::fs::isInside(p, box.home + "/Backups/repo")) << p;

    // Both spellings of the destination are left out when asked.
    EXPECT_TRUE(isExcluded(box, box.home + "/Backups/repo"));
    // A path below the repository, spelled through the link, must be recognised too, not just the
    // repository folder itself.
    EXPECT_TRUE(isExcluded(box, box.root + "/link/repo/config"));

    // A second backup: still nothing of the repository inside it.
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    // The repository now holds the data of the first backup, so a repository that is not left out
    // would show up here with its files.
    for (const auto &p : latestPaths(box, box.root + "/link/repo"))
        EXPECT_FALSE(tmutil::fs::isInside(p, box.home + "/Backups/repo")) << p;

    // No backup runs after these two removals, so isexcluded has to answer from the changed
    // settings and not from what was last saved.
    ASSERT_EQ(box.tmutil({"removeinclusion", shared}).code, 0);
    ASSERT_EQ(box.tmutil({"removeexclusion", box.home + "/Videos"}).code, 0);
    EXPECT_TRUE(isExcluded(box, shared + "/photos/cat.jpg"));
    EXPECT_FALSE(isExcluded(box, box.home + "/Videos/film.mkv"));
}

TEST(Files, AddingAFolderThatCannotBeBackedUpIsRefusedWithOneLine)
{
    Sandbox box;
    box.writeFile("Documents/inside.txt", "x\n");
    const std::string locked = box.root + "/locked";
    // Loses all permissions below for the unreadable case and gets 0700 back before the test ends,
    // so that the folder can be opened again.
    tmutil::fs::ensureDir(locked);
    ::chmod(locked.c_str(), 0);
    const std::string file = box.root + "/plain.txt";
    {
        std::ofstream(file) << "x\n";
    }
    struct Case
    {
        // `says` is a fragment that must occur in the error text, which ties each refusal to its
        // own reason.
        std::string path, says;
    } cases[] = {
        {box.root + "/missing", "does not exist"},
        {file, "is not a folder"},
        {box.home + "/Documents", "inside the home folder"},
    };
    for (const auto &c : cases) {
        Sandbox::Result r = box.tmutil({"addinclusion", c.path});
        EXPECT_EQ(r.code, 1) << c.path;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // One newline in the whole error output means one line: no usage text and no second
        // message after the reason.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    if (::geteuid() != 0) { // root reads any folder
        Sandbox::Result r = box.tmutil({"addinclusion", locked});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    }
    ::chmod(locked.c_str(), 0700);
    // Looked at after the last refused attempt: a folder that was turned down must not have been
    // stored, not even as an empty list of inclusions.
    EXPECT_EQ(box.readFile(box.configDir + "/brindlewick-tmutil/config.plist").find("Inclusions"),
              std::string::npos);
}

// Each preset matches exact names and marker files only; a word in a name matches nothing.
// isexcluded and the backup itself must agree on every path.
TEST(Files, PresetsLeaveOutWhatTheyCoverAndNothingElse)
{
    Sandbox box;
    struct Case
    {
        // Relative to the home folder; the loops below put the home path in front where a full
        // path is needed.
        const char *path;
        const char *preset; // the preset that leaves it out; "" none
    } cases[] = {
        {".cache/thumbnails/x.png", "caches"},
        {".local/share/Trash/files/old.txt", "caches"},
        {"Cache Notes/ideas.txt", ""},
        {"Documents/cache.txt", ""},
        {"app/cache/CACHEDIR.TAG", ""}, // the tag itself is kept, as restic does
        {"app/cache/blob", "caches"},
        {"app/fake/CACHEDIR.TAG", ""}, // no signature: no cache
        {"app/fake/blob", ""},
        {"Downloads/setup.iso", "downloads"},
        {"Downloads Old/setup.iso", ""},
        {"Documents/Downloads/kept.txt", ""},
        {".local/share/containers/storage/layer", "machines"},
        {"VirtualBox VMs/win/win.vdi", "machines"},
        {"Documents/containers/list.txt", ""},
        {"web/node_modules/left/index.js", "build"},
        {"web/node_modules_notes.txt", ""},
        {"py/__pycache__/m.pyc", "build"},
        {"rust/Cargo.toml", ""},
        {"rust/target/debug/app", "build"},
        {"Documents/target/goals.txt", ""}, // no Cargo.toml beside it
        {"env/pyvenv.cfg", ""},
        {"env/lib/site.py", "build"},
    };
    // Files are written from the same table that is checked later. Tags outside "fake" get the
    // real signature and other files get plain text, so app/cache counts as a cache and app/fake
    // does not.
    for (const auto &c : cases)
        box.writeFile(c.path, std::string(c.path).find("CACHEDIR.TAG") != std::string::npos &&
                                      std::string(c.path).find("fake") == std::string::npos
                                  ? kCacheTag
                                  : std::string("content of ") + c.path + "\n");
    // Replaces the text from the loop with one that starts like a signature but is not the right
    // one, so the name of the tag and its first word are not enough.
    box.writeFile("app/fake/CACHEDIR.TAG", "Signature: none\n");
    box.setDestination(box.repo);

    // The first round changes no preset and shows the defaults. The later rounds switch on one
    // preset at a time, so a path left out by the wrong preset is noticed.
    for (const char *on : {"", "downloads", "machines", "build"}) {
        SCOPED_TRACE(std::string("preset on: ") + on);
        if (*on) {
            ASSERT_EQ(box.tmutil({"setpreset", on, "on"}).code, 0);
        }
        ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
        const std::set<std::string> saved = latestPaths(box, box.repo);
        for (const auto &c : cases) {
            // Caches count in all rounds because that preset is on from the start. With "build"
            // on, rust/target/debug/app is expected to be out; with "downloads" on, the same path
            // is expected in the snapshot.
            const bool out =
                *c.preset && (std::string(c.preset) == "caches" || std::string(c.preset) == on);
            const std::string path = box.home + "/" + c.path;
            // The command's answer and the snapshot are compared with the same expected value, so
            // the two cannot disagree without a failure.
            EXPECT_EQ(isExcluded(box, path), out) << c.path;
            EXPECT_EQ(saved.count(path) == 0, out) << c.path;
        }
        if (*on) {
            // Switched off again so that the next round sees its own preset and the caches alone.
            ASSERT_EQ(box.tmutil({"setpreset", on, "off"}).code, 0);
        }
    }
    // Caches and trash off: they are backed up too.
    ASSERT_EQ(box.tmutil({"setpreset", "caches", "off"}).code, 0);
    EXPECT_FALSE(isExcluded(box, box.home + "/app/cache/blob"));
    EXPECT_FALSE(isExcluded(box, box.home + "/.cache/thumbnails/x.png"));
    // A name close to a real preset is refused with code 2, as is isexcluded without a path, while
    // a folder that cannot be added gives code 1.
    EXPECT_EQ(box.tmutil({"setpreset", "cache", "on"}).code, 2);
}

TEST(Files, IsExcludedAnswersForEachPathInAppleForm)
{
    Sandbox box;
    box.writeFile("Documents/a.txt", "a\n");
    box.writeFile("Private/b.txt", "b\n");
    ASSERT_EQ(::symlink("/etc", (box.home + "/etc-link").c_str()), 0);
    ASSERT_EQ(box.tmutil({"addexclusion", box.home + "/Private"}).code, 0);
    struct Case
    {
        // Need not exist: not-yet-there.txt is judged by where it would be.
        std::string path;
        bool excluded;
    } cases[] = {
        {box.home, false},
        {box.home + "/Documents/a.txt", false},
        {box.home + "/Documents/not-yet-there.txt", false},
        {box.home + "/Private", true},
        {box.home + "/Private/b.txt", true},
        {box.home + "/etc-link", false},              // saved as a link
        {box.home + "/etc-link/passwd", true},        // links are not followed
        {"/etc/passwd", true},                        // outside what is backed up
        {box.stateDir + "/brindlewick-tmutil", true}, // outside the home folder here
        {box.home + "/.local/state/x", false},
    };
    // All paths go into one call, so the comparison also covers the order of the answers and that
    // a line is printed for each argument.
    std::vector<std::string> args = {"isexcluded"};
    std::string expected;
    for (const auto &c : cases) {
        args.push_back(c.path);
        expected += (c.excluded ? "[Excluded]    " : "[Included]    ") + c.path + "\n";
    }
    Sandbox::Result r = box.tmutil(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(box.tmutil({"isexcluded"}).code, 2);
}

// The estimate counts what the backup then reads, by restic's own summary.
TEST(Files, EstimateAgreesWithTheNextBackupsSummary)
{
    Sandbox box;
    box.writeRandomFile("Pictures/big.raw", 300000);
    // Sizes grow by 37 bytes from an empty f0.txt to 1443 bytes for f39.txt, 28860 bytes together.
    for (int i = 0; i < 40; ++i)
        box.writeFile("Documents/many/f" + std::to_string(i) + ".txt", std::string(i * 37, 'x'));
    box.writeFile("Documents/empty.txt", "");
    box.writeFile("rust/Cargo.toml", "[package]\n");
    // Covered by the build preset because Cargo.toml lies beside target; its 50000 bytes must
    // appear under that preset and not in the total.
    box.writeRandomFile("rust/target/debug/app", 50000);
    box.writeFile("tagged/CACHEDIR.TAG", kCacheTag);
    // Left out by the caches preset, which is on without being set, so the estimate has to read
    // the tag beside it.
    box.writeRandomFile("tagged/blob", 20000);
    box.writeRandomFile("Left/out.bin", 40000);
    // Following this link would count the Documents files a second time.
    ASSERT_EQ(::symlink("Documents", (box.home + "/docs-link").c_str()), 0);
    // A second name for the 111 bytes of f3.txt. The estimate has to count it in the same way as
    // restic does.
    ASSERT_EQ(::link((box.home + "/Documents/many/f3.txt").c_str(),
                     (box.home + "/Documents/hard.txt").c_str()),
              0);
    ASSERT_EQ(box.tmutil({"addexclusion", box.home + "/Left"}).code, 0);
    ASSERT_EQ(box.tmutil({"setpreset", "build", "on"}).code, 0);
    box.setDestination(box.repo);

    Sandbox::Result e = box.tmutil({"estimate", "-X", "--sizes"});
    ASSERT_EQ(e.code, 0) << e.err;
    pl::Ptr est = pl::parse(e.out);
    ASSERT_TRUE(est) << e.out;
    // The fallback of -1 keeps a missing key from passing as a real count of zero.
    const int64_t files = pl::getInt(est.get(), "Files", -1);
    const int64_t bytes = pl::getInt(est.get(), "Bytes", -1);
    plist_t ex = plist_dict_get_item(est.get(), "Exclusions");
    ASSERT_TRUE(ex && plist_array_get_size(ex) == 1);
    EXPECT_EQ(pl::getInt(plist_array_get_item(ex, 0), "Bytes"), 40000);
    plist_t build = plist_dict_get_item(plist_dict_get_item(est.get(), "Presets"), "build");
    EXPECT_EQ(pl::getInt(build, "Bytes"), 50000);

    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0) << box.log();
    pl::Ptr info = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    ASSERT_TRUE(info);
    // This node belongs to `info`, as `ex` and `build` belong to `est`, so the parsed document
    // must outlive its use.
    plist_t d = plist_array_get_item(plist_dict_get_item(info.get(), "Destinations"), 0);
    const int64_t savedFiles = pl::getInt(d, "LastBackupFiles", -1);
    const int64_t savedBytes = pl::getInt(d, "LastBackupBytes", -1);
    // Makes sure that real figures were recorded before they serve as the measure; the fallback of
    // -1 fails here.
    ASSERT_GT(savedFiles, 40);
    // Below 100 saved files one per cent is less than one file, so the counts must then be equal.
    // For bytes, the roughly 329000 written here allow about 3300, far less than any of the
    // left-out files.
    EXPECT_NEAR(double(files), double(savedFiles), savedFiles * 0.01);
    EXPECT_NEAR(double(bytes), double(savedBytes), savedBytes * 0.01);

    // What the Info pane shows about the destination, measured by that backup.
    EXPECT_GT(pl::getInt(d, "FreeBytes", -1), 0);
    // Random data does not compress, so a repository that holds big.raw must take more than its
    // 300000 bytes.
    EXPECT_GT(pl::getInt(d, "UsedBytes", -1), 300000);
    EXPECT_TRUE(plist_dict_get_item(d, "OldestBackupDate"));
    EXPECT_TRUE(plist_dict_get_item(d, "LatestBackupDate"));
}
