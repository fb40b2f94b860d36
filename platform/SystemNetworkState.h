#pragma once

#include "platform/NetworkState.h"

#include <memory>

// The network's cost as the operating system reports it.
class SystemNetworkState final : public NetworkState
{
public:
    SystemNetworkState();
    ~SystemNetworkState() override;
    bool metered() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
