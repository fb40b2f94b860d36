#pragma once

#include "platform/InstanceGuard.h"

// Claims whatever the test says; handOver() plays a later start.
class ScriptedInstanceGuard final : public InstanceGuard
{
public:
    Claim claim() override { return answer; }
    void setHandoverHandler(std::function<void()> newHandler) override
    {
        handler = std::move(newHandler);
    }
    void handOver()
    {
        if (handler)
            handler();
    }
    bool hasHandler() const { return bool(handler); }

    Claim answer = Claim::First;
    std::function<void()> handler;
};
