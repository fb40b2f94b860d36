// Benchmarks of backups to a REST server on loopback (`rclone serve restic`, started here;
// run by hand: tmutil/bench/tmutil_remote_bench in the build folder).
//
//  * a backup through the stand-in (`startbackup --block`) against `restic backup` of the same
//    folder to the same server run directly (goal for the backup phase: at most 1.05x), each
//    on a fresh copy of one initialised repository, taken in turns.
//  * the wall time of five homes backing up at once, each to its own repository on one
//    server, against one home alone.
//
// TMUTIL_BENCH_MB sets the size of each home's folder (default 64 MiB).
#include "../tests/remote/Remote.h"

#include "Fs.h"
#include "Process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

using namespace tmutil;
using namespace tmutil::test;

namespace {

// The number of homes World builds. The second benchmark runs all of them at once, and homes[0]
// also serves as the single home in both benchmarks.
constexpr int kHomes = 5;
const char *const kRepositoryPassword = "bench password";

// Ends the whole process on a failure, since a command that stopped early would otherwise be timed
// as a fast one.
void runOrDie(const std::vector<std::string> &argv, const std::string &input = "")
{
    proc::Result r = proc::run(argv, input, 600000);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "failed (%d): %s\n%s\n", r.exitCode, argv[0].c_str(), r.err.c_str());
        std::exit(1);
    }
}

// Nine tenths of the size goes into 4 random files and one tenth into 500 small texts. For 64 MiB
// that is 15,099,494 bytes per large file and 13,421 repeated letters per text. The same seed
// gives the same bytes again.
void fill(const std::string &home, size_t megabytes, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    fs::ensureDir(home + "/Pictures");
    for (int f = 0; f < 4; ++f) {
        std::string data(megabytes * (1 << 20) * 9 / 10 / 4, '\0');
        // Random words neither compress nor repeat, so restic has to send them in full. Only whole
        // 8-byte words are written; a remainder (6 bytes at 64 MiB) stays zero.
        for (size_t i = 0; i + 8 <= data.size(); i += 8) {
            uint64_t v = rng();
            std::memcpy(&data[i], &v, 8);
        }
        fs::writeAtomic(home + "/Pictures/p" + std::to_string(f) + ".raw", data, 0644, false);
    }
    for (int f = 0; f < 500; ++f) {
        std::string dir = home + "/Documents/d" + std::to_string(f / 100);
        fs::ensureDir(dir);
        // The letter repeats every 26 files, so files 0 and 26 would be identical and stored once;
        // the random number added below makes them differ.
        std::string text(megabytes * (1 << 20) / 10 / 500, 'a' + static_cast<char>(f % 26));
        fs::writeAtomic(dir + "/n" + std::to_string(f) + ".txt", text + std::to_string(rng()), 0644,
                        false);
    }
}

// One server, one initialised repository to copy, and the homes.
struct World
{
    // Members are destroyed in reverse order: the homes and the server go before the sandbox whose
    // root holds their folders.
    std::unique_ptr<Sandbox> box;
    std::unique_ptr<RestServer> server;
    std::vector<std::unique_ptr<Home>> homes;
    size_t megabytes = 64;
    // Number of the next repository copy. Both benchmarks share it, so no name is used twice.
    int run = 0;

    World()
    {
        if (const char *mb = std::getenv("TMUTIL_BENCH_MB"))
            megabytes = std::strtoul(mb, nullptr, 10);
        box = std::make_unique<Sandbox>();
        RestServer::Options o;
        o.users = {{"bench", "server pw"}};
        server = std::make_unique<RestServer>(box->root + "/server", o);
        // Initialised once through the server. Later repositories are plain copies of this one, so
        // nothing may be backed up into the template itself.
        box->restic(address("template"), {"init"}, kRepositoryPassword);
        for (int i = 0; i < kHomes; ++i) {
            homes.push_back(std::make_unique<Home>(box->root + "/machine" + std::to_string(i),
                                                   "machine" + std::to_string(i)));
            // Seeds 42 to 46 give each home different data.
            fill(homes.back()->home, megabytes, 42 + i);
            // The direct restic run passes this same name with --host.
            homes.back()->tmutil({"setsnapshothost", homes.back()->hostName});
        }
        ::sync();
    }

    std::string address(const std::string &path) const
    {
        return server->address("bench", "server pw", path);
    }
    // A fresh copy of the initialised repository, served as `path`.
    std::string freshRepository()
    {
        const std::string path = "run" + std::to_string(run++);
        // Copied on disk inside the server's data folder, not through the server. The first call
        // yields "run0".
        runOrDie({"/bin/cp", "-a", server->dataFolder() + "/template",
                  server->dataFolder() + "/" + path});
        return path;
    }
    // Called before the clock starts, so changing the destination isn't part of a measured backup.
    // The repository password goes in on standard input.
    void pointAt(const Home &h, const std::string &path)
    {
        auto r = h.tmutil({"setdestination", "-p", address(path)},
                          std::string(kRepositoryPassword) + "\n");
        if (r.code != 0) {
            std::fprintf(stderr, "setdestination failed: %s\n", r.err.c_str());
            std::exit(1);
        }
    }
};

