#pragma once

#include "platform/Platform.h"

#include <memory>

// Owns the production versions of every seam for the life of the program.
class ProductionPlatform
{
public:
    explicit ProductionPlatform(const QString &tmutilPath);
    ~ProductionPlatform();
    Platform platform();

private:
    struct Seams;
    std::unique_ptr<Seams> seams;
};
