/*
 * Activation does nothing on Linux, so callers need no platform check.
 */
#include "platform/ProcessActivation.h"

void activateProcess() {}
