#include "platform/ProcessActivation.h"

#import <AppKit/AppKit.h>

void activateProcess()
{
    if (@available(macOS 14, *))
        [NSApp activate];
    else
        [NSApp activateIgnoringOtherApps:YES];
}
