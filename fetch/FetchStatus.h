#pragma once

// How brindlewick-fetch ends. The app words the two limits itself; for anything else the
// one line the fetch program wrote to standard error describes what went wrong.
namespace FetchStatus {
constexpr int Fetched = 0;  // the whole body went to standard output
constexpr int Failed = 1;   // the transfer failed; standard error says why
constexpr int Usage = 2;    // the arguments were not understood
constexpr int TooLarge = 3; // the body is larger than --max-bytes
constexpr int TooSlow = 4;  // the transfer ran past --deadline
} // namespace FetchStatus
