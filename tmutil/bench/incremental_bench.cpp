// The hourly incremental backup of a home folder of 20,000 files: the stand-in's
// `startbackup --block` against a plain `restic backup` of the same change, side by side in
// one run (run by hand: tmutil/bench/tmutil_incremental_bench in the build folder, or
// tmutil/bench/thinning.sh). Goal: the stand-in's median at most 1.10x plain restic's.
//
// Both back up into copies of one repository that already holds a first backup and a day and a
// half of hourly snapshots, each with its own warm cache. Each round changes a few files, then
// runs both, in turns (the other one first in the next round). A first round, not counted,
// is the stand-in's first backup there: it checks the repository ID with restic, reads the list
// of snapshots and thins the history (forget --prune), as it does once a day.
//
// TMUTIL_BENCH_FILES (default 20000) and TMUTIL_BENCH_ROUNDS (default 9, at least 5) change the
// sizes; TMUTIL_BENCH_EXECUTABLE runs another build of the stand-in (an earlier one, to compare).
#include "Fs.h"
#include "Process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <ftw.h>
#include <functional>
#include <random>
#include <unistd.h>

using namespace tmutil;

namespace {

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

void removeTree(const std::string &p)
{
    ::nftw(p.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

void runOrDie(const std::vector<std::string> &argv, const std::string &input = "")
{
    proc::Result r = proc::run(argv, input, 600000);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "failed (%d): %s %s\n%s\n", r.exitCode, argv[0].c_str(),
                     argv.size() > 1 ? argv[1].c_str() : "", r.err.c_str());
        std::exit(1);
    }
}

double timed(const std::function<void()> &f)
{
    auto t = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

std::string resticTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm));
}

