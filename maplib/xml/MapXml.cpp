/*
 * Reads the map XML documents into the plain records of MapXml.h and writes them back, using
 * CMarkupSTL for both and the "C" locale for every number. Each reader loads the text, finds the
 * root, enters it and searches children in a fixed order, each search starting after the element
 * found last. ReadMapCfg charges every record and kept text to a Base::CMemoryHold, gathers
 * neighbour entries as pending lines while it reads the points, then turns their ids into point
 * indices once every point is known. Writers start from kDeclaration and build elements with
 * AddElem, IntoElem and OutOfElem, leaving out fields that hold their defaults.
 */
#include "MapXml.h"

#include "base/FloatUtil.h"
#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "base/MemoryAccount.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string_view>
#include <unordered_map>

namespace MapXml {

// Ends in CR LF; each writer starts its document with SetDoc of this text.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

namespace {

using Base::CMarkupSTL;

// Numbers are read and written as in the "C" locale, whatever locale the program runs in.
locale_t CLocale()
{
    // Made once on first use and kept for the program's life; every Format and ReadFloat call
    // shares it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Lets the compiler check each call's arguments against its format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    // uselocale changes only this thread's locale, so the decimal point is '.' here without
    // touching other threads; the old locale is restored before either return below.
    const locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    uselocale(old);
    // A negative count means vsnprintf failed; the result is then empty.
    if (n < 0)
        return std::string();
    // n leaves out the terminator, so the text fits when n is at most 511.
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    // Very large values in "%f": format again into a buffer of the right size.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    // A va_list cannot be used again after va_end, so the arguments are started afresh, and the
    // locale switched again, for the second pass; "%f" of 1e300 gives over 300 characters, for
    // example.
    uselocale(CLocale());
    va_start(args, format);
    std::vsnprintf(&text[0], text.size(), format, args);
    va_end(args);
    uselocale(old);
    // Drops the terminator vsnprintf wrote into the last byte.
    text.resize(static_cast<size_t>(n));
    return text;
}

// Three decimals, 1.5f giving "1.500"; F1 gives "1.5", F6 (plain "%f") gives "1.500000".
std::string F3(float value) { return Format("%0.3f", static_cast<double>(value)); }
std::string F1(float value) { return Format("%.1f", static_cast<double>(value)); }
std::string F6(float value) { return Format("%f", static_cast<double>(value)); }

void SetReason(std::string* reason, const char* text)
{
    if (reason != nullptr)
        *reason = text;
}

// Loads a document; Malformed for text that does not parse, NoRoot for an empty text.
ReadResult Load(CMarkupSTL& xml, const char* text, const char* kind, std::string* reason)
{
    // Null and "" are told apart from malformed text and answered before any parse.
    if (text == nullptr || *text == '\0') {
        SetReason(reason, "empty text");
        return ReadResult::NoRoot;
    }
    if (!xml.SetDoc(text)) {
        SetReason(reason, "malformed text");
        QLOG_WARN("Qarvel", "%s refused: malformed text", kind);
        return ReadResult::Malformed;
    }
    return ReadResult::Ok;
}

// The next element of that name after the last one found, its text in data.
bool Next(CMarkupSTL& xml, const char* name, std::string& data)
{
    if (!xml.FindElem(name))
        return false;
    data = xml.GetData();
    return true;
}

// The data of the next element of that name, as the document holds it; null when there is
// none. Data the document could not join reads as none (the thread's account refused it).
const char* NextData(CMarkupSTL& xml, const char* name)
{
    // FindElem moves the position, so the next search of any name starts after this element
    // whether or not it is used.
    if (!xml.FindElem(name))
        return nullptr;
    const char* data = xml.PeekData();
    // A null peek still counts as a found element: the caller sees it present, and its number
    // reads 0.
    return data ? data : "";
}

bool NextInt(CMarkupSTL& xml, const char* name, int& value)
{
    const char* data = NextData(xml, name);
    if (!data)
        return false;
    value = ReadInt(data);
    return true;
}

bool NextFloat(CMarkupSTL& xml, const char* name, float& value)
{
    const char* data = NextData(xml, name);
    if (!data)
        return false;
    value = ReadFloat(data);
    return true;
}

// Fields read as decimal numbers and kept truncated toward zero.
bool NextTruncated(CMarkupSTL& xml, const char* name, int& value)
{
    const char* data = NextData(xml, name);
    if (!data)
        return false;
    // Read as a float first so "2.9" gives 2 and "-2.9" gives -2, where ReadInt would stop at the
    // point.
    value = TruncToInt(ReadFloat(data));
    return true;
}

// A text kept from the document, charged to `hold` before it is copied; false when there is
// no such element. `refused` tells that there was no room.
bool NextText(CMarkupSTL& xml, const char* name, std::string& text, Base::CMemoryHold& hold, bool& refused)
{
    const char* data = NextData(xml, name);
    if (!data)
        return false;
    const std::size_t length = std::strlen(data);
    // The charge comes before the copy; on refusal the text keeps its old value, yet the element
    // counts as found.
    if (hold.Take(Base::StringBytes(length)))
        text.assign(data, length);
    else
        refused = true;
    return true;
}

// One neighbour entry as read, waiting for every point to be known.
struct PendingLine
{
    // -2 marks an entry whose point had no id.
    int startId = -2;
    int endId = 0;
    TopoLineAttrs attrs;
};

// The entries of one NeighbInfo: each `id` starts an entry, the elements after it up to the
// next `id` belong to that entry.
bool ReadNeighbours(CMarkupSTL& xml, int startId, std::vector<PendingLine>& pending, Base::CMemoryHold& hold)
{
    xml.IntoElem();
    PendingLine* entry = nullptr;
    bool room = true;
    // FindElem with no name takes every child in turn; once an append is refused, no more are
    // read.
    while (room && xml.FindElem()) {
        const std::string_view tag = xml.PeekTagName();
        const char* peeked = xml.PeekData();
        const char* data = peeked ? peeked : "";
        if (tag == "id") {
            // The pointer is taken again after each append, since growing the vector can move its
            // elements.
            room = Base::AppendCharged(pending, PendingLine{startId, ReadInt(data), TopoLineAttrs()}, hold);
            entry = room ? &pending.back() : nullptr;
            continue;
        }
        if (entry == nullptr)
            continue;  // before the first id: belongs to no entry
        // Tags not named here, such as the distance the writer adds, are skipped.
        if (tag == "Rever")
            entry->attrs.rever = ReadInt(data);
        else if (tag == "Speed")
            entry->attrs.speed = ReadFloat(data);
        else if (tag == "Ultrasonic")
            entry->attrs.ultrasonic = static_cast<float>(ReadInt(data));
        else if (tag == "LeftWidth")
            entry->attrs.leftWidth = static_cast<float>(ReadInt(data));
        else if (tag == "RightWidth")
            entry->attrs.rightWidth = static_cast<float>(ReadInt(data));
        else if (tag == "PodDir")
            entry->attrs.podDir = ReadInt(data);
    }
    xml.OutOfElem();
    return room;
}

// Reads the children of a PointInfo (entered) into point; false without `id`. `refused`
// tells that its texts or neighbours found no room.
bool ReadPoint(CMarkupSTL& xml, TopoPoint& point, std::vector<PendingLine>& pending, Base::CMemoryHold& hold,
               bool& refused)
{
    // A point without id still has its other children and its neighbour entries read, the entries
    // with start -2.
    const bool hasId = NextInt(xml, "id", point.id);
    const int startId = hasId ? point.id : -2;
    NextFloat(xml, "xpos", point.x);
    NextFloat(xml, "ypos", point.y);
    NextFloat(xml, "width", point.width);
    NextFloat(xml, "height", point.height);
    NextFloat(xml, "fxpos", point.fx);
    NextFloat(xml, "fypos", point.fy);
    if (NextInt(xml, "value", point.value))
        point.areaCode = ReadInt(xml.PeekAttrib("areaCode"));
    NextInt(xml, "narrow", point.narrow);
    NextText(xml, "qrcode", point.qrcode, hold, refused);
    NextFloat(xml, "xposnew", point.qx);
    NextFloat(xml, "yposnew", point.qy);
    NextText(xml, "nCoor", point.nCoor, hold, refused);
    NextTruncated(xml, "RoadProperty", point.roadProperty);
    NextInt(xml, "Rot", point.rot);
    NextTruncated(xml, "alldirRot", point.alldirRot);
    NextTruncated(xml, "Dir", point.dir);
    NextTruncated(xml, "allDir", point.allDir);
    if (NextInt(xml, "TranZoneType", point.tranZoneType))
        point.parkType = ReadInt(xml.PeekAttrib("ParkType"));
    // SelfType is searched for only in points of value 28; elsewhere it keeps -1.
    if (point.value == 28)
        NextInt(xml, "SelfType", point.selfType);
    if (xml.FindElem("NeighbInfo") && !ReadNeighbours(xml, startId, pending, hold))
        refused = true;
    return hasId;
}

} // namespace

int ReadInt(const std::string& text)
{
    return ReadInt(text.c_str());
}

int ReadInt(const char* text)
{
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float ReadFloat(const std::string& text)
{
    return ReadFloat(text.c_str());
}

float ReadFloat(const char* text)
{
    return Base::ClampToFloat(strtod_l(text, nullptr, CLocale()));
}

int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// ---- MapCfg ----------------------------------------------------------------------------

int ReadMapCfg(const char* text, MapCfgDoc& doc, std::string* reason)
{
    // The doc is cleared first, so a failed read leaves it empty.
    doc = MapCfgDoc();
    CMarkupSTL xml;
    // NoRoot and Malformed both become -1 here; reason tells them apart.
    if (Load(xml, text, "MapCfg", reason) != ReadResult::Ok)
        return -1;
    return ReadMapCfg(xml, doc, reason);
}

int ReadMapCfg(CMarkupSTL& xml, MapCfgDoc& doc, std::string* reason)
{
    doc = MapCfgDoc();
    // Starts from the document's top, whatever searches were done on it before.
    xml.ResetPos();
    if (!xml.FindElem("MapCfg")) {
        SetReason(reason, "no MapCfg root");
        QLOG_WARN("Qarvel", "MapCfg refused: no MapCfg root");
        return -1;
    }
    // What the records take, charged as they are built; kept with them.
    Base::CMemoryHold hold;
    bool refused = false;
    // Every refusal ends here: the doc is emptied, its charges are given back, and the reason
    // tells a stopped work from a full account.
    const auto noRoom = [&doc, &hold, reason] {
        doc = MapCfgDoc();
        hold.Release();
        const bool stopped = Base::CurrentWorkStopped();
        SetReason(reason, stopped ? "the work was stopped" : "no room for its records");
        QLOG_WARN("Qarvel", "MapCfg refused: %s",
                  stopped ? "the work was stopped" : "its records would take more memory than there is room for");
        return -1;
    };
    xml.IntoElem();
    doc.hasMapType = NextInt(xml, "MapType", doc.mapType);
    doc.hasQRCode = NextText(xml, "MapQRCode", doc.qrCode, hold, refused);
    // Row and Col are found only to move the position past them, so the Width search starts after
    // Col.
    NextData(xml, "Row");
    NextData(xml, "Col");
    doc.hasWidth = NextInt(xml, "Width", doc.width);
    doc.hasHeight = NextInt(xml, "Height", doc.height);

    std::vector<PendingLine> pending;
    // The neighbour entries are gone once the lines are made.
    Base::CMemoryHold pendingHold;
    // Restarts the search among MapCfg's children, so PointInfo elements are found wherever they
    // sit relative to the header fields.
    xml.ResetMainPos();
    // The account is asked now and then: a work that is to stop takes nothing more.
    std::size_t read = 0;
    while (!refused && xml.FindElem("PointInfo")) {
        // Take(0) charges nothing; it asks only whether the account still gives, checked at the
        // 4096th, 8192nd, ... point.
        if (++read % 4096 == 0 && !hold.Take(0))
            return noRoom();
        xml.IntoElem();
        TopoPoint point;
        // A point without id, or one whose texts or neighbours were refused, is not added.
        if (ReadPoint(xml, point, pending, pendingHold, refused) && !refused)
            refused = !Base::AppendCharged(doc.points, std::move(point), hold);
        xml.OutOfElem();
    }
    if (refused)
        return noRoom();

    // Lines: a point found by its id; with several points of one id the last one counts.
    std::unordered_map<int, size_t> byId;
    // Charges an estimate of the index map before it is built: one node per point holding two
    // pointers and the pair, plus one bucket pointer per point.
    if (!pendingHold.Take(static_cast<std::int64_t>(doc.points.size()) * Base::HeapBytes(2 * sizeof(void*) + sizeof(std::pair<const int, size_t>))
                          + Base::HeapBytes(doc.points.size() * sizeof(void*))))
        return noRoom();
    for (size_t i = 0; i < doc.points.size(); ++i)
        byId[doc.points[i].id] = i;
    for (const PendingLine& entry : pending) {
        auto start = byId.find(entry.startId);
        // An entry naming its own point as neighbour is dropped: point 5 listing 5 makes no line.
        auto end = entry.endId == entry.startId ? byId.end() : byId.find(entry.endId);
        // Entries naming an id no kept point has are skipped without notice.
        if (start == byId.end() || end == byId.end())
            continue;
        if (!Base::AppendCharged(doc.lines, TopoLine{start->second, end->second, entry.attrs}, hold))
            return noRoom();
    }
    // The charges stay with the doc's records instead of being given back when hold goes.
    hold.Keep();
    return 0;
}

void NormaliseTransferZone(TopoPoint& point)
{
    const int type = point.value;
    // Type 19 is always a transfer zone: with tranZoneType 0 and parkType 5 it becomes 1 and 2;
    // already 1 with parkType 0, 1 or 2, it keeps that parkType.
    if (type == 19) {
        if (point.tranZoneType != 1) {
            point.tranZoneType = 1;
            point.parkType = 2;
        } else if (point.parkType != 0 && point.parkType != 1 && point.parkType != 2) {
            point.parkType = 2;
        }
    } else if (type == -1 || type == 11 || type == 22 || type == 27) {
        // These types are never transfer zones: type 11 with tranZoneType 1 and parkType 0 ends
        // with 0 and -1.
        if (point.tranZoneType == 1) {
            point.tranZoneType = 0;
            point.parkType = -1;
        }
    }
    // Any other type keeps its tranZoneType; whatever is not 1 then gets parkType -1.
    if (point.tranZoneType != 1)
        point.parkType = -1;
}

std::string WriteMapCfg(const MapCfgHeader& header, std::vector<MapCfgObject>& objects)
{
    CMarkupSTL xml;
    xml.SetDoc(kDeclaration);
    xml.AddElem("MapCfg");
    xml.IntoElem();
    xml.AddElem("MapName", header.mapName);
    // Left out when 0, so the reader then leaves hasMapType false.
    if (header.mapType != 0)
        xml.AddElem("MapType", header.mapType);
    xml.AddElem("MapQRCode", header.qrCode);
    xml.AddElem("Row", header.rows);
    xml.AddElem("Col", header.cols);

    // The lines of each start position, in list order.
    std::unordered_map<int, std::vector<size_t>> linesFrom;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Lines grouped by the list position of their start point; those without a start are never
        // written.
        if (!objects[i].isPoint && objects[i].start >= 0)
            linesFrom[objects[i].start].push_back(i);
    }

    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].isPoint)
            continue;
        TopoPoint& p = objects[i].point;
        const bool cross = p.value == 26;
        // Cross points (value 26) also need their xposnew and yposnew at zero or above.
        const bool invalid = cross ? (p.x < 0 || p.y < 0 || p.qx < 0 || p.qy < 0) : (p.x < 0 || p.y < 0);
        xml.AddElem("PointInfo");
        if (invalid)
            xml.AddAttrib("PointValid", -2);
        xml.IntoElem();
        // The id written is the list position, not point.id, so ids in the output run with the
        // list.
        xml.AddElem("id", static_cast<int>(i));
        xml.AddElem("xpos", F3(p.x));
        xml.AddElem("ypos", F3(p.y));
        // Left out when both lie within 0.1 of 1: a width of 1.05 is not written and reads back as
        // 1.
        if (std::fabs(p.width - 1.0f) > 0.1f || std::fabs(p.height - 1.0f) > 0.1f) {
            xml.AddElem("width", F3(p.width));
            xml.AddElem("height", F3(p.height));
        }
        if (std::fabs(p.fx) > 0.001f || std::fabs(p.fy) > 0.001f) {
            xml.AddElem("fxpos", F3(p.fx));
            xml.AddElem("fypos", F3(p.fy));
        }
        xml.AddElem("value", p.value);
        if (p.areaCode != 0)
            xml.AddAttrib("areaCode", p.areaCode);
        if (p.narrow != 0)
            xml.AddElem("narrow", p.narrow);
        if (cross) {
            xml.AddElem("qrcode", p.qrcode);
            xml.AddElem("xposnew", F3(p.qx));
            xml.AddElem("yposnew", F3(p.qy));
            // nCoor goes through ReadInt, so "12abc" is written as 12 and "" as 0.
            xml.AddElem("nCoor", Format("%d", ReadInt(p.nCoor)));
            xml.AddElem("RoadProperty", 0);
            xml.AddElem("Rot", 0);
        } else {
            xml.AddElem("RoadProperty", p.roadProperty);
            xml.AddElem("Rot", p.rot);
            xml.AddElem("alldirRot", p.alldirRot);
            xml.AddElem("Dir", p.dir);
            xml.AddElem("allDir", p.allDir);
        }
        // Changes the point in the caller's list, which is why objects is taken by non-const
        // reference.
        NormaliseTransferZone(p);
        xml.AddElem("TranZoneType", p.tranZoneType);
        xml.AddAttrib("ParkType", Format("%d", p.parkType));
        if (p.value == 28 && p.selfType != -1)
            xml.AddElem("SelfType", p.selfType);

        xml.AddElem("NeighbInfo");
        xml.IntoElem();
        auto lines = linesFrom.find(static_cast<int>(i));
        if (lines != linesFrom.end()) {
            for (size_t l : lines->second) {
                const MapCfgObject& line = objects[l];
                // A line whose end is out of range or not a point is skipped.
                if (line.end < 0 || static_cast<size_t>(line.end) >= objects.size()
                    || !objects[line.end].isPoint)
                    continue;
                const TopoPoint& e = objects[line.end].point;
                // Distance from the xpos and ypos pair in double: (0, 0) to (3, 4) is written
                // "5.000".
                const double dx = static_cast<double>(p.x) - e.x, dy = static_cast<double>(p.y) - e.y;
                xml.AddElem("id", line.end);
                xml.AddElem("distance", F3(Base::ClampToFloat(std::sqrt(dx * dx + dy * dy))));
                xml.AddElem("Rever", line.attrs.rever);
                xml.AddElem("Speed", F1(line.attrs.speed));
                // Zero widths are left out and read back as 0; non-zero ones lose their fraction,
                // 12.7 becoming 12.
                if (line.attrs.ultrasonic != 0.0f)
                    xml.AddElem("Ultrasonic", TruncToInt(line.attrs.ultrasonic));
                if (line.attrs.leftWidth != 0.0f)
                    xml.AddElem("LeftWidth", TruncToInt(line.attrs.leftWidth));
                if (line.attrs.rightWidth != 0.0f)
                    xml.AddElem("RightWidth", TruncToInt(line.attrs.rightWidth));
                xml.AddElem("PodDir", line.attrs.podDir);
            }
        }
        xml.OutOfElem();
        xml.OutOfElem();
        // An invalid point is still written, with its PointValid mark, and ends the list: no later
        // point is written.
        if (invalid)
            break;
    }
    return xml.GetDoc();
}

