#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Where the inputs are written: in memory where /dev/shm exists.
inline std::string fuzzFileFolder()
{
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

// The readers under test take a path: each input is written to one file that lives as long
// as the fuzzer.
inline const std::string &fuzzFilePath(const char *name)
{
    static const std::string path = [name] {
        return fuzzFileFolder() + "/brindlewick-fuzz-" + std::to_string(getpid()) + "-" + name;
    }();
    return path;
}

inline const std::string &writeFuzzFile(const char *name, const uint8_t *data, size_t size)
{
    const std::string &path = fuzzFilePath(name);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

// Removes the file when the fuzzer exits.
struct FuzzFileCleanup
{
    const char *name;
    ~FuzzFileCleanup() { unlink(fuzzFilePath(name).c_str()); }
};
