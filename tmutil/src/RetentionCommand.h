#pragma once

#include "Retention.h"

#include <string>

namespace tmutil {

// setretention unlimited|1y|6m|3m: how long weekly backups are kept.
int setRetention(const std::string &limit);

// The sentence that says what the retention keeps, for the text listings.
std::string retentionSentence(const RetentionLimit &limit);

} // namespace tmutil