// ---- MapRetCfg -------------------------------------------------------------------------

ReadResult ReadMapRetCfg(const char* text, std::vector<BackArea>& areas, std::vector<BackText>& texts,
                         std::string* reason)
{
    areas.clear();
    texts.clear();
    CMarkupSTL xml;
    const ReadResult loaded = Load(xml, text, "MapRetCfg", reason);
    if (loaded != ReadResult::Ok)
        return loaded;
    if (!xml.FindElem("MapRetCfg")) {
        SetReason(reason, "no MapRetCfg root");
        return ReadResult::NoRoot;
    }
    xml.IntoElem();
    while (xml.FindElem("MapRet")) {
        BackArea area;
        xml.IntoElem();
        // All Point children come first; an Area before the last Point is never seen, as the Area
        // search starts after it.
        while (xml.FindElem("Point"))
            area.points.emplace_back(ReadInt(xml.GetAttrib("xpos")), ReadInt(xml.GetAttrib("ypos")));
        // With several Area elements the colours of the last one count.
        while (xml.FindElem("Area")) {
            // Colours read through ReadInt, so "200.7" gives 200.
            area.a = static_cast<float>(ReadInt(xml.GetAttrib("color_a")));
            area.r = static_cast<float>(ReadInt(xml.GetAttrib("color_r")));
            area.g = static_cast<float>(ReadInt(xml.GetAttrib("color_g")));
            area.b = static_cast<float>(ReadInt(xml.GetAttrib("color_b")));
        }
        xml.OutOfElem();
        areas.push_back(std::move(area));
    }
    // RetName elements are searched after the last MapRet, at the same level.
    while (xml.FindElem("RetName")) {
        BackText t;
        t.text = xml.GetData();
        t.startX = ReadInt(xml.GetAttrib("start_x"));
        t.startY = ReadInt(xml.GetAttrib("start_y"));
        t.endX = ReadInt(xml.GetAttrib("end_x"));
        t.endY = ReadInt(xml.GetAttrib("end_y"));
        t.size = ReadFloat(xml.GetAttrib("size"));
        t.font = xml.GetAttrib("font");
        // Alpha is read as an integer, the other colours as floats, matching how the writer writes
        // them.
        t.a = static_cast<float>(ReadInt(xml.GetAttrib("font_color_a")));
        t.r = ReadFloat(xml.GetAttrib("font_color_r"));
        t.g = ReadFloat(xml.GetAttrib("font_color_g"));
        t.b = ReadFloat(xml.GetAttrib("font_color_b"));
        texts.push_back(std::move(t));
    }
    return ReadResult::Ok;
}

