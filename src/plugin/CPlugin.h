// CPlugin: the one plug-in instance, between IPC_CREATE and IPC_DESTROY.
#ifndef SKILLPLANNER_PLUGIN_CPLUGIN_H
#define SKILLPLANNER_PLUGIN_CPLUGIN_H

#include "containers/CStack.h"
#include "skillplanner/ipc.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

class CPlugin {
public:
    CPlugin() = default;
    CPlugin(const CPlugin&) = delete;
    CPlugin& operator=(const CPlugin&) = delete;
    virtual ~CPlugin();

    // Deletes every world record and frees the three lists' blocks.
    void ClearWorld();

    IPCCallback m_callback = nullptr;  // set by IPC_SET_CALLBACK
    // The world as the last refresh built it; the instance owns every record.
    CStack<CPlayer*> m_playerList1;  // the host's first id list, in its order
    CStack<CPlayer*> m_playerList2;  // the host's second id list
    CStack<CFlag*> m_flagList;
};

// The current instance; null when there is none.
extern CPlugin* g_pPlugin;

#endif  // SKILLPLANNER_PLUGIN_CPLUGIN_H
