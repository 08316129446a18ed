#pragma once
// The web-service calls the element manager loads from. They default to the WS_ functions;
// tests put fakes of the same signatures in their place.

#include "webservice/WsRecords.h"

#include <functional>
#include <string>
#include <vector>

struct CElementWebCalls
{
    using ElementCall = std::function<int(std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& elements)>;

    ElementCall getAllBufferLinkPoint;
    ElementCall getAllWlEndCrossPoint;
    ElementCall getAllWlPassagewayPoint;
    ElementCall getAllWlTemporaryStoragePoint;
    ElementCall getSelShelf;
    ElementCall getMapDateInfo;
    ElementCall getAllHole;
    ElementCall getAllSpace;
    ElementCall getAllLiftLinkPoint;

    static CElementWebCalls WebService();
};
