/*
 * Builds a SimScenario from JSON text in two phases. Load checks and copies the settings, users
 * and maps, and fails with a reason at the first bad value. Generate then draws each map's cells,
 * builds any generated map content and places the robots. All of this comes from a single mt19937
 * seeded with uSeed and used across the maps in file order, so adding or reordering a map changes
 * the draws of every later map. Robot ids run from 1 across all maps in that same order. FindUser
 * and FindMap return pointers into the vectors, which last only until the vectors change.
 */
#include "SimScenario.h"
#include "SimJson.h"

#include "SimWarehouse.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

namespace {

// Largest grid the client takes.
constexpr long long kMaxCells = 2048000;

int IntOr(const Json::Value& o, const char* key, int fallback)
{
    // The fallback is also used when the key holds a value of another type, or when o is not an
    // object.
    return o.isObject() && o[key].isInt() ? o[key].asInt() : fallback;
}

// mm as metres with three decimals, the way map documents write positions.
std::string Metres(int mm)
{
    char text[32];
    // The result has three decimals: 1500 mm gives "1.500" and -250 gives "-0.250".
    std::snprintf(text, sizeof(text), "%.3f", mm / 1000.0);
    return text;
}

std::string TextOr(const Json::Value& o, const char* key, const std::string& fallback)
{
    return o.isObject() && o[key].isString() ? o[key].asString() : fallback;
}

// Element lists get the map code of their map.
Json::Value ElementList(const Json::Value& list, const std::string& mapCode)
{
    Json::Value out(Json::arrayValue);
    if (!list.isArray())
        return out;
    // item is a copy, so the input stays untouched; a mapCode the item already had is overwritten,
    // and non-object entries are dropped.
    for (Json::Value item : list) {
        if (!item.isObject())
            continue;
        item["mapCode"] = mapCode;
        out.append(item);
    }
    return out;
}

Json::Value ArrayOr(const Json::Value& o, const char* key)
{
    // Returns a copy, or an empty array when the key is missing or not an array.
    return o.isObject() && o[key].isArray() ? o[key] : Json::Value(Json::arrayValue);
}

} // namespace

bool SimMap::Contains(int x, int y) const
{
    // The range is half-open: with leftBottomX 1 and 10 columns, x from 1 to 10 is inside and 11
    // is not.
    return x >= iLeftBottomX && y >= iLeftBottomY && x < iLeftBottomX + iColumns && y < iLeftBottomY + iRows;
}

