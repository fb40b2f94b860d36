#pragma once

#include <functional>

// One instance per user session: the first start claims the session; a later one hands over
// to it and ends.
class InstanceGuard
{
public:
    enum class Claim {
        First,      // this process runs; later starts reach its handover handler
        HandedOver, // another instance runs and was asked to come forward
        NoAnswer,   // another instance holds the session but could not be reached
    };

    virtual ~InstanceGuard() = default;
    // Asked once, before anything else of the program is opened.
    virtual Claim claim() = 0;
    // Called from the event loop in the first instance whenever a later start hands over.
    // An empty handler stops the calls.
    virtual void setHandoverHandler(std::function<void()> handler) = 0;
};
