#include "Remote.h"

#include "Fs.h"
#include "Json.h"
#include "Process.h"

#include <gtest/gtest.h>
#include <thread>

using namespace tmutil;
using namespace tmutil::test;

namespace {

constexpr int kHomes = 5;

// Five machines of a household and one server: each home its own folders and host name.
class Household : public ::testing::Test
{
protected:
    Sandbox box; // the temporary folder, and no session bus
    std::unique_ptr<RestServer> server;
    std::vector<std::unique_ptr<Home>> homes;

    void SetUp() override
    {
        RestServer::Options o;
        o.privateRepos = true;
        for (int i = 0; i < kHomes; ++i)
            o.users.emplace_back("home" + std::to_string(i), "pw of home " + std::to_string(i));
        o.users.emplace_back("household", "shared: pw/#1");
        server = std::make_unique<RestServer>(box.root + "/server", o);
        for (int i = 0; i < kHomes; ++i) {
            homes.push_back(std::make_unique<Home>(box.root + "/machine" + std::to_string(i),
                                                   "machine" + std::to_string(i)));
            ASSERT_EQ(homes.back()->tmutil({"setsnapshothost", homes.back()->hostName}).code, 0);
        }
    }

    std::string privateAddress(int i) const
    {
        return server->address("home" + std::to_string(i), "pw of home " + std::to_string(i),
                               "home" + std::to_string(i) + "/");
    }
    std::string sharedAddress() const
    {
        return server->address("household", "shared: pw/#1", "household/");
    }

    // Every home backs up at once; the exit codes.
    std::vector<int> backUpAll()
    {
        std::vector<int> codes(kHomes, -1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kHomes; ++i)
            threads.emplace_back([&, i] {
                codes[i] = homes[i]->tmutil({"startbackup", "--block"}).code;
            });
        for (auto &t : threads)
            t.join();
        return codes;
    }

    // Snapshot hosts in a repository, as restic itself lists them.
    std::vector<std::string> hostsIn(const std::string &address)
    {
        auto r = box.restic(address, {"snapshots", "--json", "--no-lock"}, "repo pw");
        std::vector<std::string> hosts;
        auto doc = tmutil::json::parse(r.out);
        if (doc && doc->is_array())
            for (const auto &s : *doc)
                hosts.push_back(tmutil::json::string(s, "hostname"));
        std::sort(hosts.begin(), hosts.end());
        return hosts;
    }
};

TEST_F(Household, FiveHomesEachToItsPrivateRepositoryThenAllToOneShared)
{
    for (int i = 0; i < kHomes; ++i)
        ASSERT_EQ(homes[i]->tmutil({"setdestination", "-p", privateAddress(i)}, "repo pw\n").code,
                  0);
    EXPECT_EQ(backUpAll(), std::vector<int>(kHomes, 0));
    for (int i = 0; i < kHomes; ++i) {
        auto list = homes[i]->tmutil({"listbackups"});
        EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out << list.err;
        EXPECT_EQ(hostsIn(privateAddress(i)), std::vector<std::string>{homes[i]->hostName});
    }
    // A private repository is its owner's only.
    EXPECT_NE(
        box.restic(server->address("home0", "pw of home 0", "home1/"), {"snapshots"}, "repo pw")
            .code,
        0);

    // The shared repository is made once, by whoever sets up the server: five machines that
    // each made it at the same moment would leave it with five master keys.
    ASSERT_EQ(box.restic(sharedAddress(), {"init"}, "repo pw").code, 0);
    for (int i = 0; i < kHomes; ++i)
        ASSERT_EQ(homes[i]->tmutil({"setdestination", "-p", sharedAddress()}, "repo pw\n").code, 0);
    EXPECT_EQ(backUpAll(), std::vector<int>(kHomes, 0));
    std::vector<std::string> all;
    for (int i = 0; i < kHomes; ++i) {
        all.push_back(homes[i]->hostName);
        auto list = homes[i]->tmutil({"listbackups"});
        EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out << list.err;
    }
    EXPECT_EQ(hostsIn(sharedAddress()), all);
}

TEST_F(Household, ThinningInASharedRepositoryTouchesOnlyItsOwnSnapshots)
{
    ASSERT_EQ(box.restic(sharedAddress(), {"init"}, "repo pw").code, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(homes[i]->tmutil({"setdestination", "-p", sharedAddress()}, "repo pw\n").code, 0);
    // Two old snapshots of each machine in one week: thinning keeps one of each machine's.
    for (int i = 0; i < 2; ++i)
        for (const char *time : {"2020-01-06 10:00:00", "2020-01-07 10:00:00"})
            ASSERT_EQ(box.restic(sharedAddress(),
                                 {"backup", "--tag", "brindlewick", "--host", homes[i]->hostName,
                                  "--time", time, homes[i]->home},
                                 "repo pw")
                          .code,
                      0);
    ASSERT_EQ(homes[0]->tmutil({"startbackup", "--block"}).code, 0);
    auto hosts = hostsIn(sharedAddress());
    EXPECT_EQ(std::count(hosts.begin(), hosts.end(), homes[0]->hostName), 2); // one old, one new
    EXPECT_EQ(std::count(hosts.begin(), hosts.end(), homes[1]->hostName), 2); // untouched
}

} // namespace
