#pragma once
// The work of a map switch that lies beside the map library: leaving the old map (its
// server connections closed, its robots forgotten), making the new map current, reloading
// the new map's point lists and registering its robots, and opening the new map's server
// connections. The map bar drives it and does the map library's part itself.
//
// Threads: BeginSwitch, LeaveMap and OpenConnections run on the GUI thread. PrepareMap may
// run on a pool thread while the GUI thread waits in a loading dialog; it takes only its
// arguments and the managers it calls, which guard their state with their own locks,
// while the message threads keep writing robots into the store.

#include <map>
#include <string>
#include <vector>

namespace Qarvel {

class CMapSwitch
{
public:
    // The robot that holds the map-wide blocked cells.
    static constexpr int kBlockHolderRobotId = 999999;

    // The map to show first of the list (map code to map name): the stored map when the list
    // has it, else the first of the list; a stored map the list lacks (renamed or removed on
    // the server) is logged. Empty only for an empty list.
    static std::string FirstMapOf(const std::map<std::string, std::string>& maps, const std::string& storedCode);

    // Closes the connections of the current map (its task platform server's, when it has
    // one, and its robot control server's) and removes the map's robots from the robot store,
    // the block holder too. Returns the map library's element indexes (above 0) that those
    // robots held, for the caller to delete. Nothing when there is no current map or the
    // map information does not know it.
    static std::vector<int> LeaveMap();

    // Makes mapCode the current map and points the stored view at it: the settings' current
    // map becomes this map of the logged-in server, and the stored view goes back to scale
    // 1.0 at (0.5, 0.5) unless this is the first map shown (no current map before) and the
    // view was stored for this very map of this server. True when there was a current map
    // before.
    static bool BeginSwitch(const std::string& mapCode);

    // Loads the map's cameras and, by platform type, its point lists from the web service,
    // and registers the map's robots in the robot store as off-line and not on the map.
    static void PrepareMap(const std::string& mapCode, int platformType);

    // Opens the connection to the map's robot control server, and on platform type 1 to its
    // task platform server. Other types reload the task manager instead: true tells the
    // caller to do so (CTaskMgr::Init asks the web service, so the GUI hands it to a call
    // thread). No robot control connection for a map the map information does not know.
    static bool OpenConnections(const std::string& mapCode, int platformType, void* owner);
};

} // namespace Qarvel
