#pragma once
// Time-outs of the web-service requests (milliseconds). The defaults suit a site network;
// a value of 0 or less keeps the current one.

struct WsTimeouts
{
    int iConnectMs = 3000;
    int iReadMs = 30000;   // per read: a large map arrives in many reads
    int iWriteMs = 10000;
    // The whole call, from connecting to the last byte of the answer: a server sending
    // slowly, a byte at a time, cannot hold the calling thread longer.
    int iTotalMs = 120000;
};

void WS_SetTimeouts(const WsTimeouts& timeouts);
WsTimeouts WS_GetTimeouts();
