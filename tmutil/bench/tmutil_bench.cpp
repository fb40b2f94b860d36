// Benchmarks of the stand-in (run by hand: tmutil/bench/tmutil_bench in the build folder).
//
//  * `status -X` against the start of a trivial executable (goal: at most 2x). Both are run as
//    the app runs them: spawned, output read to the end of the pipe, reaped.
//  * a backup through the stand-in (`startbackup --block`) against `restic backup` of the same
//    folder run directly (goal: at most 1.05x), each on a fresh copy of one initialised
//    repository with an empty cache. The stand-in also thins (`restic forget --prune`) after
//    the backup when the retention drops something, so `restic backup` + `restic forget` run
//    directly is measured as well, and the stand-in's backup phase alone (from its log). This
//    is a first backup; tmutil_incremental_bench measures the hourly one.
//
// TMUTIL_BENCH_MB sets the size of the backed-up folder (default 256 MiB).
#include "Fs.h"
#include "Lock.h"
#include "Process.h"
#include "StateFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

void runOrDie(const std::vector<std::string> &argv)
{
    proc::Result r = proc::run(argv, "", 600000);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "failed (%d): %s\n%s\n", r.exitCode, argv[0].c_str(), r.err.c_str());
        std::exit(1);
    }
}

// One world for all benchmarks: a home folder with data, the stand-in's folders beside it.
struct World
{
    std::string root, home, repoTemplate, repo, pwFile, cache, restic, host;
    size_t megabytes = 256;

    World()
    {
        if (const char *mb = std::getenv("TMUTIL_BENCH_MB"))
            megabytes = std::strtoul(mb, nullptr, 10);
        char t[] = "/tmp/tmutil-bench-XXXXXX";
        root = ::mkdtemp(t);
        home = root + "/home";
        repoTemplate = root + "/template";
        repo = root + "/repo";
        pwFile = root + "/pw";
        cache = root + "/cache/brindlewick-tmutil/restic";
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

        // Data: a few large files of random bytes and many small text files.
        std::mt19937_64 rng(42);
        size_t big = megabytes * (1 << 20) * 9 / 10;
        for (int f = 0; f < 8; ++f) {
            std::string data(big / 8, '\0');
            for (size_t i = 0; i + 8 <= data.size(); i += 8) {
                uint64_t v = rng();
                std::memcpy(&data[i], &v, 8);
            }
            fs::ensureDir(home + "/Pictures");
            fs::writeAtomic(home + "/Pictures/p" + std::to_string(f) + ".raw", data, 0644, false);
        }
        size_t small = megabytes * (1 << 20) / 10 / 2000;
        for (int f = 0; f < 2000; ++f) {
            std::string dir = home + "/Documents/d" + std::to_string(f / 100);
            fs::ensureDir(dir);
            std::string text(small, 'a' + static_cast<char>(f % 26));
            text += std::to_string(rng());
            fs::writeAtomic(dir + "/n" + std::to_string(f) + ".txt", text, 0644, false);
        }
        fs::writeAtomic(pwFile, "bench password\n", 0600, false);
        runOrDie({restic, "--repo", repoTemplate, "--password-file", pwFile, "--cache-dir",
                  root + "/init-cache", "init"});
        removeTree(root + "/init-cache");
        // The destination is a copy of the template, so that every fresh copy is the
        // repository whose ID the stand-in recorded.
        freshRepository();
        proc::Result r = proc::run({TMUTIL_EXECUTABLE, "setdestination", "-p", "--existing", repo},
                                   "bench password\n", 10000);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "setdestination failed: %s\n", r.err.c_str());
            std::exit(1);
        }
    }
    ~World() { removeTree(root); }

    void freshRepository()
    {
        removeTree(repo);
        removeTree(root + "/cache");
        runOrDie({"/bin/cp", "-a", repoTemplate, repo});
        ::sync();
    }

    std::vector<std::string> resticArgs(const std::vector<std::string> &args) const
    {
        std::vector<std::string> a = {restic, "--repo",      repo, "--password-file",
                                      pwFile, "--cache-dir", cache};
        a.insert(a.end(), args.begin(), args.end());
        return a;
    }
};

World &world()
{
    static World w;
    return w;
}

