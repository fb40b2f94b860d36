#pragma once

#include "platform/Alert.h"

class RunLoop;

// A modal alert as an own dialog; while it runs, the run loop counts as tracking.
class DialogAlert final : public Alert
{
public:
    explicit DialogAlert(RunLoop &runLoop) : runLoop(runLoop) {}
    int runModal(const AlertSpec &content) override;

private:
    RunLoop &runLoop;
};
