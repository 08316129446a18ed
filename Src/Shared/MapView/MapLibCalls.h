#pragma once
// The map library's exported functions as both programs call them. They reach the library
// only through MapLib(), which answers with the library itself unless another implementation
// was put in front (SetMapLib): a recorder in the tests, which passes every call on to the
// library.
//
// Where an export hands memory over, the door keeps its side of the bargain, so that no caller
// handles the library's arrays: SelectMapEleEx gives the library a new[] copy of the list,
// which the library deletes; GetMapBlckCoor deletes the array the library made; GetMapBk
// copies the document, which the library keeps only until its next getter call; SetBoxDetails
// copies no more lines than a box shows.
//
// GUI thread only, like the library, but for the preparations of a map, which run on any
// thread (a load's worker) and touch no window.

#include "maplib/Emap.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Qarvel {

class CMapLibCalls
{
public:
    virtual ~CMapLibCalls() = default;

    // Window.
    virtual int SetTranslation(const std::map<std::string, std::string>* texts) { return Emap_SetTranslation(texts); }
    virtual int Init(QWidget* host) { return Emap_Init(host); }
    virtual int Fin() { return Emap_Fin(); }
    virtual int MoveWindow(int x, int y, int width, int height) { return Emap_MoveWindow(x, y, width, height); }

    // Maps.
    virtual int AddMap(const char* name, int reserved) { return Emap_AddMap(name, reserved); }
    virtual int ChangeMap(int handle) { return Emap_ChangeMap(handle); }
    virtual int SetMaxValue(int columns, int rows, int rotation) { return Emap_SetMaxValue(columns, rows, rotation); }
    virtual int SetMapValue(const int* values, int count, int unitWidth, int unitHeight, int platformType)
    {
        return Emap_SetMapValue(values, count, unitWidth, unitHeight, platformType);
    }
    virtual int SetMapNegPos(int x, int y) { return Emap_SetMapNegPos(x, y); }
    virtual int SetMapDir(const int* directions, int count) { return Emap_SetMapDir(directions, count); }
    virtual int SetMapCross(const char* xml) { return Emap_SetMapCross(xml); }
    virtual int SetAllQRCodes(const char* xml) { return Emap_SetAllQRCodes(xml); }
    virtual int SetMapPoint(const char* xml, int platformType) { return Emap_SetMapPoint(xml, platformType); }
    virtual int TPSetMapValue(const char* text, int unitWidth, int unitHeight)
    {
        return Emap_TPSetMapValue(text, unitWidth, unitHeight);
    }
    virtual int PrepareTPMap(Base::CMarkupSTL* document, std::shared_ptr<EMapPreparedMap>* out)
    {
        return Emap_PrepareTPMap(document, out);
    }
    virtual int PrepareGridCells(int columns, std::vector<MapCrossPoint>* crosses,
                                 std::vector<MapCrossPoint>* pointInfo, std::shared_ptr<EMapPreparedMap>* out)
    {
        return Emap_PrepareGridCells(columns, crosses, pointInfo, out);
    }
    virtual int SetPreparedMap(const std::shared_ptr<EMapPreparedMap>& map, int unitWidth, int unitHeight)
    {
        return Emap_SetPreparedMap(map, unitWidth, unitHeight);
    }
    virtual void ShowMapDir(bool show) { Emap_ShowMapDir(show); }
    virtual int SetDisplayBizEleTyp(const char* xml) { return Emap_SetDisplayBizEleTyp(xml); }
    virtual int SetToolBarMapMsg(const char* text1, const char* text2, const char* text3, const char* text4)
    {
        return Emap_SetToolBarMapMsg(text1, text2, text3, text4);
    }
    virtual int SetMapBk(const char* xml) { return Emap_SetMapBk(xml); }
    virtual int SetCenter(float scale, float x, float y) { return Emap_SetCenter(scale, x, y); }
    virtual int GetCenter(float* scale, float* x, float* y) { return Emap_GetCenter(scale, x, y); }

    // Cells.
    virtual int SetMapPosContent(int cell, const char* text) { return Emap_SetMapPosContent(cell, text); }
    virtual int SetMapPosType(int cell, int kind, const char* picture, const char* text, int flag)
    {
        return Emap_SetMapPosType(cell, kind, picture, text, flag != 0);
    }
    virtual int SetMapPosValue(int cell, int value) { return Emap_SetMapPosValue(cell, value); }
    virtual int SetPosDetails(int cell, const char* text1, const char* text2, const char* text3, const char* text4)
    {
        return Emap_SetPosDetails(cell, text1, text2, text3, text4);
    }
    virtual int ClearMapBlckCoor(int kind) { return Emap_ClearMapBlckCoor(kind); }

