#pragma once
// Time-outs of the web-service requests (milliseconds). The defaults suit a site network;
// a value of 0 or less keeps the current one.

struct WsTimeouts
{
    int iConnectMs = 3000;
    int iReadMs = 30000;   // per read: a large map arrives in many reads
    int iWriteMs = 10000;
};

void WS_SetTimeouts(const WsTimeouts& timeouts);
WsTimeouts WS_GetTimeouts();