std::string WriteMapRetCfg(const std::vector<BackArea>& areas, const std::vector<BackText>& texts)
{
    CMarkupSTL xml;
    xml.SetDoc(kDeclaration);
    xml.AddElem("MapRetCfg");
    xml.IntoElem();
    for (const BackArea& area : areas) {
        // Points come before Area, the order the reader needs.
        if (area.points.empty())
            continue;
        xml.AddElem("MapRet");
        xml.IntoElem();
        for (const auto& p : area.points) {
            xml.AddElem("Point");
            xml.AddAttrib("xpos", p.first);
            xml.AddAttrib("ypos", p.second);
        }
        xml.AddElem("Area");
        // Colours written truncated: 200.7 becomes 200.
        xml.AddAttrib("color_a", TruncToInt(area.a));
        xml.AddAttrib("color_r", TruncToInt(area.r));
        xml.AddAttrib("color_g", TruncToInt(area.g));
        xml.AddAttrib("color_b", TruncToInt(area.b));
        xml.OutOfElem();
    }
    for (const BackText& t : texts) {
        if (t.text.empty())
            continue;
        xml.AddElem("RetName", t.text);
        xml.AddAttrib("start_x", t.startX);
        xml.AddAttrib("start_y", t.startY);
        xml.AddAttrib("end_x", t.endX);
        xml.AddAttrib("end_y", t.endY);
        xml.AddAttrib("size", F6(t.size));
        xml.AddAttrib("font", t.font);
        xml.AddAttrib("font_color_a", TruncToInt(t.a));
        xml.AddAttrib("font_color_r", F6(t.r));
        xml.AddAttrib("font_color_g", F6(t.g));
        xml.AddAttrib("font_color_b", F6(t.b));
    }
    xml.OutOfElem();
    return xml.GetDoc();
}