bool SimScenario::Load(const std::string& text, std::string& error)
{
    Json::Value root;
    if (!SimParseJson(text, root, error) || !root.isObject()) {
        // The generic reason is used only when the parser left none, as happens when valid JSON is
        // not an object.
        if (error.empty())
            error = "the scenario is not a JSON object";
        return false;
    }
    // An absent seed gives 1, and a negative one wraps to a large unsigned value.
    uSeed = static_cast<unsigned int>(IntOr(root, "seed", 1));
    strZorGeneration = TextOr(root, "zorGeneration", "B");
    bServerPerMap = root.get("serverPerMap", false).asBool();
    const std::string clock = TextOr(root, "clock", "fixed");
    if (clock != "fixed" && clock != "wall") {
        error = "clock must be fixed or wall";
        return false;
    }
    bWallClock = clock == "wall";
    if (strZorGeneration != "A" && strZorGeneration != "B" && strZorGeneration != "C") {
        error = "zorGeneration must be A, B or C";
        return false;
    }
    const Json::Value& rates = root["rates"];
    // Each rate starts from its current value, so a missing key keeps it, and is clamped from
    // below. A tickMs of 3 becomes 10, and a pathEvery of 0 becomes 1, which keeps the modulo in
    // the robot server's Tick defined. seriousAlarmEvery alone may stay 0.
    this->rates.iTickMs = std::max(10, IntOr(rates, "tickMs", this->rates.iTickMs));
    this->rates.iPathEvery = std::max(1, IntOr(rates, "pathEvery", this->rates.iPathEvery));
    this->rates.iChargeEvery = std::max(1, IntOr(rates, "chargeEvery", this->rates.iChargeEvery));
    this->rates.iBlockEvery = std::max(1, IntOr(rates, "blockEvery", this->rates.iBlockEvery));
    this->rates.iAlarmEvery = std::max(1, IntOr(rates, "alarmEvery", this->rates.iAlarmEvery));
    this->rates.iSeriousAlarmEvery = std::max(0, IntOr(rates, "seriousAlarmEvery", this->rates.iSeriousAlarmEvery));
    this->rates.iTaskEvery = std::max(1, IntOr(rates, "taskEvery", this->rates.iTaskEvery));
    this->rates.iEcsEvery = std::max(1, IntOr(rates, "ecsEvery", this->rates.iEcsEvery));
    this->rates.iKeepAliveMs = std::max(100, IntOr(rates, "keepAliveMs", this->rates.iKeepAliveMs));

    // Users without a name are skipped rather than rejected.
    vecUsers.clear();
    for (const Json::Value& u : ArrayOr(root, "users")) {
        SimUser user;
        user.strName = TextOr(u, "name", "");
        user.strPassword = TextOr(u, "password", "");
        user.strMapRights = TextOr(u, "mapRights", "ALL");
        user.strAuthCodes = TextOr(u, "authCodes", "");
        if (!user.strName.empty())
            vecUsers.push_back(user);
    }

    vecMaps.clear();
    std::set<std::string> codes;
    for (const Json::Value& m : ArrayOr(root, "maps")) {
        SimMap map;
        map.strCode = TextOr(m, "code", "");
        // insert(...).second is false for a repeated code, so an empty code and a duplicate code
        // both fail here.
        if (map.strCode.empty() || !codes.insert(map.strCode).second) {
            error = "every map needs its own code";
            return false;
        }
        map.strName = TextOr(m, "name", map.strCode);
        // Any kind other than "point", including a missing kind, gives a grid map (type 1).
        map.iTypeCode = TextOr(m, "kind", "grid") == "point" ? 2 : 1;
        map.iRows = IntOr(m, "rows", 0);
        map.iColumns = IntOr(m, "columns", 0);
        map.iUnitWidth = IntOr(m, "unitWidth", 1000);
        map.iUnitHeight = IntOr(m, "unitHeight", 1000);
        map.iLeftBottomX = IntOr(m, "leftBottomX", 1);
        map.iLeftBottomY = IntOr(m, "leftBottomY", 1);
        map.iRobotCount = IntOr(m, "robots", 0);
        // The product is taken in long long so large sides cannot overflow before the check: 2000
        // by 1024 is 2,048,000 and passes, while 2000 by 1025 fails.
        if (map.iRows < 1 || map.iColumns < 1 ||
            static_cast<long long>(map.iRows) * map.iColumns > kMaxCells || map.iRobotCount < 0) {
            error = "map " + map.strCode + ": rows and columns must be 1 or more, at most 2,048,000 cells";
            return false;
        }
        for (const Json::Value& c : ArrayOr(m, "chargers"))
            map.vecChargers.push_back(SimCell{IntOr(c, "x", 0), IntOr(c, "y", 0)});
        map.record = Json::Value(Json::objectValue);
        map.record["code"] = map.strCode;
        map.record["name"] = map.strName;
        map.record["spareText1"] = "";
        map.record["spareText2"] = "";
        const std::string content = TextOr(m, "content", "");
        // Content is generated only when the file names the kind that fits the map ("cells" for a
        // grid map, "points" for a point map); any other text is kept literally, and generated
        // content stays empty until Generate fills it.
        map.bGeneratedContent = content == (map.iTypeCode == 1 ? "cells" : "points");
        map.record["content"] = map.bGeneratedContent ? std::string() : content;
        map.record["tpsMapCode"] = TextOr(m, "tpsMapCode", map.strCode);
        map.record["groundTypeCode"] = TextOr(m, "groundTypeCode", map.strCode);
        map.record["rows"] = map.iRows;
        map.record["columns"] = map.iColumns;
        map.record["unitWidth"] = map.iUnitWidth;
        map.record["unitHeight"] = map.iUnitHeight;
        map.record["orgType"] = IntOr(m, "orgType", 0);
        map.record["typeCode"] = map.iTypeCode;
        map.record["leftBottomX"] = map.iLeftBottomX;
        map.record["leftBottomY"] = map.iLeftBottomY;
        map.bRandomCells = TextOr(m, "cells", "plain") == "random";
        const std::string layout = TextOr(m, "layout", "plain");
        const std::string motion = TextOr(m, "motion", "walk");
        map.bWarehouse = layout == "warehouse";
        map.bTaskMotion = motion == "tasks";
        map.bStill = motion == "still";
        // Unknown layout or motion values fail instead of falling back to plain or walk.
        if ((layout != "plain" && !map.bWarehouse) || (motion != "walk" && !map.bTaskMotion && !map.bStill)) {
            error = "map " + map.strCode + ": layout must be plain or warehouse, motion walk, still or tasks";
            return false;
        }
        if (map.bWarehouse && (map.iTypeCode != 1 || map.iRows < SimWarehouse::kMinRows ||
                               map.iColumns < SimWarehouse::kMinColumns)) {
            error = "map " + map.strCode + ": a warehouse is a grid map of at least " +
                    std::to_string(SimWarehouse::kMinRows) + " rows and " +
                    std::to_string(SimWarehouse::kMinColumns) + " columns";
            return false;
        }
        // Checked after the warehouse test, so a task map that passes here is already known to be
        // a large enough grid.
        if (map.bTaskMotion && !map.bWarehouse) {
            error = "map " + map.strCode + ": task motion needs the warehouse layout";
            return false;
        }
        map.topology = ArrayOr(m, "topology");
        map.cross = ArrayOr(m, "cross");
        map.pointInfo = ArrayOr(m, "pointInfo");
        map.workbench = ArrayOr(m, "workbench");
        map.shelves = ElementList(m["shelves"], map.strCode);
        map.spaces = ElementList(m["spaces"], map.strCode);
        map.holes = ElementList(m["holes"], map.strCode);
        map.liftLinks = ElementList(m["liftLinks"], map.strCode);
        map.bufferLinks = ElementList(m["bufferLinks"], map.strCode);
        map.mapDates = ElementList(m["mapDates"], map.strCode);
        map.endCrosses = ElementList(m["endCrosses"], map.strCode);
        map.passageways = ElementList(m["passageways"], map.strCode);
        map.temporaryStorages = ElementList(m["temporaryStorages"], map.strCode);
        vecMaps.push_back(map);
    }
    if (vecMaps.empty()) {
        error = "the scenario has no map";
        return false;
    }
    // Any non-object "data" becomes an empty object, so later lookups such as data["subTasks"]
    // find nothing instead of failing.
    data = root["data"].isObject() ? root["data"] : Json::Value(Json::objectValue);
    return true;
}

