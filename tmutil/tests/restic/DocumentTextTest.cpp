// Whatever the stand-in's files and restic's messages hold, every document it prints is valid
// XML that a strict reader accepts; a destination path that is not UTF-8 is refused at once.
#include "Sandbox.h"

#include "Config.h"
#include "Failure.h"
#include "Fs.h"
#include "Paths.h"
#include "Process.h"
#include "StateFile.h"

#include <gtest/gtest.h>

using tmutil::test::Sandbox;

namespace {

// Empty when python3's plistlib (expat: strict about encoding and characters) and xmllint,
// when installed, read `xml`; else what they said.
std::string strictReaderComplaint(const Sandbox &box, const std::string &xml)
{
    const std::string file = box.root + "/document.plist";
    tmutil::fs::writeAtomic(file, xml, 0600, false);
    std::string said;
    auto r =
        tmutil::proc::run({tmutil::proc::findInPath("python3"), "-c",
                           "import plistlib, sys; plistlib.load(open(sys.argv[1], 'rb'))", file},
                          "", 30000);
    if (r.exitCode != 0)
        said += "plistlib: " + r.err;
    if (const std::string xmllint = tmutil::proc::findInPath("xmllint"); !xmllint.empty()) {
        auto x = tmutil::proc::run({xmllint, "--noout", file}, "", 30000);
        if (x.exitCode != 0)
            said += "xmllint: " + x.err;
    }
    return said;
}

} // namespace

TEST(DocumentText, ANonUtf8DestinationPathIsRefusedInOneLine)
{
    Sandbox box;
    const std::string bad = box.root + "/repos/bad\xff\xfe";
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"setdestination", "-p", bad},
          std::vector<std::string>{"setdestination", bad}}) {
        Sandbox::Result r = box.tmutil(args, std::string(Sandbox::kPassword) + "\n");
        EXPECT_EQ(r.code, tmutil::ExitUsage) << r.err;
        EXPECT_NE(r.err.find("UTF-8"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(tmutil::fs::exists(bad));
    EXPECT_EQ(box.tmutil({"destinationinfo"}).out.find("bad"), std::string::npos);
}

// Folders to leave out or add are shown in documents too; one that is not UTF-8 could not be
// shown as it is, nor then removed by the name shown.
TEST(DocumentText, ANonUtf8FolderToLeaveOutOrAddIsRefusedInOneLine)
{
    Sandbox box;
    box.writeFile("left\xff/f", "a");
    const std::string outside = box.root + "/more\xfe";
    tmutil::fs::ensureDir(outside);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"addexclusion", box.home + "/left\xff"},
          std::vector<std::string>{"addexclusion", "-p", box.home + "/left\xff"},
          std::vector<std::string>{"addinclusion", outside}}) {
        SCOPED_TRACE(args[0]);
        Sandbox::Result r = box.tmutil(args);
        EXPECT_EQ(r.code, tmutil::ExitUsage) << r.err;
        EXPECT_NE(r.err.find("UTF-8"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const std::string set = box.tmutil({"backupset"}).out;
    EXPECT_EQ(set.find("left"), std::string::npos) << set;
    EXPECT_EQ(set.find("more"), std::string::npos) << set;
}

// A configuration written before the check, and a last message with every kind of text XML
// cannot carry: control characters, invalid and overlong UTF-8, a surrogate, U+FFFE, markup.
TEST(DocumentText, EveryDocumentIsValidXmlWhateverItsFilesHold)
{
    Sandbox box;
    box.storeDestination(box.root + "/repos/bad\xff\xfe <&> \xc3\x28");
    tmutil::Paths paths = tmutil::Paths::fromEnvironment();
    tmutil::History h;
    h.lastResult = "Failed";
    h.lastEnd = 1700000000;
    h.lastMessage = "restic: \x01\x1b[31mred\x7f \xff\xc0\x80 \xed\xa0\x80 \xef\xbf\xbe <b>&amp; "
                    "\xf4\x90\x80\x80 tab\there";
    h.lastAttemptDestinationId = "id\x02<&";
    tmutil::fs::ensureDir(paths.stateDir());
    h.write(paths.historyFile());

    for (const std::vector<std::string> &args : {std::vector<std::string>{"destinationinfo", "-X"},
                                                 std::vector<std::string>{"status", "-X"}}) {
        SCOPED_TRACE(args[0]);
        Sandbox::Result r = box.tmutil(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(strictReaderComplaint(box, r.out), "") << r.out;
    }
    // Text that is valid stays as it was.
    EXPECT_NE(box.tmutil({"status", "-X"}).out.find("&lt;b&gt;&amp;amp;"), std::string::npos);
}

// The documents about what is backed up and what the backups hold carry names from the disk,
// the configuration and restic's listings: a name that is not UTF-8 or holds a control
// character still gives a document a strict reader accepts.
TEST(DocumentText, BackupSetEstimateAndCatalogDocumentsAreValidXmlWhateverTheNames)
{
    Sandbox box;
    const std::string odd = box.home + "/odd";
    box.writeFile("odd/bad\xfe", "b");
    box.writeFile("odd/ctl\x01name", "c");
    box.writeFile("left\xff/f", "a");
    box.setDestination(box.repo);
    {
        // Written by hand or before adding refused such paths.
        tmutil::Paths paths = tmutil::Paths::fromEnvironment();
        tmutil::ConfigEdit edit(paths);
        edit.config().exclusions.push_back(box.home + "/left\xff");
        edit.config().exclusions.push_back(box.home + "/gone\x02<&>");
        edit.commit();
    }
    ASSERT_EQ(box.tmutil({"startbackup", "--block"}).code, 0);
    const std::string latest = box.tmutil({"latestbackup"}).out; // "NAME  SHORTID"
    const std::string id = latest.substr(latest.find_last_of(' ') + 1, 8);

    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"backupset", "-X"},
          std::vector<std::string>{"estimate", "-X", "--sizes"},
          std::vector<std::string>{"backupinfo", "-X"},
          std::vector<std::string>{"listfolder", "-X", id, odd},
          std::vector<std::string>{"versions", "-X", odd + "/bad\xfe"}}) {
        SCOPED_TRACE(args[0]);
        Sandbox::Result r = box.tmutil(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(strictReaderComplaint(box, r.out), "") << r.out;
    }
}
