#include "plugin/CPlugin.h"

CPlugin* g_pPlugin = nullptr;

namespace {

template <typename T>
void DeleteAll(CStack<T*>& list) {
    for (int i = 0; i < list.GetCount(); ++i) delete list.GetAt(i);
    list.RemoveAll();
}

}  // namespace

CPlugin::~CPlugin() { ClearWorld(); }

void CPlugin::ClearWorld() {
    DeleteAll(m_playerList1);
    DeleteAll(m_playerList2);
    DeleteAll(m_flagList);
}