    // Elements.
    virtual int AddMapEle(int hostId, float x, float y, int heading, int podDirection, float sizeX, float sizeY,
                          const char* picture, const char* text1, const char* text2)
    {
        return Emap_AddMapEle(hostId, x, y, heading, podDirection, sizeX, sizeY, picture, text1, text2);
    }
    virtual int MoveMapEle(int element, float x, float y, int heading, int podDirection, bool hasPod, bool b2,
                           bool b3, bool b4, int value)
    {
        return Emap_MoveMapEle(element, x, y, heading, podDirection, hasPod, b2, b3, b4, value);
    }
    virtual int ChangeMapEle(int element, const char* picture, const char* text1, const char* text2)
    {
        return Emap_ChangeMapEle(element, picture, text1, text2);
    }
    virtual int ChangeMapEleByStatus(int element, const char* picture, int heading, int statusBits, int roller)
    {
        return Emap_ChangeMapEleByStatus(element, picture, heading, statusBits, roller);
    }
    virtual int SetEleDetails(int element, const char* text1, const char* text2, const char* text3, const char* text4)
    {
        return Emap_SetEleDetails(element, text1, text2, text3, text4);
    }
    // Hands the library the lines its box shows (keys 1..count that exist, the first
    // EMAP_MAX_BOX_LINES), not a copy of all of them.
    virtual int SetBoxDetails(int element, int count, const std::map<int, std::string>& lines)
    {
        std::map<int, std::string> shown;
        for (auto line = lines.lower_bound(1);
             line != lines.end() && line->first <= count && shown.size() < static_cast<std::size_t>(EMAP_MAX_BOX_LINES);
             ++line)
            shown.emplace_hint(shown.end(), *line);
        return Emap_SetBoxDetails(element, count, std::move(shown));
    }
    virtual int SetMapEleTrack(int element, const int* xs, const int* ys, int count, bool show)
    {
        return Emap_SetMapEleTrack(element, xs, ys, count, show);
    }
    virtual int DelMapEle(int element) { return Emap_DelMapEle(element); }
    virtual int SelectMapEle(int element, bool select, bool centre) { return Emap_SelectMapEle(element, select, centre); }
    virtual int SelectMapEleEx(const std::vector<int>& elements, bool reserved, bool centre)
    {
        int* handed = new int[elements.empty() ? 1 : elements.size()];
        std::copy(elements.begin(), elements.end(), handed);
        return Emap_SelectMapEleEx(handed, static_cast<int>(elements.size()), reserved, centre);
    }
    virtual int UnSelectMapEle(bool state) { return Emap_UnSelectMapEle(state); }
    virtual int GetSelectMapEle() { return Emap_GetSelectMapEle(); }
    // The host ids the map's selection tool selected.
    virtual int GetSelectedRobot(std::vector<int>& robots) { return EMap_GetSelectedRobot(&robots); }
    virtual int SetSelectedRobotEmpty() { return EMap_SetSelectedRobotEmpty(); }

    // Blocked cells and areas.
    virtual int SetMapBlock(int element, const int* xs, const int* ys, int count, int kind)
    {
        return Emap_SetMapBlock(element, xs, ys, count, kind);
    }
    virtual int SetMapAreaBlock(std::map<std::string, EMapAreaBlock> areas)
    {
        return Emap_SetMapAreaBlock(std::move(areas));
    }
    virtual int SetTrpAreaBlock(EMapTrpAreaBlock block) { return Emap_SetTrpAreaBlock(block); }

    // View, overlays and edit modes.
    virtual int SetSelPos(float x, float y, bool centre) { return Emap_SetSelPos(x, y, centre); }
    virtual void ShowEleDetails(bool show) { Emap_ShowEleDetails(show); }
    virtual void ShowPosDetails(bool show) { Emap_ShowPosDetails(show); }
    virtual void ShowPosNameDetails(bool show) { Emap_ShowPosNameDetails(show); }
    virtual int SetMapMode(int mode) { return Emap_SetMapMode(mode); }
    virtual int SetMapOperMode(int mode) { return Emap_SetMapOperMode(mode); }

    // Editing: the marked cells and background objects.
    virtual int GetMapBlckCoor(std::vector<EMapPoint>& points, std::vector<std::string>* names)
    {
        EMapPoint* array = nullptr;
        int count = 0;
        const int result = Emap_GetMapBlckCoor(&array, &count, names);
        points.assign(array, array + (array ? std::max(count, 0) : 0));
        delete[] array;
        return result;
    }
    virtual std::string GetMapBk()
    {
        const char* document = Emap_GetMapBk();
        return document ? std::string(document) : std::string();
    }
    virtual int SetTextInfo(std::string text) { return Emap_SetTextInfo(std::move(text)); }
    virtual int GetBackObjectAttr(EMapBackObjAttr* out) { return Emap_GetBackObjectAttr(out); }
    virtual int GetBackObjectSelected(char* selected) { return Emap_GetBackObjectSelected(selected); }
    virtual int SetMapBackObjAttr(EMapBackObjAttr attributes) { return Emap_SetMapBackObjAttr(std::move(attributes)); }
};

// The implementation the map panel calls now.
CMapLibCalls& MapLib();
// Puts calls in front of the library (the caller keeps them alive); null restores the library.
void SetMapLib(CMapLibCalls* calls);

} // namespace Qarvel
