#include "settings/AddressMasking.h"

namespace {

bool isHostCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral(".-_:[]%").contains(c);
}

// The '@' that ends the user-info part of `rest` (the address after its scheme), or -1.
qsizetype userInfoEnd(const QString &rest)
{
    // Reserved characters may be typed into a password: the last '@' followed by a host name
    // and preceded by "user:" (a ':' before any '/').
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

    // Otherwise a URL's rule: the authority ends at the first '/', '?' or '#', its user-info
    // at the last '@' in it.
    qsizetype authorityEnd = rest.size();
    for (QChar c : {u'/', u'?', u'#'}) {
        const qsizetype at = rest.indexOf(c);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    return rest.left(authorityEnd).lastIndexOf(u'@');
}

} // namespace

AddressPassword splitAddressPassword(const QString &address)
{
    const QString masked = maskedAddress(address);
    if (masked == address)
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
