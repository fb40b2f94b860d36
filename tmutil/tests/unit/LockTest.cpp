/*
 * Takes a lock on one file in this process and then in a forked child, and checks with isHeld and
 * a second tryAcquire that it counts as taken until its descriptor is closed or its holder dies.
 */
#include "Lock.h"
#include "Fs.h"

#include "TempDir.h"
#include <csignal>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tmutil;

TEST(Lock, HeldOnlyWhileItsHolderLives)
{
    const test::TempDir dir;
    std::string file = dir.path + "/worker.lock";
    EXPECT_FALSE(lock::isHeld(file)); // no file yet

    {
        UniqueFd held = lock::tryAcquire(file);
        ASSERT_TRUE(held.valid());
        EXPECT_TRUE(lock::isHeld(file));
        // The second try fails even though this same process holds the lock.
        EXPECT_FALSE(lock::tryAcquire(file).valid());
    }
    EXPECT_FALSE(lock::isHeld(file));

    // A holder killed with SIGKILL leaves nothing behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        UniqueFd held = lock::tryAcquire(file);
        char c = held.valid() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried for the lock, so the checks below can't run too early.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_TRUE(lock::isHeld(file));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(lock::isHeld(file));
    EXPECT_TRUE(lock::tryAcquire(file).valid());
    ::close(ready[0]);
    ::close(ready[1]);
}