const char *standInExecutable()
{
    const char *other = std::getenv("TMUTIL_BENCH_EXECUTABLE");
    return other && *other ? other : TMUTIL_EXECUTABLE;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds of the day at which the worker last logged `marker` (its log has millisecond stamps).
double loggedAt(const std::string &log, const std::string &marker)
{
    size_t at = log.rfind(marker);
    if (at == std::string::npos)
        return 0;
    size_t lineStart = log.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    int h = 0, m = 0;
    double sec = 0;
    std::sscanf(log.c_str() + lineStart + 11, "%d:%d:%lf", &h, &m, &sec);
    return h * 3600 + m * 60 + sec;
}

struct World
{
    std::string root, home, standInRepo, plainRepo, pwFile, plainCache, restic, host;
    size_t files = 20000;
    std::mt19937_64 rng{7};

    World()
    {
        if (const char *n = std::getenv("TMUTIL_BENCH_FILES"))
            files = std::strtoul(n, nullptr, 10);
        char t[] = "/tmp/tmutil-incremental-XXXXXX";
        root = ::mkdtemp(t);
        home = root + "/home";
        standInRepo = root + "/standin-repo";
        plainRepo = root + "/plain-repo";
        pwFile = root + "/pw";
        plainCache = root + "/plain-cache";
        restic = proc::findInPath("restic");
        char h[256] = {};
        ::gethostname(h, sizeof h - 1);
        host = h;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

        // A home of small files (documents, settings) in folders of 100.
        for (size_t f = 0; f < files; ++f) {
            std::string dir = home + "/Documents/d" + std::to_string(f / 100);
            if (f % 100 == 0)
                fs::ensureDir(dir);
            std::string text(512 + rng() % 3072, 'a' + static_cast<char>(f % 26));
            text += std::to_string(rng());
            fs::writeAtomic(dir + "/n" + std::to_string(f) + ".txt", text, 0644, false);
        }
        fs::writeAtomic(pwFile, "bench password\n", 0600, false);
        const std::string templ = root + "/template", cache = root + "/template-cache";
        auto inTemplate = [&](std::vector<std::string> args) {
            std::vector<std::string> a = {restic, "--repo",      templ, "--password-file",
                                          pwFile, "--cache-dir", cache};
            a.insert(a.end(), args.begin(), args.end());
            runOrDie(a);
        };
        inTemplate({"init"});
        // A day and a half of hourly snapshots (of a small folder, so that making them is
        // quick), then the first backup of the home.
        const std::string small = root + "/small";
        fs::ensureDir(small);
        fs::writeAtomic(small + "/note.txt", "hourly\n", 0644, false);
        const std::time_t now = std::time(nullptr);
        for (int hoursAgo = 36; hoursAgo >= 2; --hoursAgo)
            inTemplate({"backup", "--tag", "brindlewick", "--host", host, "--time",
                        resticTime(now - hoursAgo * 3600), small});
        inTemplate({"backup", "--tag", "brindlewick", "--host", host, "--exclude-caches", home});
        removeTree(cache);
        runOrDie({"/bin/cp", "-a", templ, standInRepo});
        runOrDie({"/bin/cp", "-a", templ, plainRepo});
        runOrDie({standInExecutable(), "setdestination", "-p", "--existing", standInRepo},
                 "bench password\n");
        ::sync();
    }
    ~World() { removeTree(root); }

    // What changes in an hour: a few edited files and a new one.
    void change(int round)
    {
        for (int i = 0; i < 20; ++i) {
            size_t f = rng() % files;
            fs::appendFile(home + "/Documents/d" + std::to_string(f / 100) + "/n" +
                               std::to_string(f) + ".txt",
                           "edit " + std::to_string(round) + "\n", 0644);
        }
        std::string data(256 << 10, '\0');
        for (char &c : data)
            c = static_cast<char>(rng());
        fs::writeAtomic(home + "/Documents/new" + std::to_string(round) + ".bin", data, 0644,
                        false);
    }

    double plainBackup() const
    {
        return timed([&] {
            runOrDie({restic, "--repo", plainRepo, "--password-file", pwFile, "--cache-dir",
                      plainCache, "backup", "--json", "--tag", "brindlewick", "--exclude-caches",
                      "--host", host, home});
        });
    }

    static double standInBackup()
    {
        return timed([] { runOrDie({standInExecutable(), "startbackup", "--block"}); });
    }
};

void BM_IncrementalBackup(benchmark::State &state)
{
    World w;
    int rounds = 9;
    if (const char *n = std::getenv("TMUTIL_BENCH_ROUNDS"))
        rounds = std::max(5, std::atoi(n));
    // Not counted: the plain cache is filled, the stand-in makes its first backup here.
    w.change(0);
    const double firstPlain = w.plainBackup();
    const double firstStandIn = World::standInBackup();
    std::vector<double> plain, standIn, ratios, overhead;
    for (auto _ : state) {
        for (int round = 1; round <= rounds; ++round) {
            w.change(round);
            double p = 0, s = 0;
            if (round % 2) {
                p = w.plainBackup();
                s = World::standInBackup();
            } else {
                s = World::standInBackup();
                p = w.plainBackup();
            }
            plain.push_back(p);
            standIn.push_back(s);
            ratios.push_back(s / p);
            // From restic's start in the worker to its end (the phase after the snapshot check).
            const std::string log =
                fs::readFile(w.root + "/state/brindlewick-tmutil/backup.log").value_or("");
            const double inRestic =
                loggedAt(log, "Phase: ThinningPostBackup") - loggedAt(log, "Phase: Starting");
            overhead.push_back(s - inRestic);
            std::fprintf(stderr,
                         "round %d: restic backup %.3f s, stand-in %.3f s (%.3fx; its restic "
                         "%.3f s, the rest %.3f s)\n",
                         round, p, s, s / p, inRestic, s - inRestic);
        }
        state.SetIterationTime(median(standIn));
    }
    // What the app's listings cost, against `status -X`, which it asks every few seconds: with
    // this history, and with 200 more snapshots (made by restic, which the first listing then
    // reads once).
    auto spawnMedian = [](const std::vector<std::string> &argv) {
        std::vector<double> v;
        for (int i = 0; i < 100; ++i)
            v.push_back(timed([&] { runOrDie(argv); }));
        return median(v);
    };
    double firstList = 0;
    for (int more : {0, 200}) {
        const std::time_t old = std::time(nullptr) - 400 * 24 * 3600;
        for (int i = 0; i < more; ++i)
            runOrDie({w.restic, "--repo", w.standInRepo, "--password-file", w.pwFile, "--cache-dir",
                      w.root + "/seed-cache", "backup", "--tag", "brindlewick", "--host", w.host,
                      "--time", resticTime(old + i * 3600), w.root + "/small"});
        if (more > 0)
            firstList = timed([] { runOrDie({standInExecutable(), "listbackups"}); });
        const double status = spawnMedian({standInExecutable(), "status", "-X"});
        const double list = spawnMedian({standInExecutable(), "listbackups"});
        const double latest = spawnMedian({standInExecutable(), "latestbackup"});
        const std::string listed = proc::run({standInExecutable(), "listbackups"}, "", 60000).out;
        const long snapshots = static_cast<long>(std::count(listed.begin(), listed.end(), '\n'));
        std::fprintf(stderr,
                     "%ld snapshots: status -X %.2f ms, listbackups %.2f ms (%.2fx), "
                     "latestbackup %.2f ms (%.2fx)\n",
                     snapshots, status * 1e3, list * 1e3, list / status, latest * 1e3,
                     latest / status);
        state.counters[more ? "x_listbackups_vs_status_200_more" : "x_listbackups_vs_status"] =
            list / status;
    }
    std::fprintf(stderr, "the first listing after restic made those 200: %.3f s\n", firstList);
    if (std::getenv("TMUTIL_BENCH_SHOWLOG"))
        std::fprintf(
            stderr, "%s\n",
            fs::readFile(w.root + "/state/brindlewick-tmutil/backup.log").value_or("").c_str());
    state.counters["files"] = static_cast<double>(w.files);
    state.counters["rounds"] = rounds;
    state.counters["restic_backup_median_s"] = median(plain);
    state.counters["standin_median_s"] = median(standIn);
    state.counters["x_median"] = median(standIn) / median(plain);
    state.counters["x_median_of_rounds"] = median(ratios);
    state.counters["standin_outside_restic_median_s"] = median(overhead);
    state.counters["first_standin_s"] = firstStandIn;
    state.counters["first_restic_backup_s"] = firstPlain;
    std::fprintf(stderr,
                 "median of %d rounds: restic backup %.3f s, stand-in %.3f s: %.3fx "
                 "(goal: at most 1.10x)\n",
                 rounds, median(plain), median(standIn), median(standIn) / median(plain));
}

} // namespace

BENCHMARK(BM_IncrementalBackup)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
