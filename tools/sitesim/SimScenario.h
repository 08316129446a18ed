#pragma once
// A site as a scenario file describes it: users, maps with their grids and elements,
// robots, rates and the seed. Everything random (cell values of a "random" map, robot
// start cells) is drawn here from the seed, so one file and one seed give one site.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

struct SimUser
{
    std::string strName;
    std::string strPassword;
    std::string strMapRights;   // "ALL" or map codes
    std::string strAuthCodes;
};

struct SimCell
{
    int x = 0;
    int y = 0;
};

struct SimMap
{
    std::string strCode;
    std::string strName;
    int iTypeCode = 1;   // 1 grid map, 2 point map
    int iRows = 0;
    int iColumns = 0;
    int iUnitWidth = 1000;
    int iUnitHeight = 1000;
    int iLeftBottomX = 1;
    int iLeftBottomY = 1;
    int iRobotCount = 0;
    bool bRandomCells = false;   // else all cells 0 but chargers, spaces, holes
    // "layout": "warehouse": the cells, chargers, shelves and workbenches are drawn as a
    // storage hall (SimWarehouse.h) instead of being read from the file.
    bool bWarehouse = false;
    // "motion": "tasks": the robots carry pods between shelves and workbenches and charge
    // when low (SimWork.h) instead of walking at random; needs the warehouse layout.
    bool bTaskMotion = false;
    // "motion": "still": the robots stand where they were placed and move only toward a
    // target they are sent to, where they stop again (a quiet site).
    bool bStill = false;
    // The record's content is made from the map itself once its cells are drawn: a grid
    // map's cells as the playback program reads them ("content": "cells"), a point map's
    // topology points, each joined to the next, as the map library reads them ("points").
    bool bGeneratedContent = false;
    std::vector<std::int32_t> vecCellValues;
    std::vector<std::int32_t> vecCellDirections;
    std::vector<SimCell> vecChargers;
    // Records in their wire form (docs/webservice.md), map code filled in.
    Json::Value record;            // the map record without grids and ports
    Json::Value topology, cross, pointInfo, workbench;
    Json::Value shelves, spaces, holes, liftLinks, bufferLinks, mapDates;
    Json::Value endCrosses, passageways, temporaryStorages;

    bool IsGrid() const { return iTypeCode == 1; }
    bool Contains(int x, int y) const;
};

struct SimRobotStart
{
    int iId = 0;
    std::string strMapCode;
    SimCell cell;
};

struct SimRates
{
    int iTickMs = 500;        // one robot step and one ROBOT_STATUS per robot
    int iPathEvery = 2;       // in ticks
    int iChargeEvery = 4;
    int iBlockEvery = 10;
    int iAlarmEvery = 20;
    int iSeriousAlarmEvery = 0;   // every n-th raised alarm is serious (level 3); 0: none
    int iTaskEvery = 4;       // TASK_INFO_PUB of the task platform server
    int iEcsEvery = 4;        // ECS task rows to the broker, when one is given
    int iKeepAliveMs = 1000;
};

struct SimScenario
{
    unsigned int uSeed = 1;
    SimRates rates;
    std::string strZorGeneration = "B";   // the robot control server's dialect: "A", "B" or "C"
    // Each map has a robot control server of its own, which publishes only that map's robots
    // (the file's "serverPerMap"); else one server publishes every map.
    bool bServerPerMap = false;
    // Alarm times follow the wall clock ("clock": "wall"); else they count from a fixed
    // start, so that a run repeats to the byte.
    bool bWallClock = false;
    std::vector<SimUser> vecUsers;
    std::vector<SimMap> vecMaps;
    std::vector<SimRobotStart> vecRobots;
    Json::Value data;   // the file's "data" section: records served as they are

    // Parses the file's text; false with a reason in error when it does not hold a site.
    bool Load(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    // The seed of the file unless the caller gives another (0 keeps the file's).
    void SetSeed(unsigned int seed) { if (seed) uSeed = seed; }
    // Draws grids and robot cells; call after Load and SetSeed.
    void Generate();

    const SimUser* FindUser(const std::string& name) const;
    const SimMap* FindMap(const std::string& code) const;
};
