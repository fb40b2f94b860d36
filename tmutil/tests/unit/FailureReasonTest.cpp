// The cause a failed backup records for the app, and ssh's own words for a server it could not
// reach.
#include "Plist.h"
#include "ResticErrors.h"
#include "StateFile.h"
#include "StatusDocument.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace tmutil;

namespace {

plist_t lastResult(const pl::Ptr &doc)
{
    return doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
}

// "-" for no Reason key.
std::string reasonIn(plist_t record)
{
    return record && plist_dict_get_item(record, "Reason") ? pl::getString(record, "Reason") : "-";
}

} // namespace

// What restic (and ssh, relayed after it) wrote on standard error, as the worker collects it.
TEST(FailureReason, FollowsResticsAndSshsWords)
{
    struct Case
    {
        const char *stderrText;
        const char *reason;
    };
    const Case cases[] = {
        {"Fatal: wrong password or no key found\n", "WrongPassword"},
        {"Save(<data/12>) returned error: write /r/data/12: no space left on device\n", "DiskFull"},
        {"Fatal: unable to save snapshot: write /r/x: disk quota exceeded\n", "DiskFull"},
        {"Fatal: unable to open config file: Stat: Head \"http://h/c\": dial tcp 127.0.0.1:9: "
         "connect: connection refused\nIs there a repository at the following location?\n",
         "Unreachable"},
        {"Fatal: unable to open repository at sftp:u@nosuchhost.invalid:/r: unable to start the "
         "sftp session, error: read |0: file already closed\nsubprocess ssh: ssh: Could not "
         "resolve hostname nosuchhost.invalid: Name or service not known\r\n",
         "Unreachable"},
        {"Fatal: unable to open repository at sftp:u@h:/r: unable to start the sftp session, "
         "error: EOF\nsubprocess ssh: u@h: Permission denied (publickey,password).\r\n",
         "AccessDenied"},
        {"Fatal: unable to open config file: stat /r/config: permission denied\n", "AccessDenied"},
        {"Fatal: unable to open config file: unexpected HTTP response (401): 401 Unauthorized\n",
         "AccessDenied"},
        {"subprocess ssh: @@@@@@@@@@@\nsubprocess ssh: @    WARNING: REMOTE HOST IDENTIFICATION "
         "HAS CHANGED!     @\nsubprocess ssh: Host key verification failed.\n",
         "HostKeyChanged"},
        {"subprocess ssh: No ED25519 host key is known for [127.0.0.1]:2222 and you have "
         "requested strict checking.\nsubprocess ssh: Host key verification failed.\n",
         "HostKeyUnknown"},
        // Retried for two minutes before it fails: nothing the user can mend from the app.
        {"unable to create lock in backend: repository is already locked by PID 1\n", "Other"},
        {"Fatal: unable to open config file: stat /x/config: no such file or directory\nIs "
         "there a repository at the following location?\n",
         "Other"},
        {"something else\n", "Other"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(reasonName(reasonFor(classifyResticError(c.stderrText))), c.reason)
            << c.stderrText;
}

TEST(FailureReason, NamesReadBackAndUnknownOnesAreNot)
{
    for (const char *name :
         {"Other", "NoDestination", "DestinationRefused", "DiskAway", "DiskFull", "WrongPassword",
          "Unreachable", "HostKeyChanged", "HostKeyUnknown", "AccessDenied", "UnreadableFiles"}) {
        ASSERT_TRUE(reasonNamed(name)) << name;
        EXPECT_STREQ(reasonName(*reasonNamed(name)), name);
    }
    EXPECT_FALSE(reasonNamed(""));
    EXPECT_FALSE(reasonNamed("wrongpassword"));
}

TEST(SshSaid, TakesSshsLastMeaningfulLineWithoutItsPrefixes)
{
    struct Case
    {
        const char *stderrText;
        const char *said;
    };
    const Case cases[] = {
        {"Fatal: unable to start the sftp session, error: EOF\nsubprocess ssh: ssh: Could not "
         "resolve hostname nosuchhost: Name or service not known \r\n",
         "Could not resolve hostname nosuchhost: Name or service not known"},
        {"subprocess ssh: ssh: connect to host 127.0.0.1 port 9: Connection refused\r\n"
         "subprocess ssh: Connection to 127.0.0.1 closed.\r\nsubprocess ssh: \r\n",
         "connect to host 127.0.0.1 port 9: Connection refused"},
        {"subprocess ssh: @@@@@@@@@@@@@@@@@@@@@@@\nsubprocess ssh: Host key verification "
         "failed.\nsubprocess ssh: @@@@@@@@@@@@@@@@@@@@@@@\n",
         "Host key verification failed."},
        // restic's own lines are not ssh's, whatever they mention.
        {"Fatal: ssh: connect to host h port 22: Connection refused\n", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sshSaid(c.stderrText), c.said) << c.stderrText;
}

// ssh's line replaces restic's only where ssh was the one that failed.
TEST(SshSaid, QuotedWhereSshFailed)
{
    const std::string ssh = "Could not resolve hostname nosuchhost: Name or service not known";
    const std::string restic = "Fatal: unable to start the sftp session, error: read |0: file "
                               "already closed";
    std::string m = explainResticError(ResticProblem::Unreachable, "repo", restic, ssh);
    EXPECT_NE(m.find("is not reachable. ssh said: " + ssh), std::string::npos) << m;
    EXPECT_EQ(m.find("file already closed"), std::string::npos) << m;
    m = explainResticError(ResticProblem::Unreachable, "repo", restic, "");
    EXPECT_NE(m.find("restic said: " + restic), std::string::npos) << m;
    m = explainResticError(ResticProblem::WrongPassword, "repo", "Fatal: wrong password", ssh);
    EXPECT_NE(m.find("restic said: Fatal: wrong password"), std::string::npos) << m;
    EXPECT_EQ(m.find("ssh said"), std::string::npos) << m;
}

// Reason is there exactly for ExitStatus 1 and 3: a good or a stopped backup has none.
TEST(StatusDocument, LastResultReason)
{
    struct Case
    {
        const char *result, *recorded, *shown;
    };
    const Case cases[] = {
        {"Completed", "", "-"},
        {"Stopped", "", "-"},
        {"Failed", "WrongPassword", "WrongPassword"},
        {"Failed", "DiskAway", "DiskAway"},
        {"Failed", "", "Other"},             // written by an earlier version
        {"Failed", "SomethingNew", "Other"}, // written by a later one
        {"Died", "Other", "Other"},
        {"Incomplete", "UnreadableFiles", "UnreadableFiles"},
        {"Incomplete", "", "UnreadableFiles"},
    };
    for (const Case &c : cases) {
        History h;
        h.lastResult = c.result;
        h.lastReason = c.recorded;
        h.lastEnd = 978307200;
        EXPECT_EQ(reasonIn(lastResult(pl::parse(statusXml(LiveState{}, h)))), c.shown)
            << c.result << " " << c.recorded;
    }
}

// A refused start stands for the last result while it is the newest news, and names no
// destination; the history keeps it across a write and a read.
TEST(StatusDocument, RefusedStartIsTheLastResultUntilABackupEnds)
{
    test::TempDir dir;
    History h;
    h.lastResult = "Completed";
    h.lastMessage = "snapshot saved";
    h.lastEnd = h.lastSuccess = 978307200;
    h.lastAttemptDestinationId = "D";
    h.refusedAt = h.lastEnd + 60;
    h.refusalMessage = "No backup destination is configured.";
    h.refusalReason = "NoDestination";
    h.write(dir.path + "/history.plist");
    const History read = History::read(dir.path + "/history.plist");
    EXPECT_EQ(read.refusedAt, h.refusedAt);

    pl::Ptr doc = pl::parse(statusXml(LiveState{}, read));
    plist_t r = lastResult(doc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(pl::getInt(r, "ExitStatus", -1), 1);
    EXPECT_EQ(reasonIn(r), "NoDestination");
    EXPECT_EQ(pl::getString(r, "Message"), h.refusalMessage);
    EXPECT_EQ(plist_dict_get_item(r, "DestinationID"), nullptr);
    EXPECT_NE(plist_dict_get_item(r, "LastSuccessDate"), nullptr);

    History later = read;
    later.lastEnd = h.refusedAt + 60; // a backup ended since
    doc = pl::parse(statusXml(LiveState{}, later));
    r = lastResult(doc);
    EXPECT_EQ(pl::getInt(r, "ExitStatus", -1), 0);
    EXPECT_EQ(reasonIn(r), "-");
    EXPECT_EQ(pl::getString(r, "DestinationID"), "D");
}
