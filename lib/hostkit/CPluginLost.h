// Thrown by an entry that stands in for a plug-in running in another process
// (lib/remote's CRemotePlugin) when that process ended, hung or broke the
// channel: the message cannot return. The session lets it through to the
// host that sent the message, unchanged, as it lets nothing else through;
// it never passes a plug-in's frames, since only the host's own code calls
// a stand-in entry.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CPLUGINLOST_H
#define SKILLPLANNER_LIB_HOSTKIT_CPLUGINLOST_H

struct CPluginLost {};

#endif  // SKILLPLANNER_LIB_HOSTKIT_CPLUGINLOST_H
