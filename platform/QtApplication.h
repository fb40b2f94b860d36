/*
 * Application on top of Qt's widgets and its event loop.
 */
#pragma once

#include "platform/Application.h"

class QtApplication final : public Application
{
public:
    void activate() override;
    void terminate() override;
};
