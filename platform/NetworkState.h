#pragma once

// Whether the network the machine uses now costs the user by the byte.
class NetworkState
{
public:
    virtual ~NetworkState() = default;
    // False when it cannot be told: a missing service never holds a backup back.
    virtual bool metered() = 0;
};
