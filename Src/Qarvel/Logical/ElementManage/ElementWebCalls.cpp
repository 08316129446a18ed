/*
 * Fills each of the nine members of CElementWebCalls with its matching WS_ function, so the
 * default set of calls loads elements straight from the web service.
 */
#include "ElementManage/ElementWebCalls.h"

#include "webservice/WebServer.h"

CElementWebCalls CElementWebCalls::WebService()
{
    CElementWebCalls calls;
    calls.getAllBufferLinkPoint = WS_GetAllBufferLinkPoint;
    calls.getAllWlEndCrossPoint = WS_GetAllWlEndCrossPoint;
    calls.getAllWlPassagewayPoint = WS_GetAllWlPassagewayPoint;
    calls.getAllWlTemporaryStoragePoint = WS_GetAllWlTemporaryStoragePoint;
    calls.getSelShelf = WS_GetSelShelf;
    calls.getMapDateInfo = WS_GetMapDateInfo;
    calls.getAllHole = WS_GetAllHole;
    calls.getAllSpace = WS_GetAllSpace;
    calls.getAllLiftLinkPoint = WS_GetAllLiftLinkPoint;
    return calls;
}
