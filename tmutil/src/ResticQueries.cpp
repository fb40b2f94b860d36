/*
 * Supplies the argument lists for short restic queries and the parsers for two of their answers.
 * Running restic is left to the caller, who passes its output back in.
 */
#include "ResticQueries.h"

#include "Json.h"

#include <algorithm>

namespace tmutil {

namespace {

bool isHexId(const std::string &s, size_t minLength)
{
    // Upper-case digits are refused, as restic writes its IDs in lower case.
    return s.size() >= minLength && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

std::vector<std::string> repositoryIdArguments()
{
    // --no-lock lets a query run without writing a lock into the repository.
    return {"cat", "config", "--no-lock"};
}

std::optional<std::string> repositoryIdFrom(std::string_view out)
{
    std::optional<json::Value> v = json::parse(out);
    if (!v)
        return std::nullopt;
    std::string id = json::string(*v, "id");
    if (id.size() != 64 || !isHexId(id, 64))
        return std::nullopt;
    return id;
}

std::vector<std::string> snapshotListingArguments(const std::string &snapshotId)
{
    return {"snapshots", "--json", "--no-lock", snapshotId};
}

std::vector<std::string> allSnapshotsArguments()
{
    return {"snapshots", "--json", "--no-lock"};
}

std::vector<std::string> snapshotIdsArguments()
{
    return {"list", "snapshots", "--no-lock"};
}

bool listsSnapshot(std::string_view out, const std::string &snapshotId)
{
    // At least 8 digits are needed: the comparison below is by prefix, and an empty ID would match
    // every snapshot.
    if (!isHexId(snapshotId, 8))
        return false;
    std::optional<json::Value> v = json::parse(out);
    if (!v || !v->is_array())
        return false;
    return std::any_of(v->begin(), v->end(), [&](const json::Value &s) {
        const std::string id = json::string(s, "id");
        // A full ID of 64 digits makes this an exact comparison.
        return id.size() == 64 && id.compare(0, snapshotId.size(), snapshotId) == 0;
    });
}

std::vector<std::string> staleLockRemovalArguments()
{
    // Without --remove-all, so that locks in use stay.
    return {"unlock"};
}

} // namespace tmutil
