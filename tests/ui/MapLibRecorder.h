/*
 * Sits in front of the map library as the one installed with SetMapLib for as long as the recorder
 * lives. Each override builds its line through Line, appends it to calls, and returns either the
 * library's real result or the one scripted under the function's bare name. The library call is
 * always made, even when a scripted result replaces its answer. Array, track and XML arguments
 * appear only as counts, or not at all, so tests compare shapes of calls rather than their data.
 */
#pragma once
// A recorder in front of the map library for the map panel's tests: every call the panel
// makes is written down as one line ("SetMaxValue 20 30 0"; texts as they were given, XML
// documents by name only) and then passed on to the library, whose result it returns unless
// the test scripted another one for that function.

#include "MapView/MapLibCalls.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

class MapLibRecorder : public Qarvel::CMapLibCalls
{
public:
    // The destructor sets the library back to nullptr, not to whatever library was installed
    // before this recorder.
    MapLibRecorder() { Qarvel::SetMapLib(this); }
    ~MapLibRecorder() override { Qarvel::SetMapLib(nullptr); }

    // One line per call, in the order the panel made them.
    std::vector<std::string> calls;
    // Keyed by bare function name, so a scripted result applies to every call of that function
    // whatever its arguments.
    std::map<std::string, int> scripted;   // function name -> result given instead

    // Only the recorded lines go; scripted results stay in force.
    void Clear() { calls.clear(); }
    // The recorded lines that start with the function name.
    std::vector<std::string> Of(const std::string& name) const
    {
        std::vector<std::string> out;
        // A match is the name alone or the name followed by a space, so Of("SetMapPos") does not
        // pick up "SetMapPosType 3 1 a b 0".
        for (const std::string& line : calls)
            if (line == name || line.rfind(name + " ", 0) == 0)
                out.push_back(line);
        return out;
    }
    // Compares whole lines, arguments included, e.g. "ChangeMap 2" but not "ChangeMap".
    bool Has(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }

