// Addresses typed to hurt: nothing in an sftp address may reach ssh's command line, and a
// rest address is read where the credentials go exactly as restic reads it.
#include "Sandbox.h"

#include "Config.h"
#include "Failure.h"
#include "Fs.h"
#include "Secrets.h"
#include "Uuid.h"

#include <gtest/gtest.h>

using tmutil::test::Sandbox;

namespace {

// Every character Go's unicode.IsSpace takes for a blank (restic splits sftp.command at each)
// that is not an ASCII control character, which the stand-in refuses anyway.
const char *const kUnicodeBlanks[] = {
    "\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a",
    "\u2028", "\u2029", "\u202f", "\u205f", "\u3000",
};

} // namespace

TEST(HostileAddress, NoSftpAddressRunsACommand)
{
    Sandbox box;
    const std::string marker = box.root + "/pwned";
    const std::string proxy = "-oProxyCommand=touch${IFS}" + marker;

    struct Case
    {
        std::string address;
        int code; // 0: any failure
    };
    std::vector<Case> cases;
    for (const char *blank : kUnicodeBlanks) {
        const std::string b = blank;
        cases.push_back({"sftp:u" + b + proxy + "@127.0.0.1:/r1", tmutil::ExitAddressRefused});
        cases.push_back({"sftp:u@127.0.0.1" + b + proxy + ":/r1", tmutil::ExitAddressRefused});
        cases.push_back({"sftp://u" + b + proxy + "@127.0.0.1:22//r1", tmutil::ExitAddressRefused});
        cases.push_back({"sftp://u@127.0.0.1:22" + b + proxy + "//r1", tmutil::ExitAddressRefused});
    }
    for (const std::string &s : {
             "sftp:" + proxy + "@127.0.0.1:/r1",
             "sftp:u@" + proxy + ":/r1",
             "sftp://" + proxy + "@127.0.0.1//r1",
             "sftp://u@[" + proxy + "]//r1",
             "sftp://u@127.0.0.1:1" + proxy + "//r1",
             "sftp:u:" + proxy + "@127.0.0.1:/r1",
             "sftp://u%20" + proxy + "@127.0.0.1//r1",
             "sftp:u\"" + proxy + "\"@127.0.0.1:/r1",
         })
        cases.push_back({s, 0});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"setdestination", "-p", c.address},
              std::vector<std::string>{"setdestination", c.address}}) {
            Sandbox::Result r = box.tmutil(args, std::string(Sandbox::kPassword) + "\n");
            EXPECT_NE(r.code, 0) << r.err;
            if (c.code != 0) {
                EXPECT_EQ(r.code, c.code) << r.err;
                EXPECT_NE(r.err.find("cannot be handed to ssh"), std::string::npos) << r.err;
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            }
            ASSERT_FALSE(tmutil::fs::exists(marker)) << "ssh ran the proxy command";
        }
    }
}

// An address stored before these checks existed never reaches ssh when a backup would use it.
// It stays stored through other changes, and the backup's failure says why it is refused.
TEST(HostileAddress, AStoredHostileSftpAddressIsNeverHandedToSsh)
{
    Sandbox box;
    const std::string marker = box.root + "/pwned";
    {
        // Written as an older stand-in stored it, past today's checks.
        using namespace tmutil;
        Paths paths = Paths::fromEnvironment();
        Destination d;
        d.id = newUuid();
        d.address.repository = "sftp:u\u00a0-oProxyCommand=touch${IFS}" + marker + "@127.0.0.1:/r1";
        d.address.kind = "Network";
        d.address.name = "r1";
        d.address.url = d.address.repository;
        d.passwordStore = secrets::store(paths, d.id, "test", Sandbox::kPassword).store;
        ConfigEdit edit(paths);
        edit.config().destinations.push_back(d);
        edit.commit();
    }
    Sandbox::Result r = box.tmutil({"startbackup", "--block"});
    EXPECT_NE(r.code, 0) << r.err;
    EXPECT_FALSE(tmutil::fs::exists(marker));

    tmutil::pl::Ptr doc = box.status();
    plist_t last = doc ? plist_dict_get_item(doc.get(), "LastResult") : nullptr;
    ASSERT_TRUE(last);
    const std::string message = tmutil::pl::getString(last, "Message");
    EXPECT_NE(message.find("can no longer be used"), std::string::npos) << message;
    EXPECT_EQ(tmutil::pl::getString(last, "Reason"), "DestinationRefused");
    ASSERT_EQ(box.tmutil({"addexclusion", box.home + "/Downloads"}).code, 0);
    EXPECT_NE(box.tmutil({"destinationinfo"}).out.find("Refused"), std::string::npos);
    EXPECT_NE(box.readFile(box.configDir + "/brindlewick-tmutil/config.plist").find("ProxyCommand"),
              std::string::npos)
        << "the stored address was erased";
}
