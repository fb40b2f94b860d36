#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace tmutil {

// An owned file descriptor.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd &&o) noexcept : fd_(o.release()) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

namespace fs {

// mkdir -p; new folders get `mode`. Throws Failure.
void ensureDir(const std::string &path, mode_t mode = 0700);

// The whole file, or nothing when it is missing, unreadable or larger than maxBytes.
std::optional<std::string> readFile(const std::string &path, size_t maxBytes = 1 << 20);

// Writes through a temporary file in the same folder and renames it over `path`, so that a
// reader sees the old or the new content, never a mix. Throws Failure.
void writeAtomic(const std::string &path, const std::string &data, mode_t mode = 0600,
                 bool durable = true);

// Appends one chunk with a single write(2) on an O_APPEND descriptor.
void appendFile(const std::string &path, const std::string &data, mode_t mode = 0600);

bool exists(const std::string &path);
bool isDirectory(const std::string &path);
bool isEmptyDirectory(const std::string &path);
std::optional<off_t> fileSize(const std::string &path);

// Lexically normalised absolute path ("." and ".." resolved, no trailing slash); a relative
// path is taken against the current folder.
std::string absolute(const std::string &path);
std::string parent(const std::string &path);
std::string baseName(const std::string &path);
// True when `path` is `folder` or lies inside it (both absolute, normalised).
bool isInside(const std::string &path, const std::string &folder);

// `path` with every symlink of the part that exists resolved, the rest kept as written
// (normalised): what it names, for telling whether two paths meet.
std::string resolved(const std::string &path);
// `path` spelled under `folder` as written ("FOLDER/rel") when it resolves to `folder` or into
// it, however either is reached through symlinks; nullopt when it lies elsewhere. restic
// walks `folder` as written and follows no symlink, so this is how it sees `path` there.
std::optional<std::string> insideAs(const std::string &path, const std::string &folder);

bool writeAll(int fd, const char *data, size_t size);

} // namespace fs
} // namespace tmutil
