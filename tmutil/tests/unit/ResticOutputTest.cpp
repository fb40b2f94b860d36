/*
 * Checks how restic's output is turned into something the program can show. JSON lines go through
 * readResticLine and come back as progress, a summary or an error with its file. Plain error text
 * goes through classifyResticError, whose result explainResticError then turns into a message for
 * the user.
 */
#include "ResticErrors.h"
#include "ResticProgress.h"

#include <gtest/gtest.h>

using namespace tmutil;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failure the
// progress is still returned and the test goes on.
ResticProgress status(const char *line)
{
    ResticMessage m = readResticLine(line);
    EXPECT_EQ(m.kind, ResticMessage::Kind::Status) << line;
    return m.progress;
}

} // namespace

// Bytes and files both stand at a quarter here (1000 of 4000, 2 of 8), so this case doesn't show
// which of them the percentage follows.
TEST(ResticProgress, MapsResticsCountsOntoTheStatusKeys)
{
    ResticProgress r = status(R"({"message_type":"status","seconds_remaining":12,)"
                              R"("percent_done":0.25,"total_files":8,"files_done":2,)"
                              R"("total_bytes":4000,"bytes_done":1000})");
    EXPECT_EQ(r.progress.files, 2);
    EXPECT_EQ(r.progress.totalFiles, 8);
    EXPECT_EQ(r.progress.bytes, 1000);
    EXPECT_EQ(r.progress.totalBytes, 4000);
    EXPECT_EQ(r.progress.timeRemaining, 12);
    EXPECT_DOUBLE_EQ(r.percent, 0.25);
}

TEST(ResticProgress, OmittedFieldsReadAsZeroAndAnUnknownTotalOrTimeAsMinusOne)
{
    ResticProgress r = status(R"({"message_type":"status"})");
    EXPECT_EQ(r.progress.files, 0);
    EXPECT_EQ(r.progress.totalBytes, 0);
    // A missing time must differ from a written 0, which the next check reads as 0 seconds left.
    EXPECT_EQ(r.progress.timeRemaining, -1); // the menu keeps its last estimate
    EXPECT_EQ(status(R"({"message_type":"status","seconds_remaining":0})").progress.timeRemaining,
              0);
    // No totals at all, so there is nothing to take a share of.
    EXPECT_DOUBLE_EQ(r.percent, -1);

    // With a total known, 0 is a real share and must not turn into the -1 for unknown.
    r = status(R"({"message_type":"status","percent_done":0,"total_files":1,)"
               R"("total_bytes":4000000})");
    EXPECT_DOUBLE_EQ(r.percent, 0);
    r = status(R"({"message_type":"status","total_files":4,"files_done":1})");
    EXPECT_DOUBLE_EQ(r.percent, 0.25); // empty files only: counted by files
    // A share above 1 is cut to 1.
    r = status(R"({"message_type":"status","percent_done":1.5,"total_bytes":1})");
    EXPECT_DOUBLE_EQ(r.percent, 1);
}

TEST(ResticProgress, SummaryGivesTheTotals)
{
    ResticMessage m =
        readResticLine(R"({"message_type":"summary","files_new":51,"total_files_processed":51,)"
                       R"("total_bytes_processed":4000391,"snapshot_id":"23a01432"})");
    EXPECT_EQ(m.kind, ResticMessage::Kind::Summary);
    EXPECT_EQ(m.snapshotId, "23a01432");
    EXPECT_EQ(m.filesNew, 51);
    // The summary has one count of files, which fills both files and totalFiles. It carries no
    // percent_done either, yet the share reads as 1 because the backup is finished.
    const ResticProgress &r = m.progress;
    EXPECT_EQ(r.progress.totalFiles, 51);
    EXPECT_EQ(r.progress.files, 51);
    EXPECT_EQ(r.progress.totalBytes, 4000391);
    EXPECT_DOUBLE_EQ(r.percent, 1);
}

