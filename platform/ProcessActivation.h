#pragma once

// Makes this program the active one, so that the window it shows next comes to the front: a
// menu-bar-only app on macOS otherwise opens its windows behind the others. Nothing to do on
// Linux, where raising the window is enough.
void activateProcess();