// Built on the first call and shared by both benchmarks, so the homes are filled only once.
World &world()
{
    static World w;
    return w;
}

double timed(const std::function<void()> &f)
{
    auto t = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Seconds of the day at which the worker logged `marker` (its log has millisecond stamps).
double loggedAt(const std::string &log, const std::string &marker)
{
    // The last occurrence counts if the marker was logged more than once.
    size_t at = log.rfind(marker);
    if (at == std::string::npos)
        return 0;
    size_t lineStart = log.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    int h = 0, m = 0;
    double sec = 0;
    // Skips the 11 characters before the time of day. A stamp of 13:02:07.250 gives 46927.25.
    std::sscanf(log.c_str() + lineStart + 11, "%d:%d:%lf", &h, &m, &sec);
    return h * 3600 + m * 60 + sec;
}

void BM_RestBackupStandInVsRestic(benchmark::State &state)
{
    World &w = world();
    const Home &h = *w.homes[0];
    const std::string logFile = h.root + "/state/brindlewick-tmutil/backup.log";
    const std::string pwFile = w.box->root + "/bench-pw";
    fs::writeAtomic(pwFile, std::string(kRepositoryPassword) + "\n", 0600);
    double direct = 0, standIn = 0, phase = 0;
    int round = 0;
    for (auto _ : state) {
        double standInNow = 0;
        for (int k = 0; k < 2; ++k) {
            const std::string path = w.freshRepository();
            if ((round + k) % 2 == 0) {
                // Named after the new repository, so each direct run starts with an empty cache.
                const std::string cache = w.box->root + "/direct-cache-" + path;
                direct += timed([&] {
                    runOrDie({proc::findInPath("restic"), "-r", w.address(path), "--password-file",
                              pwFile, "--cache-dir", cache, "backup", "--json", "--tag",
                              "brindlewick", "--exclude-caches", "--host", h.hostName, h.home});
                });
            } else {
                // Removing the old log means the phases read below can only come from this backup.
                w.pointAt(h, path);
                ::unlink(logFile.c_str());
                standInNow = timed([&] {
                    if (h.tmutil({"startbackup", "--block"}, "", 600000).code != 0)
                        std::exit(1);
                });
                standIn += standInNow;
                std::string log = fs::readFile(logFile).value_or("");
                phase += loggedAt(log, "Phase: Finishing") - loggedAt(log, "Phase: Starting");
            }
        }
        state.SetIterationTime(standInNow);
        ++round;
    }
    state.counters["MiB"] = static_cast<double>(w.megabytes);
    state.counters["restic_backup_s"] = direct / static_cast<double>(state.iterations());
    state.counters["standin_s"] = standIn / static_cast<double>(state.iterations());
    state.counters["standin_backup_phase_s"] = phase / static_cast<double>(state.iterations());
    // Both sums cover the same number of rounds, so their ratio needs no averaging.
    state.counters["x_backup_phase"] = phase / direct;
    state.counters["x_whole"] = standIn / direct;
}

void BM_FiveHomesAtOnceVsOne(benchmark::State &state)
{
    World &w = world();
    double one = 0, five = 0;
    int round = 0;
    for (auto _ : state) {
        double fiveNow = 0;
        for (int k = 0; k < 2; ++k) {
            if ((round + k) % 2 == 0) {
                w.pointAt(*w.homes[0], w.freshRepository());
                one += timed([&] { w.homes[0]->tmutil({"startbackup", "--block"}, "", 600000); });
            } else {
                // All homes get their repositories before the clock starts, so only the backups
                // overlap.
                for (auto &h : w.homes)
                    w.pointAt(*h, w.freshRepository());
                fiveNow = timed([&] {
                    // The joins are inside the timed part, so the result is the time until the
                    // slowest home finishes.
                    std::vector<std::thread> threads;
                    for (auto &h : w.homes)
                        threads.emplace_back([&h] {
                            h->tmutil({"startbackup", "--block"}, "", 600000);
                        });
                    for (auto &t : threads)
                        t.join();
                });
                five += fiveNow;
            }
        }
        state.SetIterationTime(fiveNow);
        ++round;
    }
    state.counters["one_home_s"] = one / static_cast<double>(state.iterations());
    state.counters["five_homes_s"] = five / static_cast<double>(state.iterations());
    // Near 1 means five homes take no longer than one; 5 means they gain nothing over running one
    // after another.
    state.counters["x_five_vs_one"] = five / one;
}

} // namespace

// Manual time leaves out the copying and pointing between runs. An even number of iterations lets
// each side go first equally often.
BENCHMARK(BM_RestBackupStandInVsRestic)->UseManualTime()->Iterations(4)->Unit(benchmark::kSecond);
BENCHMARK(BM_FiveHomesAtOnceVsOne)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the server, the template and the homes' data before any benchmark starts, whichever
    // ones are selected.
    world();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
