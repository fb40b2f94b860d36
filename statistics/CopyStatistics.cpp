#include "app/HWAppDelegate.h"

void HWAppDelegate::setFilesCopied(qint64) {}
void HWAppDelegate::setBytesCopied(qint64) {}
void HWAppDelegate::flushStatistic() {}
qint64 HWAppDelegate::getFilesCopiedLastBackup()
{
    return 0;
}
qint64 HWAppDelegate::getFilesCopiedTotal()
{
    return 0;
}
qint64 HWAppDelegate::getBytesCopiedLastBackup()
{
    return 0;
}
qint64 HWAppDelegate::getBytesCopiedTotal()
{
    return 0;
}
