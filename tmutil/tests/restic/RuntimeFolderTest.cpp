// Another local user must not steer `browse --stop` through a runtime folder it controls, and
// --stop signals nothing but this user's own browse server.
#include "Sandbox.h"

#include "Fs.h"
#include "Lock.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using tmutil::test::Sandbox;

namespace {

// A process of this user's that a forged browse.state names: it must survive --stop.
struct Bystander
{
    pid_t pid = ::fork();
    Bystander()
    {
        if (pid == 0) {
            ::execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~Bystander()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Still running (not ended, not a zombie waiting to be reaped).
    bool alive() const { return ::waitpid(pid, nullptr, WNOHANG) == 0; }
};

// Lays out what a squatter prepares in `runtime`: the stand-in's folder, a held lock and a
// state file that names `pid`, all owned by `owner`.
tmutil::UniqueFd forgeBrowseFolder(const std::string &runtime, pid_t pid, uid_t owner, gid_t group)
{
    const std::string base = runtime + "/brindlewick-tmutil";
    tmutil::fs::ensureDir(base, 0777);
    ::chmod(base.c_str(), 0777);
    tmutil::fs::writeAtomic(base + "/browse.state", std::to_string(pid) + "\nsome-id\n", 0644);
    tmutil::UniqueFd lock = tmutil::lock::tryAcquire(base + "/browse.lock");
    for (const char *name : {"", "/browse.state", "/browse.lock"})
        EXPECT_EQ(::chown((base + name).c_str(), owner, group), 0) << name;
    return lock;
}

} // namespace

TEST(RuntimeFolder, ASharedRuntimeFolderIsNotUsedAndNoForgedProcessIsSignalled)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to hand a folder to user nobody";
    Sandbox box;
    const std::string shared = box.root + "/shared-run";
    tmutil::fs::ensureDir(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ::setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);

    Bystander victim;
    tmutil::UniqueFd lock = forgeBrowseFolder(shared, victim.pid, nobody->pw_uid, nobody->pw_gid);
    ASSERT_TRUE(lock.valid());
    Sandbox::Result r = box.tmutil({"browse", "--stop"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("were not being shown"), std::string::npos) << r.out;
    EXPECT_TRUE(victim.alive()) << "browse --stop signalled another program";
}

// Even in this user's own runtime folder, a state file may name any process (left from a
// server that ended, its number since reused): only a verified browse server is signalled.
TEST(RuntimeFolder, StopSignalsOnlyThisUsersBrowseServer)
{
    Sandbox box;
    Bystander victim;
    tmutil::UniqueFd lock =
        forgeBrowseFolder(box.root + "/run", victim.pid, ::getuid(), ::getgid());
    ASSERT_TRUE(lock.valid());
    ::chmod((box.root + "/run/brindlewick-tmutil").c_str(), 0700);
    Sandbox::Result r = box.tmutil({"browse", "--stop"});
    EXPECT_TRUE(victim.alive()) << "browse --stop signalled another program: " << r.out << r.err;
}
