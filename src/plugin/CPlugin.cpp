/*
 * Frees the world records the instance owns, on request and at destruction.
 */
#include "plugin/CPlugin.h"

#include "containers/OwnedElements.h"

CPlugin* g_pPlugin = nullptr;

CPlugin::~CPlugin() { ClearWorld(); }

void CPlugin::ClearWorld() {
    DeleteElements(m_playerList1);
    DeleteElements(m_playerList2);
    DeleteElements(m_flagList);
}
