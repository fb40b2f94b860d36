#include "Json.h"
#include "ResticProgress.h"

#include <gtest/gtest.h>

using namespace tmutil;
using tmutil::json::parse;

TEST(Json, ReadsResticStatusLines)
{
    auto v = parse(R"({"message_type":"status","percent_done":0.4150224315573153,)"
                   R"("total_files":51,"files_done":11,"total_bytes":4000391,)"
                   R"("bytes_done":1660252,"current_files":["/src/a.bin","/src/f19.txt"]})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::string(*v, "message_type"), "status");
    EXPECT_DOUBLE_EQ(json::number(*v, "percent_done"), 0.4150224315573153);
    EXPECT_EQ(json::integer(*v, "total_bytes"), 4000391);
    EXPECT_EQ(json::integer(*v, "seconds_remaining"), 0); // omitted by restic: 0
    EXPECT_FALSE(json::member(*v, "seconds_remaining"));
    EXPECT_EQ(json::member(*v, "current_files")->size(), 2u);
}

TEST(Json, ReadsNestedErrorsAndEscapes)
{
    ResticMessage m = readResticLine(
        R"({"message_type":"error","error":{"message":"open \"x\\y\": denied \u00e9"},)"
        R"("during":"archival","item":"/home/u/\ud83d\ude00"})");
    EXPECT_EQ(m.kind, ResticMessage::Kind::Error);
    EXPECT_EQ(m.error, "open \"x\\y\": denied \xc3\xa9");
    EXPECT_EQ(m.item, "/home/u/\xf0\x9f\x98\x80");
    EXPECT_EQ(m.during, "archival");
}

// restic 0.14 writes a file it cannot read as Go's PathError, with the errno as a number.
TEST(Json, ReadsAFilesErrorAsResticWritesIt)
{
    ResticMessage m =
        readResticLine(R"({"message_type":"error","error":{"Op":"open","Path":"/h/b","Err":13},)"
                       R"("during":"archival","item":"/h/b"})");
    EXPECT_EQ(m.kind, ResticMessage::Kind::Error);
    EXPECT_EQ(m.item, "/h/b");
    EXPECT_EQ(m.error, "open: Permission denied");
}

// Members of an unexpected type or size read as the fallback, never as an exception.
TEST(Json, MembersOfAnotherTypeGiveTheFallback)
{
    auto v = parse(R"({"s":5,"n":"7","i":1e300,"neg":-1e300,"u":18446744073709551615,)"
                   R"("f":-2.9,"o":{"message":3}})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::string(*v, "s"), "");
    EXPECT_EQ(json::integer(*v, "n", -7), -7);
    EXPECT_DOUBLE_EQ(json::number(*v, "n", 0.5), 0.5);
    EXPECT_EQ(json::integer(*v, "i"), std::numeric_limits<long long>::max());
    EXPECT_EQ(json::integer(*v, "neg"), std::numeric_limits<long long>::min());
    EXPECT_EQ(json::integer(*v, "u"), std::numeric_limits<long long>::max());
    EXPECT_EQ(json::integer(*v, "f"), -2);
    EXPECT_EQ(json::string(*json::member(*v, "o"), "message"), "");
    EXPECT_EQ(json::integer(*parse("[1]"), "x", 9), 9); // not an object
    EXPECT_EQ(readResticLine(R"({"message_type":7})").kind, ResticMessage::Kind::Other);
    EXPECT_EQ(readResticLine("[]").kind, ResticMessage::Kind::NotJson);
}

TEST(Json, RejectsWhatIsNotJson)
{
    // The last five were accepted by the reader this one replaced.
    for (const char *bad :
         {"", "{", "{\"a\":}", "[1,]", "{\"a\":1}x", "nul", "\"open", "{\"a\" 1}", "[\"\\q\"]",
          "[01]", "[.5]", "[+1]", "[\"a\tb\"]", "[\"\\ud800\\u0041\"]"})
        EXPECT_FALSE(parse(bad)) << bad;
    // Deep nesting is read without recursion, so it is no danger to the stack.
    EXPECT_TRUE(parse(std::string(100000, '[') + std::string(100000, ']')));
}
