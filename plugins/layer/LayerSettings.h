// Where the layer finds the real plug-in and puts its recordings, from the
// environment, read at every IPC_CREATE (the plug-in's path only at the
// first):
//   SKILLPLANNER_LAYER_PLUGIN      path of the real plug-in; default: the
//                                  plug-in's file name with "-real" before its
//                                  extension, beside the layer
//   SKILLPLANNER_LAYER_RECORD      the record folder, made with its missing
//                                  parents when it does not exist; default:
//                                  the working directory
//   SKILLPLANNER_LAYER_CHECK_ONLY  any value but empty or "0": check, record
//                                  nothing
// On Windows every path and value is read and used as UTF-16, so that it may
// hold any character the system allows.
#ifndef SKILLPLANNER_PLUGINS_LAYER_LAYERSETTINGS_H
#define SKILLPLANNER_PLUGINS_LAYER_LAYERSETTINGS_H

#include <string>

#if defined(_WIN32)
using CNativePath = std::wstring;
#else
using CNativePath = std::string;
#endif

struct CLayerSettings {
    CNativePath m_plugin;        // a full path
    CNativePath m_recordFolder;  // a full path
    bool m_record = true;
};

CLayerSettings ReadLayerSettings();

// A path as UTF-8, for log texts and the recording.
std::string PathText(const CNativePath& path);

#endif  // SKILLPLANNER_PLUGINS_LAYER_LAYERSETTINGS_H