    int SetTranslation(const std::map<std::string, std::string>* texts) override
    {
        // Recorded through Note, which never looks at scripted, so SetTranslation, Init, Fin and
        // ShowMapDir always return what the library gives.
        Note("SetTranslation");
        return CMapLibCalls::SetTranslation(texts);
    }
    int Init(QWidget* host) override { Note("Init"); return CMapLibCalls::Init(host); }
    int Fin() override { Note("Fin"); return CMapLibCalls::Fin(); }
    int MoveWindow(int x, int y, int w, int h) override
    {
        // The real call is an argument to Result, so it runs before the scripted lookup and its
        // side effects happen even when its result is replaced.
        return Result("MoveWindow", Line("MoveWindow", x, y, w, h), CMapLibCalls::MoveWindow(x, y, w, h));
    }
    int AddMap(const char* name, int reserved) override
    {
        return Result("AddMap", Line("AddMap", name, reserved), CMapLibCalls::AddMap(name, reserved));
    }
    int ChangeMap(int handle) override { return Result("ChangeMap", Line("ChangeMap", handle), CMapLibCalls::ChangeMap(handle)); }
    int SetMaxValue(int c, int r, int rot) override
    {
        return Result("SetMaxValue", Line("SetMaxValue", c, r, rot), CMapLibCalls::SetMaxValue(c, r, rot));
    }
    int SetMapValue(const int* v, int n, int uw, int uh, int p) override
    {
        // Only the count and unit sizes are written; the values array is not.
        return Result("SetMapValue", Line("SetMapValue", n, uw, uh, p), CMapLibCalls::SetMapValue(v, n, uw, uh, p));
    }
    int SetMapNegPos(int x, int y) override
    {
        return Result("SetMapNegPos", Line("SetMapNegPos", x, y), CMapLibCalls::SetMapNegPos(x, y));
    }
    int SetMapDir(const int* d, int n) override { return Result("SetMapDir", Line("SetMapDir", n), CMapLibCalls::SetMapDir(d, n)); }
    // The XML goes to the library but not into the line, which is the bare name.
    int SetMapCross(const char* xml) override { return Result("SetMapCross", "SetMapCross", CMapLibCalls::SetMapCross(xml)); }
    int SetAllQRCodes(const char* xml) override { return Result("SetAllQRCodes", "SetAllQRCodes", CMapLibCalls::SetAllQRCodes(xml)); }
    int SetMapPoint(const char* xml, int p) override
    {
        return Result("SetMapPoint", Line("SetMapPoint", p), CMapLibCalls::SetMapPoint(xml, p));
    }
    int TPSetMapValue(const char* text, int uw, int uh) override
    {
        return Result("TPSetMapValue", Line("TPSetMapValue", uw, uh), CMapLibCalls::TPSetMapValue(text, uw, uh));
    }
    // Booleans are streamed without boolalpha, so this records "ShowMapDir 1" or "ShowMapDir 0".
    void ShowMapDir(bool show) override { Note(Line("ShowMapDir", show)); CMapLibCalls::ShowMapDir(show); }
    int SetDisplayBizEleTyp(const char* xml) override
    {
        return Result("SetDisplayBizEleTyp", "SetDisplayBizEleTyp", CMapLibCalls::SetDisplayBizEleTyp(xml));
    }
    int SetToolBarMapMsg(const char* a, const char* b, const char* c, const char* d) override
    {
        return Result("SetToolBarMapMsg", Line("SetToolBarMapMsg", a, b, c, d), CMapLibCalls::SetToolBarMapMsg(a, b, c, d));
    }
    int SetMapBk(const char* xml) override { return Result("SetMapBk", "SetMapBk", CMapLibCalls::SetMapBk(xml)); }
    int SetCenter(float s, float x, float y) override
    {
        // Floats use the stream's default six significant digits, so 1.2345678 is recorded as
        // 1.23457.
        return Result("SetCenter", Line("SetCenter", s, x, y), CMapLibCalls::SetCenter(s, x, y));
    }
    int SetMapPosContent(int cell, const char* text) override
    {
        return Result("SetMapPosContent", Line("SetMapPosContent", cell, text), CMapLibCalls::SetMapPosContent(cell, text));
    }
    int SetMapPosType(int cell, int kind, const char* picture, const char* text, int flag) override
    {
        return Result("SetMapPosType", Line("SetMapPosType", cell, kind, picture, text, flag),
                      CMapLibCalls::SetMapPosType(cell, kind, picture, text, flag));
    }
    int SetMapPosValue(int cell, int value) override
    {
        return Result("SetMapPosValue", Line("SetMapPosValue", cell, value), CMapLibCalls::SetMapPosValue(cell, value));
    }
    int SetPosDetails(int cell, const char* a, const char* b, const char* c, const char* d) override
    {
        return Result("SetPosDetails", Line("SetPosDetails", cell, a, b, c, d), CMapLibCalls::SetPosDetails(cell, a, b, c, d));
    }
    int ClearMapBlckCoor(int kind) override
    {
        return Result("ClearMapBlckCoor", Line("ClearMapBlckCoor", kind), CMapLibCalls::ClearMapBlckCoor(kind));
    }
    int AddMapEle(int id, float x, float y, int h, int pd, float sx, float sy, const char* pic, const char* t1,
                  const char* t2) override
    {
        // The two texts t1 and t2 are passed on but left out of the line.
        return Result("AddMapEle", Line("AddMapEle", id, x, y, h, pd, sx, sy, pic),
                      CMapLibCalls::AddMapEle(id, x, y, h, pd, sx, sy, pic, t1, t2));
    }
    int MoveMapEle(int e, float x, float y, int h, int pd, bool pod, bool b2, bool b3, bool b4, int v) override
    {
        return Result("MoveMapEle", Line("MoveMapEle", e, x, y, h, pd, pod),
                      CMapLibCalls::MoveMapEle(e, x, y, h, pd, pod, b2, b3, b4, v));
    }
    int ChangeMapEle(int e, const char* pic, const char* t1, const char* t2) override
    {
        return Result("ChangeMapEle", Line("ChangeMapEle", e, pic), CMapLibCalls::ChangeMapEle(e, pic, t1, t2));
    }
    int ChangeMapEleByStatus(int e, const char* pic, int h, int bits, int roller) override
    {
        return Result("ChangeMapEleByStatus", Line("ChangeMapEleByStatus", e, pic, h, bits, roller),
                      CMapLibCalls::ChangeMapEleByStatus(e, pic, h, bits, roller));
    }
    int SetEleDetails(int e, const char* a, const char* b, const char* c, const char* d) override
    {
        return Result("SetEleDetails", Line("SetEleDetails", e, a, b), CMapLibCalls::SetEleDetails(e, a, b, c, d));
    }
    int SetBoxDetails(int e, int n, const std::map<int, std::string>& lines) override
    {
        return Result("SetBoxDetails", Line("SetBoxDetails", e, n), CMapLibCalls::SetBoxDetails(e, n, lines));
    }
    int SetMapEleTrack(int e, const int* xs, const int* ys, int n, bool show) override
    {
        return Result("SetMapEleTrack", Line("SetMapEleTrack", e, n, show), CMapLibCalls::SetMapEleTrack(e, xs, ys, n, show));
    }
    int DelMapEle(int e) override { return Result("DelMapEle", Line("DelMapEle", e), CMapLibCalls::DelMapEle(e)); }
    int SelectMapEle(int e, bool select, bool centre) override
    {
        return Result("SelectMapEle", Line("SelectMapEle", e, select, centre), CMapLibCalls::SelectMapEle(e, select, centre));
    }
    int SelectMapEleEx(const std::vector<int>& elements, bool reserved, bool centre) override
    {
        // Ids are joined with commas and no spaces: {4, 7} with centre true gives "SelectMapEleEx
        // 4,7 0 1". An empty list leaves two spaces after the name.
        std::ostringstream list;
        for (std::size_t i = 0; i < elements.size(); ++i)
            list << (i ? "," : "") << elements[i];
        return Result("SelectMapEleEx", Line("SelectMapEleEx", list.str(), reserved, centre),
                      CMapLibCalls::SelectMapEleEx(elements, reserved, centre));
    }
    int UnSelectMapEle(bool state) override
    {
        return Result("UnSelectMapEle", Line("UnSelectMapEle", state), CMapLibCalls::UnSelectMapEle(state));
    }
    int SetMapBlock(int e, const int* xs, const int* ys, int n, int kind) override
    {
        return Result("SetMapBlock", Line("SetMapBlock", e, n, kind), CMapLibCalls::SetMapBlock(e, xs, ys, n, kind));
    }
    int SetMapAreaBlock(std::map<std::string, EMapAreaBlock> areas) override
    {
        // The size is read before areas is moved into the library call; doing both inside one
        // call's arguments could read it after the move.
        const std::string line = Line("SetMapAreaBlock", areas.size());
        return Result("SetMapAreaBlock", line, CMapLibCalls::SetMapAreaBlock(std::move(areas)));
    }
    int SetTrpAreaBlock(EMapTrpAreaBlock block) override
    {
        // Only the text and the first of nValues are recorded.
        return Result("SetTrpAreaBlock", Line("SetTrpAreaBlock", block.strText, block.nValues[0]),
                      CMapLibCalls::SetTrpAreaBlock(block));
    }

private:
    // A null text is written as "null", because streaming a null const char* is undefined. For
    // const char* arguments this non-template overload wins over the template.
    static void Put(std::ostringstream& out, const char* text) { out << (text ? text : "null"); }
    template <class T>
    static void Put(std::ostringstream& out, const T& value) { out << value; }
    template <class... Args>
    static std::string Line(const char* name, const Args&... args)
    {
        std::ostringstream out;
        out << name;
        ((out << ' ', Put(out, args)), ...);
        return out.str();
    }
    // Records without consulting scripted, for functions whose result is not replaceable.
    void Note(const std::string& line) { calls.push_back(line); }
    // Records the line first, so scripted calls still appear in calls.
    int Result(const char* name, const std::string& line, int real)
    {
        calls.push_back(line);
        auto found = scripted.find(name);
        return found != scripted.end() ? found->second : real;
    }
};
