// setpassword: a repository password changed behind the stand-in's back is taken anew for the
// destination as it is, checked against the repository first.
#include "Sandbox.h"

#include "Failure.h"
#include "Fs.h"

#include <filesystem>
#include <gtest/gtest.h>

using tmutil::test::Sandbox;
namespace pl = tmutil::pl;
namespace fs = tmutil::fs;

namespace {

const std::string kNewPassword = "a password changed elsewhere";

std::vector<std::string> destinationIds(const Sandbox &box)
{
    std::vector<std::string> ids;
    pl::Ptr doc = pl::parse(box.tmutil({"destinationinfo", "-X"}).out);
    plist_t list = doc ? plist_dict_get_item(doc.get(), "Destinations") : nullptr;
    for (uint32_t i = 0; list && i < plist_array_get_size(list); ++i)
        ids.push_back(pl::getString(plist_array_get_item(list, i), "ID"));
    return ids;
}

std::string passwordOf(const Sandbox &box, const std::string &id)
{
    return box.readFile(box.configDir + "/brindlewick-tmutil/passwords/" + id);
}

std::string reasonOf(const Sandbox &box)
{
    pl::Ptr doc = box.status();
    plist_t r = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
    return r && plist_dict_get_item(r, "Reason") ? pl::getString(r, "Reason") : "-";
}

void changeRepositoryPassword(const Sandbox &box, const std::string &repo)
{
    fs::writeAtomic(box.root + "/new-password", kNewPassword + "\n", 0600);
    ASSERT_EQ(
        box.restic(repo, {"key", "passwd", "--new-password-file", box.root + "/new-password"}).code,
        0);
}

} // namespace

// Of two destinations, the one whose backup failed is the one set without naming it; a wrong
// password is refused with its own code and stores nothing.
TEST(SetPassword, TakesTheChangedPasswordForTheDestinationThatFailed)
{
    Sandbox box;
    box.writeFile("Documents/a.txt", "a");
    const std::string other = box.root + "/repos/other";
    box.setDestination(other);
    ASSERT_EQ(
        box.tmutil({"setdestination", "-a", "-p", box.repo}, std::string(Sandbox::kPassword) + "\n")
            .code,
        0);
    const std::vector<std::string> ids = destinationIds(box);
    ASSERT_EQ(ids.size(), 2u);
    const std::string &failing = ids[1];
    ASSERT_EQ(box.tmutil({"startbackup", "--block", "--destination", failing}).code, 0)
        << box.log();

    changeRepositoryPassword(box, box.repo);
    EXPECT_EQ(box.tmutil({"startbackup", "--block", "--destination", failing}).code, 1);
    EXPECT_EQ(reasonOf(box), "WrongPassword") << box.log();

    const std::string before = passwordOf(box, failing);
    Sandbox::Result wrong = box.tmutil({"setpassword"}, "not it either\n");
    EXPECT_EQ(wrong.code, tmutil::ExitWrongPassword) << wrong.err;
    EXPECT_NE(wrong.err.find("does not open the repository"), std::string::npos) << wrong.err;
    EXPECT_EQ(passwordOf(box, failing), before);

    Sandbox::Result set = box.tmutil({"setpassword"}, kNewPassword + "\n");
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(passwordOf(box, failing), kNewPassword + "\n");
    EXPECT_EQ(passwordOf(box, ids[0]), std::string(Sandbox::kPassword) + "\n");
    EXPECT_EQ(destinationIds(box), ids); // the destinations as they were
    EXPECT_EQ((set.out + set.err).find(kNewPassword), std::string::npos);

    EXPECT_EQ(box.tmutil({"startbackup", "--block", "--destination", failing}).code, 0)
        << box.log();
    EXPECT_EQ(reasonOf(box), "-");
    EXPECT_EQ(box.restic(box.repo, {"check"}, kNewPassword).code, 0);
    EXPECT_EQ(box.log().find(kNewPassword), std::string::npos);
}

// Each refusal has its line and code, and leaves the stored password as it was.
TEST(SetPassword, RefusalsStoreNothing)
{
    Sandbox box;
    Sandbox::Result none = box.tmutil({"setpassword"}, kNewPassword + "\n");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("No backup destination is configured"), std::string::npos);

    box.setDestination(box.repo);
    const std::string id = destinationIds(box).at(0);
    const std::string stored = passwordOf(box, id);
    // Another repository where the destination's was: not the one whose password changed.
    const std::string away = box.root + "/repos/away";
    ASSERT_EQ(::rename(box.repo.c_str(), away.c_str()), 0);
    ASSERT_EQ(box.restic(box.repo, {"init"}, kNewPassword).code, 0);
    Sandbox::Result another = box.tmutil({"setpassword"}, kNewPassword + "\n");
    EXPECT_EQ(another.code, tmutil::ExitNotARepository) << another.err;
    EXPECT_NE(another.err.find("another restic repository"), std::string::npos) << another.err;
    std::filesystem::remove_all(box.repo);

    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {{"setpassword"}, tmutil::ExitUnreachable, "is missing (is its disk mounted?)"},
        {{"setpassword", "--destination", "F00D0000-0000-4000-8000-000000000000"},
         1,
         "No destination with ID"},
        {{"setpassword", "extra"}, tmutil::ExitUsage, "Usage"},
    };
    for (const Case &c : cases) {
        Sandbox::Result r = box.tmutil(c.args, kNewPassword + "\n");
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(passwordOf(box, id), stored);
}
