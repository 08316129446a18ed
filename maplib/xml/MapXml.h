#pragma once
// The map documents the host and the map control exchange, read into plain records and
// written back: the topology map (MapCfg), the background objects (MapRetCfg), the spin
// points (MapSpinInfo), the QR codes (MapQRCodes), the point information (MapPointInfo)
// and the cross points (MapCorss). No widgets here: the map control turns the records into
// its drawing objects and back.
//
// Texts are 8-bit strings copied byte for byte. Children are looked for in the order the
// formats list them, each search going on after the element found last (the formats rely
// on that order), except that the neighbour entries of a MapCfg point are read one entry at
// a time: an entry runs from one `id` to the next, and an element missing from one entry is
// never taken from the next.
//
// Numbers are read as C's atoi and atof do (leading blanks, sign, the longest numeric prefix,
// 0 when there is none); values beyond int or float range are clamped, not-a-number reads 0.

#include <map>
#include <string>
#include <vector>

namespace Base {
class CMarkupSTL;
}

namespace MapXml {

// The declaration every written document starts with.
extern const char* const kDeclaration;

int ReadInt(const std::string& text);
int ReadInt(const char* text);
float ReadFloat(const std::string& text);
float ReadFloat(const char* text);
// The value truncated toward zero, clamped into int's range; not-a-number gives 0.
int TruncToInt(double value);

// ---- MapCfg ----------------------------------------------------------------------------

struct TopoPoint
{
    int id = -1;
    float x = -1.0f, y = -1.0f;        // xpos, ypos
    float width = 1.0f, height = 1.0f; // size factors
    float fx = 0.0f, fy = 0.0f;        // fxpos, fypos
    int value = 0;                     // cell type code
    int areaCode = 0;
    int narrow = 0;
    std::string qrcode;
    float qx = -1.0f, qy = -1.0f;      // xposnew, yposnew
    std::string nCoor;
    int roadProperty = 0;
    int rot = 0;
    int alldirRot = 0;
    int dir = 1;
    int allDir = 9;
    int tranZoneType = 0;
    int parkType = -1;
    int selfType = -1;
};

struct TopoLineAttrs
{
    int rever = 0;
    float speed = 0.0f;
    float ultrasonic = 0.0f;
    float leftWidth = 0.0f;
    float rightWidth = 0.0f;
    int podDir = -1;
};

// A road between two points, given as indices into the document's point list.
struct TopoLine
{
    size_t start = 0;
    size_t end = 0;
    TopoLineAttrs attrs;
};

struct MapCfgDoc
{
    bool hasMapType = false;
    int mapType = 0;
    bool hasQRCode = false;
    std::string qrCode;
    bool hasWidth = false;
    int width = 0;
    bool hasHeight = false;
    int height = 0;
    std::vector<TopoPoint> points;  // document order; points without `id` are left out
    std::vector<TopoLine> lines;    // document order
};

// 0 with the document read; -1 when the text is malformed or has no MapCfg root (reason
// says which).
int ReadMapCfg(const char* text, MapCfgDoc& doc, std::string* reason = nullptr);
// The same from a document already read (its position reset first), without copying its
// values but for the texts kept; what the records take is charged to the thread's memory
// account as they are built (base/MemoryAccount.h), and a document whose records would take
// more than it has left gives -1 too.
int ReadMapCfg(Base::CMarkupSTL& xml, MapCfgDoc& doc, std::string* reason = nullptr);

// What the writer needs of the control: its header fields and its draw-object list, in
// which a point's position is its written id.
struct MapCfgObject
{
    bool isPoint = true;
    TopoPoint point;            // points
    int start = -1, end = -1;   // lines: list positions of their points (-1 for none)
    TopoLineAttrs attrs;        // lines
};

struct MapCfgHeader
{
    std::string mapName;
    int mapType = 0;
    std::string qrCode;
    int rows = 0;
    int cols = 0;
};

// The transfer-zone rules the writer applies to a point (the point keeps the result).
void NormaliseTransferZone(TopoPoint& point);
// Writes the document; applies NormaliseTransferZone to every point it writes.
std::string WriteMapCfg(const MapCfgHeader& header, std::vector<MapCfgObject>& objects);

// ---- MapRetCfg -------------------------------------------------------------------------

struct BackArea
{
    float r = 218.0f, g = 220.0f, b = 223.0f, a = 255.0f;
    std::vector<std::pair<int, int>> points;
};

struct BackText
{
    std::string text;  // 8-bit, local code page
    std::string font;
    int startX = 0, startY = 0, endX = 0, endY = 0;
    float size = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

enum class ReadResult { Ok, NoRoot, Malformed };

// Ok fills areas and texts (replacing them); NoRoot and Malformed leave them empty.
ReadResult ReadMapRetCfg(const char* text, std::vector<BackArea>& areas, std::vector<BackText>& texts,
                         std::string* reason = nullptr);
// Areas without vertices and texts without content are left out.
std::string WriteMapRetCfg(const std::vector<BackArea>& areas, const std::vector<BackText>& texts);

// ---- MapSpinInfo, MapQRCodes -----------------------------------------------------------

struct SpinPoint
{
    int sw = 0;
    int type = 0;
    int x = 0, y = 0;
};

// Ok: every point read. NoRoot or Malformed: nothing. A point with a missing child ends the
// list there: `complete` is false and the points before it are given.
ReadResult ReadMapSpinInfo(const char* text, std::vector<SpinPoint>& points, bool& complete,
                           std::string* reason = nullptr);
// The cell code a spin point sets, or -1000 when it leaves the cell as it is.
int SpinCellCode(const SpinPoint& point);

ReadResult ReadMapQRCodes(const char* text, std::string& mainCode, std::vector<std::string>& codes,
                          std::string* reason = nullptr);

// ---- MapPointInfo, MapCorss ------------------------------------------------------------

struct GridPointInfo
{
    int x = 0, y = 0;
    float fx = 0.0f, fy = 0.0f;
    bool bTP = false, bMerge = false, bWorkLine = false;
    float fspeed = 0.0f;
    int roadType = 0;
    int selfType = -1;
    int podDir = -1;
    int rot = 0, alldirRot = 0;
};

struct GridCrossInfo
{
    int x = 0, y = 0;
    float fx = -1.0f, fy = -1.0f;
    std::string qrcode;
    std::string nCoor = "0";
};

// Entries in document order (the caller keeps those on the grid). Ok also with no entry.
ReadResult ReadMapPointInfo(const char* text, std::vector<GridPointInfo>& entries, std::string* reason = nullptr);
ReadResult ReadMapCorss(const char* text, std::vector<GridCrossInfo>& entries, std::string* reason = nullptr);
// The documents of the tables in cell order. An empty table writes ErrorInfo -1; a point-info
// table whose every entry holds only defaults writes an empty text.
std::string WriteMapPointInfo(const std::map<int, GridPointInfo>& table);
std::string WriteMapCorss(const std::map<int, GridCrossInfo>& table);

} // namespace MapXml
