/*
 * Gathers what restic needs to open a destination and keeps the server's password out of logged
 * text. resticTarget() builds the target from the stored destination and its secrets.
 * secretMasks() recovers the password by comparing the full address with the stored one, and
 * masked() then applies the resulting pairs in their order.
 */
#include "DestinationAccess.h"

#include "Failure.h"
#include "Fs.h"
#include "Process.h"
#include "Secrets.h"
#include "SshCommand.h"

#include <cctype>

namespace tmutil {

namespace {

// Short passwords are masked only where they stand in an address: alone they would blot out
// ordinary words of the log.
constexpr size_t kMinMaskedAlone = 6;

// Returns 0 to 15, or -1 for anything but a hex digit. The cast to unsigned char is needed because
// tolower() is undefined for negative values.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        int hi = -1, lo = -1;
        // Two hex digits must follow, else the '%' is copied as it is. "%40" gives 4 * 16 + 0 =
        // 64, which is '@'.
        if (text[i] == '%' && i + 2 < text.size() && (hi = hexValue(text[i + 1])) >= 0 &&
            (lo = hexValue(text[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

ResticTarget resticTarget(const Paths &paths, const Destination &d, int64_t uploadLimitKiB)
{
    ResticTarget t;
    t.restic = proc::findInPath("restic");
    if (t.restic.empty())
        throw Failure("restic is not installed (Debian package: restic).");
    t.repository = secrets::resticAddress(paths, d);
    t.cacheDir = paths.resticCacheDir();
    t.uploadLimitKiB = uploadLimitKiB;
    t.password = secrets::load(paths, d);
    t.options = resticOptions(paths, d.address.repository);
    // Only an address that needs ssh options gets the ssh log and configuration.
    if (!t.options.empty()) {
        t.sshLog = sshLogFile(paths);
        t.sshConfigFile = sshConfigFile(paths);
        t.sshConfig = sshConfigText(paths, d.address.repository);
    }
    fs::ensureDir(t.cacheDir);
    return t;
}

SecretMasks secretMasks(const Address &a, const std::string &fullAddress)
{
    SecretMasks masks;
    if (a.isLocal())
        return masks;
    // The full address comes first: once a later mask had replaced the password inside it, it
    // would no longer be found.
    masks.emplace_back(fullAddress, a.url);
    // withPassword() put ":" + password in front of the user-info's '@': what differs from the
    // stored address is the password.
    std::string password;
    if (fullAddress.size() > a.repository.size() + 1) {
        size_t i = 0;
        while (i < a.repository.size() && fullAddress[i] == a.repository[i])
            ++i;
        password = fullAddress.substr(i + 1, fullAddress.size() - a.repository.size() - 1);
    }
    for (const std::string &form : {password, percentDecoded(password)}) {
        if (form.empty())
            continue;
        masks.emplace_back(":" + form + "@", ":***@");
        if (form.size() >= kMinMaskedAlone)
            masks.emplace_back(form, "***");
    }
    return masks;
}

std::string masked(std::string text, const SecretMasks &masks)
{
    // Searching on behind the replacement keeps the loop finite when the shown text contains the
    // secret, as when an address is its own mask.
    for (const auto &[secret, shown] : masks)
        for (size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + shown.size()))
            text.replace(at, secret.size(), shown);
    return text;
}

} // namespace tmutil
