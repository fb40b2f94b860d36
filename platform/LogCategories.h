#pragma once

#include <QLoggingCategory>

// One category per component; debug lines are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcToolClient)
Q_DECLARE_LOGGING_CATEGORY(lcScheduler)
Q_DECLARE_LOGGING_CATEGORY(lcStatistics)
Q_DECLARE_LOGGING_CATEGORY(lcHealth)
Q_DECLARE_LOGGING_CATEGORY(lcStatusMenu)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
