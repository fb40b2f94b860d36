/*
 * Checks how resticEnvironment filters a list of NAME=value entries and then applies the caller's
 * additions, so that restic sees no setting left over from the user's shell.
 */
#include "ResticEnvironment.h"

#include <gtest/gtest.h>

using namespace tmutil;

TEST(ResticEnvironment, ClearsEveryResticVariableAndKeepsTheRest)
{
    const std::vector<std::string> inherited = {
        "PATH=/usr/bin",
        "HOME=/home/u",
        "RESTIC_REPOSITORY_FILE=/elsewhere/repo",
        "RESTIC_PASSWORD_COMMAND=cat /tmp/pw",
        "RESTIC_PASSWORD=x",
        "RESTIC_PACK_SIZE=128",
        "RESTIC_PROGRESS_FPS=60",
        "AWS_ACCESS_KEY_ID=kept", // back-end credentials stay the user's
        "NOEQUALS",
        "=empty-name",
        "XRESTIC_NOT_PREFIX=kept",
    };
    // Entries without a name or without an equals sign go too. The prefix counts at the start of a
    // name, so XRESTIC_NOT_PREFIX stays.
    const std::vector<std::string> expected = {"PATH=/usr/bin", "HOME=/home/u",
                                               "AWS_ACCESS_KEY_ID=kept", "XRESTIC_NOT_PREFIX=kept"};
    EXPECT_EQ(resticEnvironment(inherited), expected);
}

TEST(ResticEnvironment, AdditionsReplaceInheritedEntriesOnce)
{
    const std::vector<std::string> inherited = {"PATH=/usr/bin", "LANG=de_DE.UTF-8",
                                                "RESTIC_REPOSITORY_FILE=/theirs"};
    const EnvironmentAdditions add = {{"LANG", "C"},
                                      {"RESTIC_REPOSITORY_FILE", "/dev/fd/4"},
                                      {"LANG", "second"},
                                      {"BAD=NAME", "x"}};
    // The first LANG addition wins over the inherited one and over the second. An added RESTIC_
    // variable passes, while a name holding an equals sign is dropped.
    const std::vector<std::string> expected = {"PATH=/usr/bin", "LANG=C",
                                               "RESTIC_REPOSITORY_FILE=/dev/fd/4"};
    EXPECT_EQ(resticEnvironment(inherited, add), expected);
}
