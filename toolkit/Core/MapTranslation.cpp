/*
 * Gives the map library a table from each fixed English caption to its current translation.
 * QT_TRANSLATE_NOOP only marks each caption for lupdate and leaves the source text in the array,
 * so the array holds the keys. GetMapTr looks each one up when it is called.
 */
#include "MapTranslation.h"

#include <QCoreApplication>

namespace QarvelGUIToolKit {

namespace {

// Marked for lupdate in the context the programs' translation files use.
const char* const g_mapTexts[] = {
    QT_TRANSLATE_NOOP("CMapWidget", "Map Size"),
    QT_TRANSLATE_NOOP("CMapWidget", "Map Grid Size"),
    QT_TRANSLATE_NOOP("CMapWidget", "Amplification"),
    QT_TRANSLATE_NOOP("CMapWidget", ":"),
    QT_TRANSLATE_NOOP("CMapWidget", "QR"),
    QT_TRANSLATE_NOOP("CMapWidget", "Coordinate"),
    QT_TRANSLATE_NOOP("CMapWidget", "Relative Coordinate"),
    QT_TRANSLATE_NOOP("CMapWidget", "Real Value"),
    QT_TRANSLATE_NOOP("CMapWidget", "Rack No"),
    QT_TRANSLATE_NOOP("CMapWidget", "Rotation"),
    QT_TRANSLATE_NOOP("CMapWidget", "No Rotation"),
    QT_TRANSLATE_NOOP("CMapWidget", "Barrier"),
    QT_TRANSLATE_NOOP("CMapWidget", "Bin"),
    QT_TRANSLATE_NOOP("CMapWidget", "Shelf"),
    QT_TRANSLATE_NOOP("CMapWidget", "Shelfhalf"),
    QT_TRANSLATE_NOOP("CMapWidget", "Shelffull"),
    QT_TRANSLATE_NOOP("CMapWidget", "Workcross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Battery"),
    QT_TRANSLATE_NOOP("CMapWidget", "Buffer"),
    QT_TRANSLATE_NOOP("CMapWidget", "Spin"),
    QT_TRANSLATE_NOOP("CMapWidget", "Block"),
    QT_TRANSLATE_NOOP("CMapWidget", "Highway"),
    QT_TRANSLATE_NOOP("CMapWidget", "Turnning"),
    QT_TRANSLATE_NOOP("CMapWidget", "Rest"),
    QT_TRANSLATE_NOOP("CMapWidget", "Bufferbin"),
    QT_TRANSLATE_NOOP("CMapWidget", "Buffercross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Liftcross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Headcross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Endcross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Recovercross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Mapcross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Corridor"),
    QT_TRANSLATE_NOOP("CMapWidget", "Selfcross"),
    QT_TRANSLATE_NOOP("CMapWidget", "Bufferelevate"),
    QT_TRANSLATE_NOOP("CMapWidget", "Picking Orifice"),
    QT_TRANSLATE_NOOP("CMapWidget", "Hole"),
    QT_TRANSLATE_NOOP("CMapWidget", "Conveyor"),
    QT_TRANSLATE_NOOP("CMapWidget", "Repair"),
    QT_TRANSLATE_NOOP("CMapWidget", "ConveyorQueue"),
};

} // namespace

std::map<std::string, std::string> GetMapTr()
{
    // Returned by value, so a caller keeps a snapshot that does not follow a later language
    // change.
    std::map<std::string, std::string> table;
    // translate returns the source text when no installed translator has the entry, so without a
    // translator table["Map Size"] is "Map Size". toUtf8 keeps non-Latin translations intact in
    // the std::string. Each key appears once in the array, so no entry is overwritten.
    for (const char* key : g_mapTexts)
        table[key] = QCoreApplication::translate("CMapWidget", key).toUtf8().toStdString();
    return table;
}

} // namespace QarvelGUIToolKit
