#pragma once

#include "tests/support/NotificationService.h"

#include <gtest/gtest.h>

// One fake notification service on a private session bus for all the tests of an executable:
// made before the first test, stopped after the last. The pointer is set meanwhile.
class NotificationServiceEnvironment : public testing::Environment
{
public:
    explicit NotificationServiceEnvironment(NotificationService *&service) : service(service) {}
    void SetUp() override { service = new NotificationService; }
    void TearDown() override
    {
        delete service;
        service = nullptr;
    }

private:
    NotificationService *&service;
};
