#pragma once
// A site simulator on free loopback ports for the shell's tests, with a fast fleet.

#include "SiteSimulator.h"
#include "SimWebService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const char* UiScenarioText()
{
    return R"({
      "seed": 11,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 4,
          "chargers": [ { "x": 2, "y": 2 } ],
          "shelves": [ { "x": 6, "y": 6, "name": "S1", "podCode": "P1", "text3": "", "text4": "S1" } ] },
        { "code": "B2", "name": "Annex", "rows": 4, "columns": 4, "robots": 0 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// Two maps, each with a robot control server and robots of its own: "Hall" (A1, eight
// robots on cells of every kind; its server keeps the name "zor") and "Annex" (B2, three).
inline const char* TwoHallsScenarioText()
{
    return R"({
      "seed": 17,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 8,
          "cells": "random" },
        { "code": "B2", "name": "Annex", "rows": 8, "columns": 10, "leftBottomX": 1, "leftBottomY": 1, "robots": 3 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

class UiSite
{
public:
    explicit UiSite(const char* scenarioText = UiScenarioText())
    {
        SimScenario scenario;
        std::string error;
        EXPECT_TRUE(scenario.Load(scenarioText, error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        started = sim->Start(SimPorts());
    }
    int WebPort() const { return sim->Ports().iWeb; }

    std::unique_ptr<CSiteSimulator> sim;
    bool started = false;
};
