#include "settings/AddressMasking.h"

#include <algorithm>

namespace {

bool isHostCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral(".-_:[]%").contains(c);
}

// Reserved characters may be typed into a password: the last '@' followed by a host name and
// preceded by "user:" (a ':' before any '/'), or -1.
qsizetype typedUserInfoEnd(const QString &rest)
{
    const qsizetype colon = rest.indexOf(u':');
    qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        slash = rest.size();
    for (qsizetype a = rest.lastIndexOf(u'@'); a > 0; a = rest.lastIndexOf(u'@', a - 1)) {
        qsizetype hostEnd = rest.indexOf(u'/', a + 1);
        if (hostEnd < 0)
            hostEnd = rest.size();
        bool host = hostEnd > a + 1;
        for (qsizetype i = a + 1; host && i < hostEnd; ++i)
            host = isHostCharacter(rest.at(i));
        if (host && colon >= 0 && colon < a && colon < slash)
            return a;
    }
    return -1;
}

// A URL's rule: the authority ends at the first '/', '?' or '#'.
qsizetype authorityEnd(const QString &rest)
{
    qsizetype end = rest.size();
    for (QChar c : {u'/', u'?', u'#'}) {
        const qsizetype at = rest.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

// The '@' that ends the user-info part of `rest` (the address after its scheme), or -1:
// otherwise the last '@' in the URL's authority.
qsizetype userInfoEnd(const QString &rest)
{
    const qsizetype typed = typedUserInfoEnd(rest);
    return typed >= 0 ? typed : rest.left(authorityEnd(rest)).lastIndexOf(u'@');
}

bool isDigits(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Whether a URL parser (Go's, which restic uses) accepts `authority` as
// [user-info@]host[:port].
bool isUrlAuthority(const QString &authority)
{
    const qsizetype at = authority.lastIndexOf(u'@');
    for (QChar c : authority.left(std::max<qsizetype>(at, 0)))
        if (!(c.unicode() < 0x80 && c.isLetterOrNumber()) &&
            !QStringLiteral("-._:~!$&'()*+,;=%@").contains(c))
            return false;
    QString host = authority.mid(at + 1);
    if (host.isEmpty())
        return false;
    if (host.front() == u'[') {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            return false;
        const QString after = host.mid(close + 1);
        return after.isEmpty() || (after.front() == u':' && isDigits(after.mid(1)));
    }
    if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
        if (!isDigits(host.mid(colon + 1)))
            return false;
        host.truncate(colon);
    }
    for (QChar c : host)
        if (c.unicode() < 0x80 && !c.isLetterOrNumber() &&
            !QStringLiteral("-._~!$&'()*+,;=%:[]<>\"").contains(c))
            return false;
    return true;
}

} // namespace

bool isAmbiguousAddress(const QString &address)
{
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return false;
    const QString rest = address.mid(scheme + 3);
    const qsizetype typed = typedUserInfoEnd(rest);
    const qsizetype end = authorityEnd(rest);
    return typed >= 0 && typed != rest.left(end).lastIndexOf(u'@') &&
           isUrlAuthority(rest.left(end));
}

AddressPassword splitAddressPassword(const QString &address)
{
    const QString masked = maskedAddress(address);
    if (masked == address || isAmbiguousAddress(address))
        return {address, {}};
    // maskedAddress() put "***" where the password was: the same prefix, the same tail.
    const qsizetype start = masked.indexOf(QStringLiteral(":***@")) + 1;
    const qsizetype tail = masked.size() - start - 3;
    return {address.left(start - 1) + address.right(tail),
            address.mid(start, address.size() - start - tail)};
}

QString maskedAddress(const QString &address)
{
    qsizetype start = address.indexOf(QStringLiteral("://"));
    if (start >= 0) {
        start += 3;
    } else {
        start = address.indexOf(u':');
        if (start < 0)
            return address;
        ++start;
    }
    const QString rest = address.mid(start);
    const qsizetype at = userInfoEnd(rest);
    if (at < 0)
        return address;
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0 || colon > at)
        return address;
    return address.left(start + colon + 1) + QStringLiteral("***") + address.mid(start + at);
}
