/*
 * Builds small repository folders in temporary directories and checks what the repofolder
 * functions remove, keep or recognise there. Names, places and modification times of the files
 * decide whether restic's leftovers may go. The same folder is then used to check that a
 * repository is known again by its config and that a half-made one is told from a real one.
 */
#include "RepositoryFolder.h"
#include "Fs.h"

#include "TempDir.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tmutil;
using test::TempDir;
namespace stdfs = std::filesystem;

namespace {

// 64 hex digits, the form of restic's own file names, so a file with this name passes as one that
// restic wrote.
const std::string kId = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Creates the parent folders first, so a test can name a nested path right away. The file gets the
// current time, which matters wherever a test compares it with since.
void put(const std::string &path)
{
    fs::ensureDir(fs::parent(path));
    fs::writeAtomic(path, "x", 0600, false);
}

// Adds at most one for each entry, as || is evaluated before +=. A link counts as one entry and is
// not followed into its folder. A missing folder gives 0, because the error code ends the loop
// instead of throwing.
int filesBelow(const std::string &folder)
{
    int n = 0;
    std::error_code ec;
    for (const auto &e : stdfs::recursive_directory_iterator(folder, ec))
        n += e.is_regular_file(ec) || e.is_symlink(ec);
    return n;
}

} // namespace

// What restic writes into a re-created folder beside a vanished disk goes; anything else
// there keeps everything in place.
TEST(RepositoryFolder, RemovesOnlyResticsWritingBesideAVanishedDisk)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> extra; // besides restic's files
        bool removed;
    };
    const std::vector<Case> cases = {
        {"restic's files only", {}, true},
        {"a file of the user's", {"notes.txt"}, false},
        {"a foreign name in the layout", {"data/zz/" + kId}, false},
        {"a short name", {"index/abc"}, false},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const std::string repo = dir.path + "/repo";
        // One second back, so that files written within the current second don't look older than
        // the backup.
        const int64_t since = std::time(nullptr) - 1;
        for (const std::string &f : {"data/01/" + kId, "data/ff/" + kId + "-tmp-123456",
                                     "index/" + kId, "snapshots/" + kId, "locks/" + kId})
            put(repo + "/" + f);
        for (const auto &f : c.extra)
            put(repo + "/" + f);
        repofolder::Leftovers l = repofolder::removeResticLeftovers(repo, since);
        EXPECT_EQ(l.foreignLeft, !c.removed) << c.what;
        if (c.removed) {
            // The five files put above, the one with a -tmp- name included.
            EXPECT_EQ(l.removedFiles, 5) << c.what;
            // Made during the backup, so the folder itself goes too (where birth times exist).
            EXPECT_TRUE(!fs::exists(repo) || fs::isEmptyDirectory(repo)) << c.what;
        } else {
            // One foreign name is enough to keep restic's own five files as well: with one extra
            // file, six must be left.
            EXPECT_EQ(filesBelow(repo), 5 + static_cast<int>(c.extra.size())) << c.what;
        }
    }
}

TEST(RepositoryFolder, KeepsAFolderThatExistedBeforeOlderFilesAndLinkedOnes)
{
    TempDir dir;
    const std::string repo = dir.path + "/mountpoint";
    fs::ensureDir(repo);
    // The folder is older than the backup that wrote into it: the backup began a minute from
    // now, and its file was written then.
    const int64_t since = std::time(nullptr) + 60;
    put(repo + "/snapshots/" + kId);
    // Sets both access and modification time to since. Left as put made it, the file would be a
    // minute older than the backup and would be kept.
    const timespec written[2] = {{since, 0}, {since, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (repo + "/snapshots/" + kId).c_str(), written, 0), 0);
    repofolder::Leftovers l = repofolder::removeResticLeftovers(repo, since);
    // The snapshots folder goes as well, as the next check shows, but the count is of files.
    EXPECT_EQ(l.removedFiles, 1);
    EXPECT_TRUE(fs::isEmptyDirectory(repo)); // the mount point stays

    // A file from before the backup is no writing of its own: everything stays.
    put(repo + "/index/" + kId);
    // This file is dated to the backup and could go by itself; the index file, dated an hour
    // before it, makes both stay.
    put(repo + "/data/00/" + kId);
    ASSERT_EQ(::utimensat(AT_FDCWD, (repo + "/data/00/" + kId).c_str(), written, 0), 0);
    const timespec old[2] = {{since - 3600, 0}, {since - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (repo + "/index/" + kId).c_str(), old, 0), 0);
    l = repofolder::removeResticLeftovers(repo, since);
    EXPECT_TRUE(l.foreignLeft);
    EXPECT_EQ(filesBelow(repo), 2);

    // With since at 0 no file is too old, so the link alone must stop the removal. Following
    // data/00 would delete a file outside the repository.
    TempDir other;
    put(other.path + "/elsewhere/" + kId);
    fs::ensureDir(other.path + "/repo/data");
    ASSERT_EQ(
        ::symlink((other.path + "/elsewhere").c_str(), (other.path + "/repo/data/00").c_str()), 0);
    l = repofolder::removeResticLeftovers(other.path + "/repo", 0);
    EXPECT_TRUE(l.foreignLeft);
    EXPECT_TRUE(fs::exists(other.path + "/elsewhere/" + kId));
}

TEST(RepositoryFolder, ConfigWitnessTellsTheSameRepositoryFromAnother)
{
    TempDir dir;
    const std::string repo = dir.path + "/repo";
    fs::ensureDir(repo);
    fs::writeAtomic(repo + "/config", "encrypted config A");
    auto w = repofolder::ConfigWitness::take(repo);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->stillThere());
    // Rewritten with the same content (another inode, as on FUSE): the same repository.
    fs::writeAtomic(repo + "/config", "encrypted config A");
    EXPECT_TRUE(w->stillThere());
    // Same length, other last letter: a comparison by size would miss it.
    fs::writeAtomic(repo + "/config", "encrypted config B");
    EXPECT_FALSE(w->stillThere());
    ::unlink((repo + "/config").c_str());
    EXPECT_FALSE(w->stillThere());
    // Without a config there is nothing to compare with later, so no witness is made.
    EXPECT_FALSE(repofolder::ConfigWitness::take(repo));
}

TEST(RepositoryFolder, RecognisesOnlyAnEmptyLayoutAsAnInterruptedCreation)
{
    TempDir dir;
    const std::string repo = dir.path + "/repo";
    fs::ensureDir(repo);
    EXPECT_FALSE(repofolder::isInterruptedInit(repo)); // empty: nothing to heal
    // Folders alone, and just two of the data folders: a partly made layout counts too.
    for (const char *d : {"data/00", "data/ff", "index", "keys", "locks", "snapshots"})
        fs::ensureDir(repo + "/" + d);
    EXPECT_TRUE(repofolder::isInterruptedInit(repo));
    // One key file is enough to make it more than an empty layout. The foreign folder further down
    // has the same effect, though it is empty.
    put(repo + "/keys/" + kId);
    EXPECT_FALSE(repofolder::isInterruptedInit(repo));
    ::unlink((repo + "/keys/" + kId).c_str());
    fs::ensureDir(repo + "/Photos");
    EXPECT_FALSE(repofolder::isInterruptedInit(repo));
    ::rmdir((repo + "/Photos").c_str());
    // Takes the layout away and leaves the repository folder itself.
    EXPECT_TRUE(repofolder::removeInterruptedInit(repo));
    EXPECT_TRUE(fs::isEmptyDirectory(repo));
}
