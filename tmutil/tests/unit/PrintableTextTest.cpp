#include "PrintableText.h"
#include "Fs.h"
#include "Log.h"

#include "TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tmutil;

TEST(PrintableText, DropsTerminalControlAndKeepsTheWords)
{
    struct Case
    {
        std::string in, joined, kept;
    };
    const Case cases[] = {
        // restic clears its progress line before a message.
        {"\x1b[2Kscan finished", "scan finished", "scan finished"},
        {"red \x1b[1;31mword\x1b[0m", "red word", "red word"},
        // A window title (OSC) ended by BEL, and one ended by ESC backslash.
        {"a\x1b]0;owned\x07z", "az", "az"},
        {"a\x1b]2;owned\x1b\\z", "az", "az"},
        {"two\x1b"
         "cbytes",
         "twobytes", "twobytes"},
        // Cut short at the end of the text: nothing is read past it.
        {"cut\x1b", "cut", "cut"},
        {"cut\x1b[12", "cut", "cut"},
        {"cut\x1b]0;title", "cut", "cut"},
        {"line one\nline two\r", "line one line two ", "line one\nline two "},
        {"tab\tstays, bell\x07 and delete\x7f go", "tab\tstays, bell  and delete  go",
         "tab\tstays, bell  and delete  go"},
        {"Grüße, 日本語", "Grüße, 日本語", "Grüße, 日本語"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(printableText(c.in, LineBreaks::Join), c.joined) << c.in;
        EXPECT_EQ(printableText(c.in, LineBreaks::Keep), c.kept) << c.in;
    }
}

TEST(PrintableText, LogLinesAreOneLineWithoutControlAndStillMasked)
{
    const test::TempDir dir;
    Log log(dir.path + "/backup.log");
    // A secret holding a control character is found whole before the controls go.
    log.mask("zq\x1bvx", "***");
    log.line("\x1b[2Krestic: Fatal: wrong password zq\x1bvx\nsecond line");
    const std::string text = fs::readFile(log.path()).value_or("");
    EXPECT_NE(text.find("restic: Fatal: wrong password *** second line\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find("zq"), std::string::npos);
    EXPECT_EQ(text.find("vx"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}