// ---- MapSpinInfo, MapQRCodes -----------------------------------------------------------

ReadResult ReadMapSpinInfo(const char* text, std::vector<SpinPoint>& points, bool& complete, std::string* reason)
{
    points.clear();
    complete = false;
    CMarkupSTL xml;
    const ReadResult loaded = Load(xml, text, "MapSpinInfo", reason);
    if (loaded != ReadResult::Ok)
        return loaded;
    if (!xml.FindElem("MapSpinInfo")) {
        SetReason(reason, "no MapSpinInfo root");
        return ReadResult::NoRoot;
    }
    xml.IntoElem();
    while (xml.FindElem("Point")) {
        xml.IntoElem();
        SpinPoint p;
        // && stops at the first missing child, so the later ones are not looked for.
        const bool whole = NextInt(xml, "Switch", p.sw) && NextInt(xml, "Type", p.type) && NextInt(xml, "Xpos", p.x)
                           && NextInt(xml, "Ypos", p.y);
        xml.OutOfElem();
        if (!whole) {
            SetReason(reason, "spin point without Switch, Type, Xpos or Ypos");
            // Ok with complete still false: the points before this one are kept.
            return ReadResult::Ok;
        }
        points.push_back(p);
    }
    complete = true;
    return ReadResult::Ok;
}