TEST(ResticProgress, ReadsBothFormsOfAnUnreadableFile)
{
    // The first form gives an errno, which is turned into the system's text: 13 becomes
    // "Permission denied" and is put after the operation. The second case has no item, so the
    // file's name comes from Path; where both are there, as in the first case, item wins. A ready
    // message, as in the last case, is taken unchanged.
    struct Case
    {
        const char *line, *item, *error;
    } cases[] = {
        // restic 0.14's form for a file it cannot open: Go's path error as it is.
        {R"({"message_type":"error","error":{"Op":"open","Path":"h/secret","Err":13},)"
         R"("during":"archival","item":"/tmp/h/secret"})",
         "/tmp/h/secret", "open: Permission denied"},
        {R"({"message_type":"error","error":{"Op":"lstat","Path":"h/gone","Err":2}})", "h/gone",
         "lstat: No such file or directory"},
        {R"({"message_type":"error","error":{"message":"read: input/output error"},)"
         R"("during":"archival","item":"/h/bad"})",
         "/h/bad", "read: input/output error"},
    };
    for (const Case &c : cases) {
        ResticMessage m = readResticLine(c.line);
        EXPECT_EQ(m.kind, ResticMessage::Kind::Error) << c.line;
        EXPECT_EQ(m.item, c.item) << c.line;
        EXPECT_EQ(m.error, c.error) << c.line;
    }
}

TEST(ResticErrors, TellsWhatWentWrong)
{
    EXPECT_EQ(classifyResticError("Fatal: wrong password or no key found\n"),
              ResticProblem::WrongPassword);
    // restic adds its question about a repository at the location to several failures, so that
    // sentence can't decide. The refused connection has to win here, or an offline server would be
    // reported as a missing repository.
    EXPECT_EQ(classifyResticError("Fatal: unable to open config file: Stat: Head \"http://h/c\": "
                                  "dial tcp 127.0.0.1:9: connect: connection refused\nIs there a "
                                  "repository at the following location?\n"),
              ResticProblem::Unreachable);
    // The same question again, but the missing config file makes this one NoRepository.
    EXPECT_EQ(classifyResticError("Fatal: unable to open config file: stat /x/config: no such "
                                  "file or directory\nIs there a repository at the following "
                                  "location?\n/x\n"),
              ResticProblem::NoRepository);
    EXPECT_EQ(classifyResticError("Save(<data/1234>) returned error: write /r/data/12/1234: no "
                                  "space left on device"),
              ResticProblem::DiskFull);
    EXPECT_EQ(classifyResticError("unable to create lock in backend: repository is already "
                                  "locked exclusively by PID 1"),
              ResticProblem::Locked);
    // Here too the 401 must outweigh the question about the repository.
    EXPECT_EQ(classifyResticError("Fatal: unable to open config file: unexpected HTTP response "
                                  "(401): 401 Unauthorized\nIs there a repository at the "
                                  "following location?\nrest:http://u:***@h/r/\n"),
              ResticProblem::Unauthorized);
    EXPECT_EQ(classifyResticError("@@@@@@@@@@@\n@    WARNING: REMOTE HOST IDENTIFICATION HAS "
                                  "CHANGED!     @\nHost key verification failed.\n"),
              ResticProblem::HostKeyChanged);
    // Ends with the same "Host key verification failed." as the case above, so the text before it
    // has to tell a changed key from an unknown one.
    EXPECT_EQ(classifyResticError("No ED25519 host key is known for [127.0.0.1]:2222 and you "
                                  "have requested strict checking.\nHost key verification "
                                  "failed.\n"),
              ResticProblem::HostKeyUnknown);
    EXPECT_EQ(classifyResticError("something else"), ResticProblem::Other);
    // Takes both a Remove and a 403. The next two checks each have one of them: a refused Save,
    // and a Remove that failed for want of a connection.
    EXPECT_TRUE(isDeletionRefused("Remove(<snapshot/4011b02952>) returned error, retrying after "
                                  "552ms: blob not removed, server response: 403 Forbidden (403)"));
    EXPECT_FALSE(isDeletionRefused("Save(<data/12>) returned error: 403 Forbidden (403)"));
    EXPECT_FALSE(isDeletionRefused("Remove(<lock/12>) returned error: connection refused"));
    // Looks just for the quoted destination name and the command that helps, so the rest of the
    // wording may change freely.
    std::string m = explainResticError(ResticProblem::WrongPassword, "Disk", "Fatal: wrong");
    EXPECT_NE(m.find("\"Disk\""), std::string::npos);
    EXPECT_NE(m.find("setpassword"), std::string::npos);
}
