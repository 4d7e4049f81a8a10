// Loading the real plug-in behind the layer.
#ifndef SKILLPLANNER_PLUGINS_LAYER_REALPLUGIN_H
#define SKILLPLANNER_PLUGINS_LAYER_REALPLUGIN_H

#include <string>

#include "LayerSettings.h"
#include "skillplanner/ipc.h"

// Loads the library at the full path and returns its IPCProcessMsg; null with
// the reason in error. The library is never unloaded: the host may still hold
// records the plug-in gave it, and a plug-in is not built to be unloaded
// under a running host.
IPCProcessMsgFn LoadRealPlugin(const CNativePath& path, std::string& error);

#endif  // SKILLPLANNER_PLUGINS_LAYER_REALPLUGIN_H
