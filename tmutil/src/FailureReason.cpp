/*
 * Turns each failure reason into the name kept in the history and back, both ways by scanning one
 * shared table, so the two directions cannot disagree.
 */
#include "FailureReason.h"

#include <array>
#include <utility>

namespace tmutil {

namespace {

// A new reason needs a row here and a larger count; without a row, reasonName gives "Other" for
// it.
constexpr std::array<std::pair<Reason, const char *>, 11> kNames = {{
    {Reason::Other, "Other"},
    {Reason::NoDestination, "NoDestination"},
    {Reason::DestinationRefused, "DestinationRefused"},
    {Reason::DiskAway, "DiskAway"},
    {Reason::DiskFull, "DiskFull"},
    {Reason::WrongPassword, "WrongPassword"},
    {Reason::Unreachable, "Unreachable"},
    {Reason::HostKeyChanged, "HostKeyChanged"},
    {Reason::HostKeyUnknown, "HostKeyUnknown"},
    {Reason::AccessDenied, "AccessDenied"},
    {Reason::UnreadableFiles, "UnreadableFiles"},
}};

} // namespace

const char *reasonName(Reason reason)
{
    for (const auto &[r, name] : kNames)
        if (r == reason)
            return name;
    return "Other";
}

std::optional<Reason> reasonNamed(std::string_view name)
{
    for (const auto &[r, n] : kNames)
        if (name == n)
            return r;
    return std::nullopt;
}

} // namespace tmutil
