#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace tmutil {

// What `verifychecksums` has read of each destination's stored data. The data is read in
// `parts` parts (restic's --read-data-subset n/parts), one part a run, so a round of `parts`
// runs reads every pack once.
struct Verification
{
    int64_t date = 0;    // the last run that read a part, or tried to (0: never)
    int exitStatus = 0;  // of that run, or 1 while a part read in this round found damage
    std::string message; // one line
    int parts = 4;
    int nextPart = 1;             // 1..parts
    int partsRead = 0;            // in the current round
    int64_t roundStart = 0;       // when the current round's first part was read
    int64_t allReadSince = 0;     // the start of the latest round read in full (0: none yet)
    std::vector<int64_t> damaged; // parts whose last reading found errors
    std::string damageMessage;    // what the last reading that found errors said
};

struct VerificationRecord
{
    std::map<std::string, Verification> byDestination;

    // Missing or corrupt: empty.
    static VerificationRecord read(const std::string &path);
    void write(const std::string &path) const;
    // The destination verified last, if any.
    std::optional<std::pair<std::string, Verification>> latest() const;
};

// "LastVerification" of `status -X`: Date, ExitStatus, Message, DestinationID, Parts,
// PartsRead, RoundStartDate, and AllDataReadSinceDate once a round was read in full.
void addLastVerification(plist_t root, const VerificationRecord &record);

} // namespace tmutil
