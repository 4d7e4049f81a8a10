// The file a session is recorded into, in the record folder:
// skillplanner-layer-PID-TIME-N.EXT, the process id, the UTC time of
// IPC_CREATE and the session's number in the process (1 the first). The
// folder is made with its missing parents. A name that is taken (a file of
// an earlier process with the same id, in the same second) is tried again
// with "-2", "-3", ... after N; any other failure ends the attempt.
#ifndef SKILLPLANNER_PLUGINS_LAYER_SESSIONFILE_H
#define SKILLPLANNER_PLUGINS_LAYER_SESSIONFILE_H

#include <string>

#include "layer/LayerSettings.h"
#include "recording/RecordingWriter.h"

enum class ESessionFile {
    kOpen,
    kNoFolder,  // the folder does not exist and cannot be made
    kNoFile,    // the file cannot be made or its header written
};

// Opens writer on the session's file; error says why not, naming the
// folder or the file.
ESessionFile OpenSessionFile(CRecordingWriter& writer, const CNativePath& folder, long long session,
                             const std::string& plugin, std::string& error);

#endif  // SKILLPLANNER_PLUGINS_LAYER_SESSIONFILE_H
