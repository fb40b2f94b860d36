#include "FullDiskWatch.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace tmutil::room {

namespace {

// FNV-1a: the fingerprint only has to change when what it covers changes.
struct Fingerprint
{
    uint64_t value = 14695981039346656037ull;
    void add(const void *data, size_t n)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void add(int64_t v) { add(&v, sizeof v); }
};

// Every entry counts (a pack renamed into place is one more); only restic's temporary files
// ("<id>-tmp-<n>", written, then renamed) are looked at more closely. A listing of names costs
// little even in a folder of thousands of packs.
void addFolder(const std::string &folder, Fingerprint &fp)
{
    DIR *d = ::opendir(folder.c_str());
    if (!d)
        return;
    int64_t entries = 0;
    while (dirent *e = ::readdir(d)) {
        ++entries;
        if (!std::strstr(e->d_name, "-tmp-"))
            continue;
        struct stat st;
        if (::lstat((folder + "/" + e->d_name).c_str(), &st) != 0)
            continue;
        fp.add(e->d_name, std::strlen(e->d_name));
        fp.add(int64_t(st.st_size));
        fp.add(int64_t(st.st_mtim.tv_sec));
        fp.add(int64_t(st.st_mtim.tv_nsec));
    }
    ::closedir(d);
    fp.add(entries);
}

} // namespace

void FullDiskWatch::start(Clock::time_point now)
{
    quietSince_ = now;
    lastActivity_.reset();
    everythingRead_ = false;
}

void FullDiskWatch::noteProgress(Clock::time_point now)
{
    quietSince_ = now;
}

bool FullDiskWatch::stuck(Clock::time_point now, std::optional<int64_t> freeBytes,
                          const std::function<uint64_t()> &writeActivity)
{
    if (!everythingRead_ || !freeBytes || *freeBytes >= kNearlyFull) {
        quietSince_ = now;
        lastActivity_.reset();
        return false;
    }
    Fingerprint fp;
    fp.add(writeActivity());
    fp.add(*freeBytes); // where space is not reserved ahead, it shrinks as restic writes
    if (fp.value != lastActivity_) {
        lastActivity_ = fp.value;
        quietSince_ = now;
        return false;
    }
    return now - quietSince_ >= quietLimit_;
}

uint64_t writeActivity(const std::string &repository)
{
    Fingerprint fp;
    for (int i = 0; i < 256; ++i) {
        char sub[8];
        std::snprintf(sub, sizeof sub, "/%02x", i);
        addFolder(repository + "/data" + sub, fp);
    }
    addFolder(repository + "/index", fp);
    addFolder(repository + "/snapshots", fp);
    return fp.value;
}

} // namespace tmutil::room
