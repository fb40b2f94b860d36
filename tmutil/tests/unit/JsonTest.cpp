#include "Json.h"

#include <gtest/gtest.h>

using tmutil::json::parse;

TEST(Json, ReadsResticStatusLines)
{
    auto v = parse(R"({"message_type":"status","percent_done":0.4150224315573153,)"
                   R"("total_files":51,"files_done":11,"total_bytes":4000391,)"
                   R"("bytes_done":1660252,"current_files":["/src/a.bin","/src/f19.txt"]})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->string("message_type"), "status");
    EXPECT_DOUBLE_EQ(v->number("percent_done"), 0.4150224315573153);
    EXPECT_EQ(v->integer("total_bytes"), 4000391);
    EXPECT_EQ(v->integer("seconds_remaining"), 0); // omitted by restic: 0
    EXPECT_FALSE(v->has("seconds_remaining"));
    ASSERT_TRUE(v->get("current_files")->array());
    EXPECT_EQ(v->get("current_files")->array()->size(), 2u);
}

TEST(Json, ReadsNestedErrorsAndEscapes)
{
    auto v = parse(R"({"message_type":"error","error":{"message":"open \"x\\y\": denied \u00e9"},)"
                   R"("during":"archival","item":"/home/u/\ud83d\ude00"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->get("error")->string("message"), "open \"x\\y\": denied \xc3\xa9");
    EXPECT_EQ(v->string("item"), "/home/u/\xf0\x9f\x98\x80");
}

TEST(Json, ReadsArraysOfSnapshots)
{
    auto v = parse(R"([{"time":"2024-05-01T14:03:07.1+02:00","short_id":"ab12cd34"},)"
                   R"({"time":"2024-05-02T00:00:00Z","short_id":"ef56","tags":null,"x":true}])");
    ASSERT_TRUE(v && v->array());
    EXPECT_EQ((*v->array())[1].string("short_id"), "ef56");
    EXPECT_TRUE(parse("[]")->array()->empty());
}

TEST(Json, RejectsWhatIsNotJson)
{
    for (const char *bad :
         {"", "{", "{\"a\":}", "[1,]", "{\"a\":1}x", "nul", "\"open", "{\"a\" 1}", "[\"\\q\"]"})
        EXPECT_FALSE(parse(bad)) << bad;
    EXPECT_FALSE(parse(std::string(100, '[') + std::string(100, ']')));
}
