#pragma once

#include "platform/InstanceGuard.h"
#include "platform/Platform.h"

#include <memory>

// Owns the production versions of every seam for the life of the program.
class ProductionPlatform
{
public:
    explicit ProductionPlatform(const QString &tmutilPath);
    ~ProductionPlatform();
    // Settles whether this start runs, before any other seam opens anything (the preferences
    // file, the display's idle counter).
    InstanceGuard::Claim claimInstance();
    Platform platform();

private:
    struct Early;
    struct Seams;
    std::unique_ptr<Early> early;
    std::unique_ptr<Seams> seams;
    QString tmutilPath;
};
