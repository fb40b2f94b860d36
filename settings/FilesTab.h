#pragma once

#include "timemachine/FilesClient.h"

#include <functional>
#include <memory>

class QWidget;

// Fills the settings window's empty "Files" page with the Files pane the first time the page
// shows: a window that never shows it builds no pane and starts no tool.
void fillFilesTabOnFirstShow(QWidget *page,
                             std::function<std::unique_ptr<FilesClient>()> makeClient);