int SpinCellCode(const SpinPoint& point)
{
    switch (point.type) {
    // Type 0 gives 21 when sw is 1, else 10; type 1 gives 14 or 13; type 9 always 29; any other
    // type, say 5, gives -1000.
    case 0: return point.sw == 1 ? 21 : 10;
    case 1: return point.sw == 1 ? 14 : 13;
    case 9: return 29;
    default: return -1000;
    }
}

ReadResult ReadMapQRCodes(const char* text, std::string& mainCode, std::vector<std::string>& codes,
                          std::string* reason)
{
    CMarkupSTL xml;
    const ReadResult loaded = Load(xml, text, "MapQRCodes", reason);
    if (loaded != ReadResult::Ok)
        return loaded;
    if (!xml.FindElem("MapQRCodes")) {
        SetReason(reason, "no MapQRCodes root");
        return ReadResult::NoRoot;
    }
    // Cleared only once the root is found: on NoRoot or Malformed mainCode and codes keep what
    // they held.
    codes.clear();
    mainCode = xml.GetAttrib("Main");
    xml.IntoElem();
    while (xml.FindElem("QRCode"))
        codes.push_back(xml.GetData());
    return ReadResult::Ok;
}

// ---- MapPointInfo, MapCorss ------------------------------------------------------------

