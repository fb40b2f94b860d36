#pragma once

// Registers the settings resources (interval list, destination icons) before their first use.
void loadSettingsResources();
