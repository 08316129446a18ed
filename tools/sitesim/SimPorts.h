#pragma once
// Ports the simulator's servers listen on (127.0.0.1); 0 before a server started.

struct SimPorts
{
    int iWeb = 0;
    int iZorPub = 0;
    int iZorCtrl = 0;
    int iAlarmPub = 0;
    int iAlarmCtrl = 0;
    int iTps = 0;       // framed TCP requests
    int iTpsPub = 0;
    int iTpsCtrl = 0;
};