bool SimScenario::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    // The whole file is read in one piece; the parsing and all the checks are Load's.
    text << in.rdbuf();
    return Load(text.str(), error);
}

void SimScenario::Generate()
{
    // Seeding here makes Generate repeatable: calling it again after the same seed redraws the
    // same site.
    std::mt19937 rng(uSeed);
    vecRobots.clear();
    int nextId = 1;
    for (SimMap& map : vecMaps) {
        const std::size_t cells = static_cast<std::size_t>(map.iRows) * map.iColumns;
        // assign resets each map's grids, so a second Generate does not build on the first.
        map.vecCellValues.assign(cells, 0);
        map.vecCellDirections.assign(cells, 1111);
        if (map.bWarehouse) {
            SimWarehouse::Draw(map, rng);
        } else if (map.bRandomCells) {
            // Each cell of a random grid gets an independent value from 0 to 29 inclusive.
            std::uniform_int_distribution<int> value(0, 29);
            for (std::int32_t& v : map.vecCellValues)
                v = value(rng);
        }
        // Cells are row-major from the left-bottom corner: with left-bottom (1,1) and 10 columns,
        // cell (3,2) is index 1*10+2 = 12; marks outside the map are dropped.
        auto setCell = [&map](int x, int y, int value) {
            if (map.Contains(x, y))
                map.vecCellValues[static_cast<std::size_t>(y - map.iLeftBottomY) * map.iColumns + (x - map.iLeftBottomX)] = value;
        };
        // The marks are written in this order over the drawn cells, so on a shared cell a hole
        // beats a space and a space beats a charger.
        for (const SimCell& c : map.vecChargers)
            setCell(c.x, c.y, 11);
        for (const Json::Value& s : map.spaces)
            setCell(IntOr(s, "x", 0), IntOr(s, "y", 0), 21);
        for (const Json::Value& h : map.holes)
            setCell(IntOr(h, "x", 0), IntOr(h, "y", 0), 29);

        if (map.bGeneratedContent && !map.IsGrid()) {
            const Json::Value::ArrayIndex count = map.topology.size();
            // The topology points are in mm, as the robots report their positions; the map
            // document holds metres (three decimals) and the unit size in mm.
            std::string content = "<MapCfg><MapType>2</MapType><MapQRCode></MapQRCode><Row>" +
                                  std::to_string(map.iRows) + "</Row><Col>" + std::to_string(map.iColumns) +
                                  "</Col><Width>" + std::to_string(map.iUnitWidth) + "</Width><Height>" +
                                  std::to_string(map.iUnitHeight) + "</Height>";
            for (Json::Value::ArrayIndex i = 0; i < count; ++i) {
                const Json::Value& p = map.topology[i];
                // (i + 1) % count joins the last point back to the first, making one ring: with 3
                // points the links are 0 to 1, 1 to 2 and 2 to 0. An empty topology skips the
                // loop, so the modulo never sees 0.
                const Json::Value& next = map.topology[(i + 1) % count];
                content += "<PointInfo><id>" + std::to_string(IntOr(p, "index", 0)) + "</id><xpos>" +
                           Metres(IntOr(p, "x", 0)) + "</xpos><ypos>" + Metres(IntOr(p, "y", 0)) +
                           "</ypos><width>1</width><height>1</height><fxpos>" + Metres(IntOr(p, "fx", 0)) +
                           "</fxpos><fypos>" + Metres(IntOr(p, "fy", 0)) + "</fypos><value>" +
                           std::to_string(IntOr(p, "value", 0)) + "</value><qrcode>" + TextOr(p, "qrcode", "") +
                           "</qrcode><NeighbInfo><id>" + std::to_string(IntOr(next, "index", 0)) +
                           "</id></NeighbInfo></PointInfo>";
            }
            content += "</MapCfg>";
            map.record["content"] = content;
        }
        if (map.bGeneratedContent && map.IsGrid()) {
            std::string content = "<Map><MapName>" + map.strName + "</MapName><MapType>1</MapType><Row>" +
                                  std::to_string(map.iRows) + "</Row><Col>" + std::to_string(map.iColumns) +
                                  "</Col><LeftBottomPos><Row>" + std::to_string(map.iLeftBottomX) + "</Row><Col>" +
                                  std::to_string(map.iLeftBottomY) + "</Col></LeftBottomPos>";
            // Reserves about 32 characters per cell so that large grids do not reallocate on each
            // append.
            content.reserve(content.size() + cells * 32);
            for (int row = 0; row < map.iRows; ++row) {
                content += "<RowInfo>";
                for (int col = 0; col < map.iColumns; ++col) {
                    // Row 0 is the first row of the vectors, the row at iLeftBottomY.
                    const std::size_t at = static_cast<std::size_t>(row) * map.iColumns + col;
                    content += "<Mask Direction=\"" + std::to_string(map.vecCellDirections[at]) + "\">" +
                               std::to_string(map.vecCellValues[at]) + "</Mask>";
                }
                content += "</RowInfo>";
            }
            content += "</Map>";
            map.record["content"] = content;
        }

        if (map.bWarehouse) {
            // Robots start parked on distinct storage places (while places last).
            std::vector<SimCell> places;
            // Collects every storage or shelf cell as a start place, in row-major order.
            for (std::size_t i = 0; i < map.vecCellValues.size(); ++i)
                if (map.vecCellValues[i] == SimWarehouse::ValueStorage ||
                    map.vecCellValues[i] == SimWarehouse::ValueShelf)
                    places.push_back(SimCell{map.iLeftBottomX + static_cast<int>(i % map.iColumns),
                                             map.iLeftBottomY + static_cast<int>(i / map.iColumns)});
            for (int i = 0; i < map.iRobotCount; ++i) {
                SimRobotStart r;
                r.iId = nextId++;
                r.strMapCode = map.strCode;
                // left drops by one for each robot and comes back to the full count after each
                // pass. With 3 places and 5 robots it runs 3, 2, 1, 3, 2. Each pick is swapped to
                // the end of the live range, so robots get distinct places until all are used, and
                // only then do places repeat.
                const std::size_t left = places.size() - static_cast<std::size_t>(i) % places.size();
                std::uniform_int_distribution<std::size_t> pick(0, left - 1);
                const std::size_t chosen = pick(rng);
                r.cell = places[chosen];
                std::swap(places[chosen], places[left - 1]);
                vecRobots.push_back(r);
            }
            // Warehouse robots are placed, so the random-cell placement below is skipped.
            continue;
        }

        // Robots start on distinct cells (while cells last).
        std::set<std::pair<int, int>> taken;
        std::uniform_int_distribution<int> cx(map.iLeftBottomX, map.iLeftBottomX + map.iColumns - 1);
        std::uniform_int_distribution<int> cy(map.iLeftBottomY, map.iLeftBottomY + map.iRows - 1);
        for (int i = 0; i < map.iRobotCount; ++i) {
            SimRobotStart r;
            r.iId = nextId++;
            r.strMapCode = map.strCode;
            // Up to 100 draws look for a free cell; if all of them collide, the robot keeps the
            // last draw and shares a cell, which is bound to happen once robots outnumber cells.
            for (int attempt = 0; attempt < 100; ++attempt) {
                r.cell = SimCell{cx(rng), cy(rng)};
                if (taken.insert({r.cell.x, r.cell.y}).second)
                    break;
            }
            vecRobots.push_back(r);
        }
    }
}

const SimUser* SimScenario::FindUser(const std::string& name) const
{
    // Returns the first match; the pointer stays valid only while vecUsers is unchanged.
    for (const SimUser& u : vecUsers)
        if (u.strName == name)
            return &u;
    return nullptr;
}

const SimMap* SimScenario::FindMap(const std::string& code) const
{
    for (const SimMap& m : vecMaps)
        if (m.strCode == code)
            return &m;
    return nullptr;
}
