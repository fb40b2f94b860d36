#include "platform/TimeMachineApplication.h"

#import <AppKit/AppKit.h>

// Time Machine's application (the one that shows the backups, not its settings) is found by
// its bundle identifier: it moved to /System/Applications with macOS 10.15, and Launch
// Services knows where it is on every system.
QString timeMachineApplication()
{
    NSURL *url = [[NSWorkspace sharedWorkspace]
        URLForApplicationWithBundleIdentifier:@"com.apple.backup.launcher"];
    if (url && url.fileURL)
        return QString::fromNSString(url.path);
    return QStringLiteral("/System/Applications/Time Machine.app");
}