double spawnSeconds(const std::vector<std::string> &argv)
{
    auto t = std::chrono::steady_clock::now();
    proc::Result r = proc::run(argv, "", 10000);
    benchmark::DoNotOptimize(r.out.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double trivialBaseline()
{
    static double base = [] {
        for (int i = 0; i < 50; ++i)
            spawnSeconds({TRIVIAL_EXECUTABLE});
        std::vector<double> v;
        for (int i = 0; i < 1000; ++i)
            v.push_back(spawnSeconds({TRIVIAL_EXECUTABLE}));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }();
    return base;
}

void spawnLoop(benchmark::State &state, const std::vector<std::string> &argv, bool ratio)
{
    std::vector<double> v;
    for (auto _ : state) {
        double s = spawnSeconds(argv);
        state.SetIterationTime(s);
        v.push_back(s);
    }
    std::sort(v.begin(), v.end());
    state.counters["median_us"] = v[v.size() / 2] * 1e6;
    if (ratio)
        state.counters["x_trivial"] = v[v.size() / 2] / trivialBaseline();
}

void BM_StartTrivialExecutable(benchmark::State &state)
{
    spawnLoop(state, {TRIVIAL_EXECUTABLE}, true);
}

void BM_StartBinTrue(benchmark::State &state)
{
    spawnLoop(state, {"/bin/true"}, true);
}

void BM_StatusX_Idle(benchmark::State &state)
{
    world();
    spawnLoop(state, {TMUTIL_EXECUTABLE, "status", "-X"}, true);
}

// A running backup: the state file says so and the lock is held (by this process).
void BM_StatusX_Running(benchmark::State &state)
{
    World &w = world();
    std::string dir = w.root + "/state/brindlewick-tmutil";
    fs::ensureDir(dir);
    UniqueFd lock = lock::tryAcquire(dir + "/worker.lock");
    LiveState s;
    s.running = true;
    s.phase = "Copying";
    s.percent = 0.5;
    s.progress = {100, 200, 1 << 20, 2 << 20, 60};
    s.dateOfStateChange = std::time(nullptr);
    s.destinationId = "5E7A0C3C-0000-4000-8000-000000000001";
    s.workerPid = ::getpid();
    s.write(dir + "/status.plist");
    spawnLoop(state, {TMUTIL_EXECUTABLE, "status", "-X"}, true);
    LiveState{}.write(dir + "/status.plist");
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

// The three ways of backing up the same folder, each on a fresh copy of the same initialised
// repository with an empty cache, taken in turns (a different one first in each round) so that
// the machine's drift hits them alike. The iteration time is the stand-in's.
void BM_Backup(benchmark::State &state)
{
    World &w = world();
    const std::string logFile = w.root + "/state/brindlewick-tmutil/backup.log";
    const std::vector<std::string> backup = w.resticArgs(
        {"backup", "--json", "--tag", "brindlewick", "--exclude-caches", "--host", w.host, w.home});
    const std::vector<std::string> forget = w.resticArgs(
        {"forget", "--prune", "--tag", "brindlewick", "--keep-within-hourly", "24h",
         "--keep-within-daily", "1m", "--keep-within-weekly", "100y", "--host", w.host});
    double direct = 0, directForget = 0, standIn = 0, phase = 0, thinning = 0;
    int round = 0;
    for (auto _ : state) {
        double standInNow = 0;
        for (int k = 0; k < 3; ++k) {
            int which = (round + k) % 3;
            w.freshRepository();
            if (which == 0) {
                direct += timed([&] { runOrDie(backup); });
            } else if (which == 1) {
                directForget += timed([&] {
                    runOrDie(backup);
                    runOrDie(forget);
                });
            } else {
                ::unlink(logFile.c_str());
                standInNow = timed([] { runOrDie({TMUTIL_EXECUTABLE, "startbackup", "--block"}); });
                standIn += standInNow;
                std::string log = fs::readFile(logFile).value_or("");
                phase += loggedAt(log, "Phase: Finishing") - loggedAt(log, "Phase: Starting");
                thinning +=
                    loggedAt(log, "Backup Completed") - loggedAt(log, "Phase: ThinningPostBackup");
            }
        }
        state.SetIterationTime(standInNow);
        ++round;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["MiB"] = static_cast<double>(w.megabytes);
    state.counters["restic_backup_s"] = direct / n;
    state.counters["restic_backup_forget_s"] = directForget / n;
    state.counters["standin_s"] = standIn / n;
    // From the start of `restic backup` to its summary, and the thinning after it.
    state.counters["standin_backup_phase_s"] = phase / n;
    state.counters["standin_thinning_s"] = thinning / n;
    state.counters["x_backup"] = standIn / direct;
    state.counters["x_backup_forget"] = standIn / directForget;
    state.counters["x_phase_vs_backup"] = phase / direct;
}

} // namespace

BENCHMARK(BM_StartTrivialExecutable)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartBinTrue)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusX_Idle)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusX_Running)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Backup)->UseManualTime()->Iterations(6)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Make the data first and let it reach the disk, so that no benchmark runs beside the
    // write-back of a few hundred megabytes.
    world();
    ::sync();
    trivialBaseline();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
