/*
 * Feeds the same plist bytes to LiveState, History and Config and checks that they agree on which
 * of them are usable. The helpers wrap a body into a whole plist, so a damaged case differs from a
 * sound file by its damage. The last test puts a NUL before the general parser, pl::parse.
 */
#include "Config.h"
#include "Plist.h"
#include "StateFile.h"

#include <gtest/gtest.h>

using namespace tmutil;
using namespace std::string_literals;

namespace {

std::string plistOf(const std::string &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

const std::string kGood =
    plistOf("<key>Running</key><integer>1</integer><key>BackupPhase</key><string>Copying</string>"
            "<key>LastResult</key><string>Completed</string>"
            "<key>Destinations</key><array><dict><key>ID</key><string>A</string>"
            "<key>Address</key><string>/tmp/repo</string></dict></array>");

// The depth counts the arrays alone, not the plist and dict around them. The tests therefore stay
// two below kMaxOwnFileDepth for a file that must be read and go one above it for a file that must
// be refused.
std::string nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i)
        open += "<array>", close += "</array>";
    return plistOf("<key>Running</key><integer>1</integer><key>Deep</key>" + open + close);
}

} // namespace

TEST(OwnFiles, GoodFileReadsInEveryReader)
{
    ASSERT_TRUE(LiveState::fromBytes(kGood));
    EXPECT_EQ(LiveState::fromBytes(kGood)->phase, "Copying");
    EXPECT_EQ(History::fromBytes(kGood).lastResult, "Completed");
    ASSERT_TRUE(Config::fromBytes(kGood, "/home/u"));
    EXPECT_EQ(Config::fromBytes(kGood, "/home/u")->destinations.size(), 1u);
    EXPECT_TRUE(LiveState::fromBytes(nested(pl::kMaxOwnFileDepth - 2)));
}

// Each of these aborted inside libplist 2.2 or is not a file the stand-in wrote: every
// reader takes it as corrupt and carries on.
TEST(OwnFiles, DamagedFilesReadAsCorruptInEveryReader)
{
    // The s suffix keeps the bytes after a \0. Without it the string would end at the first NUL,
    // and the case would test a cut-off file instead. In the last case the body alone fills
    // kMaxOwnFileBytes, so the wrapping takes it over the limit.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"NUL in a string",
         plistOf("<key>Running</key><integer>1</integer><key>BackupPhase</key><string>Co\0py"
                 "</string><key>LastResult</key><string>F\0</string><key>Destinations</key>"
                 "<array><dict><key>ID</key><string>A\0</string></dict></array>"s)},
        {"NUL in a key", plistOf("<key>Run\0ning</key><integer>1</integer>"s)},
        {"NUL in CDATA", plistOf("<key>Running</key><integer>1</integer><key>LastResult</key>"
                                 "<string><![CDATA[a\0b]]></string>"s)},
        {"NUL after the end", kGood + "\0"s},
        {"zeroed block", std::string(4096, '\0')},
        {"binary form", "bplist00\0\0\x01\x02"s},
        {"not XML", "Running = 1;"},
        {"empty", ""},
        {"too deep", nested(pl::kMaxOwnFileDepth + 1)},
        {"too large", plistOf(std::string(pl::kMaxOwnFileBytes, ' '))},
    };
    for (const auto &[what, bytes] : cases) {
        EXPECT_FALSE(LiveState::fromBytes(bytes)) << what;
        // History comes back as a plain value, so corrupt input shows as empty fields.
        const History h = History::fromBytes(bytes);
        EXPECT_TRUE(h.lastResult.empty() && h.initializedIds.empty()) << what;
        EXPECT_FALSE(Config::fromBytes(bytes, "/home/u")) << what;
    }
}

TEST(OwnFiles, GeneralParserRefusesANulInXml)
{
    // Tool output read with the general parser: a NUL in XML is refused as a whole.
    EXPECT_FALSE(pl::parse(plistOf("<key>A</key><string>x\0y</string>"s)));
    // The same plist without the NUL is read, so the NUL alone caused the refusal.
    pl::Ptr ok = pl::parse(plistOf("<key>A</key><string>xy</string>"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(pl::getString(ok.get(), "A"), "xy");
}
