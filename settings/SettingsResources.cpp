#include "settings/SettingsResources.h"

#include <QtGlobal>

void loadSettingsResources()
{
    // The resources are linked from a static library, whose unreferenced initialisers the
    // linker drops; registering them by name keeps them.
    static bool loaded = false;
    if (loaded)
        return;
    Q_INIT_RESOURCE(settings);
    loaded = true;
}