ReadResult ReadMapPointInfo(const char* text, std::vector<GridPointInfo>& entries, std::string* reason)
{
    entries.clear();
    CMarkupSTL xml;
    const ReadResult loaded = Load(xml, text, "MapPointInfo", reason);
    if (loaded != ReadResult::Ok)
        return loaded;
    if (!xml.FindElem("MapPointInfo")) {
        SetReason(reason, "no MapPointInfo element");
        return ReadResult::NoRoot;
    }
    // PointInfo is looked for at MapPointInfo's own level, after it, where WriteMapPointInfo puts
    // it, not inside it.
    while (xml.FindElem("PointInfo")) {
        xml.IntoElem();
        GridPointInfo e;
        int flag = 0;
        NextInt(xml, "x", e.x);
        NextInt(xml, "y", e.y);
        NextFloat(xml, "fxpos", e.fx);
        NextFloat(xml, "fypos", e.fy);
        // Only 1 sets a flag: "2" gives false; a missing element leaves false too.
        if (NextInt(xml, "bTP", flag))
            e.bTP = flag == 1;
        if (NextInt(xml, "bMerge", flag))
            e.bMerge = flag == 1;
        if (NextInt(xml, "bWorkLine", flag))
            e.bWorkLine = flag == 1;
        NextFloat(xml, "fspeed", e.fspeed);
        NextInt(xml, "roadType", e.roadType);
        NextInt(xml, "SelfType", e.selfType);
        NextInt(xml, "PodDir", e.podDir);
        xml.OutOfElem();
        entries.push_back(e);
    }
    return ReadResult::Ok;
}

