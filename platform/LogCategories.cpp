/*
 * Defines the logging categories, each enabled from QtInfoMsg upwards, so a category's debug lines
 * stay hidden until a logging rule turns them on.
 */
#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcApp, "brindlewick.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcToolClient, "brindlewick.toolclient", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScheduler, "brindlewick.scheduler", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStatistics, "brindlewick.statistics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHealth, "brindlewick.health", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStatusMenu, "brindlewick.statusmenu", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "brindlewick.settings", QtInfoMsg)
