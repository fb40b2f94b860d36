#pragma once

#include <QString>

// What the first-run views say about the backup engine and where backups go: true for the
// platform the program runs on (one file per platform under platform/linux and platform/macos).
// Rich text where the label shows rich text.
namespace FirstRunTexts {

// Welcome view: what makes the backups and what the user still has to set up elsewhere.
QString engineAndDestination();
// Missing-tool view: what is missing (the path follows it), then how it can be had.
QString toolMissing();
QString howToInstall();
// Instructions view: the steps (the path follows them).
QString installationSteps();
// Whether the missing-tool view offers to download the helper script: not where the tool is
// part of the system, on a volume nothing can install to.
bool offersHelperDownload();

} // namespace FirstRunTexts