ReadResult ReadMapCorss(const char* text, std::vector<GridCrossInfo>& entries, std::string* reason)
{
    entries.clear();
    CMarkupSTL xml;
    const ReadResult loaded = Load(xml, text, "MapCorss", reason);
    if (loaded != ReadResult::Ok)
        return loaded;
    if (!xml.FindElem("MapCorss")) {
        SetReason(reason, "no MapCorss element");
        return ReadResult::NoRoot;
    }
    // CrossInfo is looked for at MapCorss's level, as WriteMapCorss puts it.
    while (xml.FindElem("CrossInfo")) {
        xml.IntoElem();
        GridCrossInfo e;
        NextInt(xml, "x", e.x);
        NextInt(xml, "y", e.y);
        NextFloat(xml, "fxpos", e.fx);
        NextFloat(xml, "fypos", e.fy);
        // These texts are copied without any charge.
        Next(xml, "qrcode", e.qrcode);
        Next(xml, "nCoor", e.nCoor);
        xml.OutOfElem();
        entries.push_back(std::move(e));
    }
    return ReadResult::Ok;
}

std::string WriteMapPointInfo(const std::map<int, GridPointInfo>& table)
{
    CMarkupSTL xml;
    xml.SetDoc(kDeclaration);
    xml.AddElem("MapPointInfo");
    if (table.empty()) {
        // ErrorInfo follows the root at the same level, and nothing else is written.
        xml.AddElem("ErrorInfo", -1);
        return xml.GetDoc();
    }
    bool any = false;
    for (const auto& entry : table) {
        const GridPointInfo& e = entry.second;
        // An entry holding only defaults is left out; rot and alldirRot are not part of this test.
        if (e.fx == 0.0f && e.fy == 0.0f && e.fspeed == 0.0f && !e.bTP && !e.bMerge && !e.bWorkLine
            && e.roadType == 0 && e.selfType == -1 && e.podDir == -1)
            continue;
        any = true;
        xml.AddElem("PointInfo");
        xml.IntoElem();
        xml.AddElem("x", e.x);
        xml.AddElem("y", e.y);
        xml.AddElem("fxpos", F3(e.fx));
        xml.AddElem("fypos", F3(e.fy));
        if (e.bTP)
            xml.AddElem("bTP", 1);
        if (e.bMerge)
            xml.AddElem("bMerge", 1);
        if (e.bWorkLine)
            xml.AddElem("bWorkLine", 1);
        xml.AddElem("fspeed", F1(e.fspeed));
        xml.AddElem("roadType", Format("%d", e.roadType));
        if (e.selfType != -1)
            xml.AddElem("SelfType", e.selfType);
        if (e.podDir != -1)
            xml.AddElem("PodDir", e.podDir);
        xml.AddElem("Rot", Format("%d", e.rot));
        xml.AddElem("alldirRot", Format("%d", e.alldirRot));
        xml.OutOfElem();
    }
    // When every entry was left out, the result is "" rather than a document with only the root.
    return any ? xml.GetDoc() : std::string();
}

std::string WriteMapCorss(const std::map<int, GridCrossInfo>& table)
{
    CMarkupSTL xml;
    xml.SetDoc(kDeclaration);
    xml.AddElem("MapCorss");
    // ErrorInfo is the only element added then, as the loop has no entry.
    if (table.empty())
        xml.AddElem("ErrorInfo", -1);
    for (const auto& entry : table) {
        const GridCrossInfo& e = entry.second;
        xml.AddElem("CrossInfo");
        xml.IntoElem();
        xml.AddElem("x", e.x);
        xml.AddElem("y", e.y);
        xml.AddElem("fxpos", F3(e.fx));
        xml.AddElem("fypos", F3(e.fy));
        xml.AddElem("qrcode", e.qrcode);
        // nCoor goes through ReadInt, so "" is written as 0.
        xml.AddElem("nCoor", Format("%d", ReadInt(e.nCoor)));
        xml.OutOfElem();
    }
    return xml.GetDoc();
}

} // namespace MapXml
