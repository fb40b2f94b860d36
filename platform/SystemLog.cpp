#include "platform/SystemLog.h"

#include <cstdio>
#include <syslog.h>

SystemLog::SystemLog()
{
    openlog("brindlewick", LOG_PID, LOG_USER);
}

SystemLog::~SystemLog()
{
    closelog();
}

void SystemLog::write(const QString &line)
{
    const QByteArray text = line.toUtf8();
    // The line is data, never a format: a "%" in a path or a tool's answer stays as it is.
    syslog(LOG_NOTICE, "%s", text.constData());
    std::fprintf(stderr, "%s\n", text.constData());
}
