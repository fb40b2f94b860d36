#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tmutil::test {

// A temporary folder for one test, removed with everything in it afterwards.
struct TempDir
{
    std::string path;
    TempDir()
    {
        char pattern[] = "/tmp/tmutil-unit-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace tmutil::test
