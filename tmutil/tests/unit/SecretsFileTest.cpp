/*
 * Tests how a repository password is checked, stored, loaded and removed when it has to live in a
 * private file. Which store gets used depends on the process environment, so the tests that call
 * secrets::store first point the session bus and runtime folder variables at a temporary folder
 * and put the old values back at the end. The file has to be closed to group and others, both when
 * it is written and when it is read.
 */
#include "Failure.h"
#include "Fs.h"
#include "Secrets.h"

#include "TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tmutil;

using test::TempDir;

TEST(Secrets, PasswordsResticCannotTakeAreRefused)
{
    // Spaces inside a password are fine; at either end they are refused, as are an empty password,
    // a line break and excessive length.
    EXPECT_NO_THROW(secrets::check("correct horse battery staple"));
    for (std::string bad :
         std::vector<std::string>{"", " leading", "trailing ", "new\nline", std::string(2000, 'x')})
        EXPECT_THROW(secrets::check(bad), Failure) << bad;
}

TEST(Secrets, WithoutASessionBusThePasswordGoesToAPrivateFile)
{
    TempDir dir;
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string, because the pointer from getenv may not outlive the calls to setenv
    // and unsetenv below.
    std::string savedBus = bus ? bus : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const char *rt = std::getenv("XDG_RUNTIME_DIR");
    std::string savedRt = rt ? rt : "";
    ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);

    Paths p;
    p.home = dir.path;
    p.configHome = dir.path + "/config";
    secrets::Stored s = secrets::store(p, "ID1", "label", "s3cret pw");
    EXPECT_EQ(s.store, "file");
    std::string file = secrets::passwordFile(p, "ID1");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask strips the file type bits from st_mode and leaves only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(p.passwordsDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The ID and the kind of store are all that load, has and remove are given to find the
    // password again.
    Destination d;
    d.id = "ID1";
    d.passwordStore = "file";
    EXPECT_EQ(secrets::load(p, d), "s3cret pw");
    EXPECT_TRUE(secrets::has(p, d));
    secrets::remove(p, d);
    EXPECT_FALSE(secrets::has(p, d));
    // Once the password is gone, has answers false but load throws, so a caller cannot go on with
    // an empty password.
    EXPECT_THROW(secrets::load(p, d), Failure);

    if (!savedBus.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    if (savedRt.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", savedRt.c_str(), 1);
}

TEST(Secrets, APasswordFileOthersCanReadIsRefused)
{
    TempDir dir;
    std::string f = dir.path + "/pw";
    fs::writeAtomic(f, "pw\n", 0600);
    // The line break that ends the file is not part of the password.
    EXPECT_EQ(secrets::readPasswordFile(f), "pw");
    // Read access for the group, for others or for both, and group read and write: one such bit is
    // enough for a refusal. The catch, unlike EXPECT_THROW, can also check that the message names
    // the remedy.
    for (mode_t m : {0640, 0604, 0644, 0660}) {
        ::chmod(f.c_str(), m);
        try {
            secrets::readPasswordFile(f);
            ADD_FAILURE() << "accepted mode " << m;
        } catch (const Failure &e) {
            EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
        }
    }
    ::chmod(f.c_str(), 0400);
    // Owner read alone will do; the file need not be writable.
    EXPECT_EQ(secrets::readPasswordFile(f), "pw");
}

// In a shared runtime folder (a sticky 1777 one, as some su and container set-ups leave)
// another user could listen as "bus" and pose as the Secret Service: without a bus address of
// its own the password then goes to the private file, and no Secret Service client is started.
TEST(Secrets, ABusInASharedRuntimeFolderIsNotTrusted)
{
    TempDir dir;
    const std::string runtime = dir.path + "/run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    // mkdir's mode is reduced by the umask, so chmod sets the exact bits.
    ASSERT_EQ(::chmod(runtime.c_str(), 01777), 0);
    const std::string bus = runtime + "/bus";
    // A real listening socket, so that the bus is passed over because of the folder's mode and not
    // because nothing answers.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", bus.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // A Secret Service client that only tells it was started.
    const std::string tools = dir.path + "/bin", marker = dir.path + "/client-started";
    fs::ensureDir(tools);
    // The script creates the marker file and then exits with 1, reporting failure. Its folder
    // comes first in PATH below, so it is found ahead of an installed secret-tool.
    fs::writeAtomic(tools + "/secret-tool", "#!/bin/sh\n: > '" + marker + "'\nexit 1\n", 0700,
                    false);

    std::vector<std::pair<const char *, std::string>> saved;
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"}) {
        const char *v = std::getenv(name);
        // Unset and empty are both kept as "", and the loop at the end unsets such a variable.
        saved.emplace_back(name, v ? v : "");
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("PATH", (tools + ":/usr/bin:/bin").c_str(), 1);

    Paths p;
    p.home = dir.path;
    p.configHome = dir.path + "/config";
    const secrets::Stored s = secrets::store(p, "ID1", "label", "s3cret pw");
    EXPECT_EQ(s.store, "file");
    EXPECT_FALSE(fs::exists(marker));

    // The same folder made private: its bus is the session's, and the client is asked.
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    // The marker did not exist until here, so finding it now shows that this call started the
    // client.
    secrets::store(p, "ID2", "label", "s3cret pw");
    EXPECT_TRUE(fs::exists(marker));

    ::close(listener);
    for (const auto &[name, value] : saved)
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
}
