#include "platform/SystemDiskMonitor.h"
#include "tests/support/EventWait.h"
#include "tests/support/PrivateSystemBus.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

const QString udisks = "org.freedesktop.UDisks2";
const QString udisksPath = "/org/freedesktop/UDisks2";

bool mockCall(const QString &method, const QVariantList &arguments)
{
    return PrivateSystemBus::call(udisks, udisksPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                  method, arguments)
               .type() == QDBusMessage::ReplyMessage;
}

} // namespace

// udisks2's change of a file system's mount points reaches the handler as each new mount point;
// an unmount (no mount point) does not, nor anything after the handler was cleared.
TEST(DiskMonitor, HearsUDisksMountsOnly)
{
    PrivateSystemBus bus;
    if (!bus.unavailable().isEmpty())
        GTEST_SKIP() << bus.unavailable().toStdString();
    // Listening starts before udisks2 is there, as after a restart of the service.
    SystemDiskMonitor monitor;
    QStringList mounted;
    monitor.onMounted([&mounted](const QString &point) { mounted << point; });
    ASSERT_TRUE(bus.startTemplate(BRINDLEWICK_FIXTURES_DIR "/udisks2.py", udisks));

    ASSERT_TRUE(mockCall("Mount", {QStringLiteral("/media/me/Backup Disk")}));
    ASSERT_TRUE(waitUntil([&] { return !mounted.isEmpty(); }));
    EXPECT_EQ(mounted, QStringList{"/media/me/Backup Disk"});

    // The unmount and the next mount come in order on one connection: once the second mount
    // has arrived, the unmount was not taken for one.
    ASSERT_TRUE(mockCall("Unmount", {}));
    ASSERT_TRUE(mockCall("Mount", {QStringLiteral("/media/me/Other")}));
    ASSERT_TRUE(waitUntil([&] { return mounted.size() > 1; }));
    EXPECT_EQ(mounted, (QStringList{"/media/me/Backup Disk", "/media/me/Other"}));

    monitor.onMounted({});
    ASSERT_TRUE(mockCall("Unmount", {}));
    ASSERT_TRUE(mockCall("Mount", {QStringLiteral("/media/me/Third")}));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(mounted.size(), 2);
    bus.stopService(udisks);
}
