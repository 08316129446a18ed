// The client program on a virtual X server (Xvfb) against a simulator whose two maps each have
// a robot control server of their own: the operator clicks the map choice in the title bar
// and picks the other map (xdotool). The screenshots before and after (kept under the build
// folder, "screenshots/ui-map-switch") show the grid cells drawn and the other map's robots.
#include "SiteSimulator.h"
#include "SimRequestLog.h"
#include "SimWebService.h"
#include "ProgramOnXvfb.h"


#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

const char* SwitchScenario()
{
    return R"({
      "seed": 9,
      "serverPerMap": true,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [
        { "code": "SA", "name": "North", "rows": 10, "columns": 14, "leftBottomX": 1, "leftBottomY": 1, "robots": 1, "cells": "random",
          "chargers": [ { "x": 2, "y": 2 } ] },
        { "code": "SB", "name": "South", "rows": 12, "columns": 16, "leftBottomX": 1, "leftBottomY": 1, "robots": 6, "cells": "random",
          "chargers": [ { "x": 3, "y": 3 } ] }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// Where the map choice sits in a screenshot of the main window: the first light control in
// the dark title bar right of the logo, a little inside its left edge.
QPoint ComboPoint(const QImage& shot)
{
    const int y = 25;
    for (int x = 100; x < shot.width() / 2; ++x) {
        const QColor c(shot.pixel(x, y));
        if (c.lightness() > 200)
            return QPoint(x + 15, y);
    }
    return QPoint();
}

QRect MapArea(const QImage& image)
{
    return QRect(420, 70, image.width() - 440, image.height() - 160);
}

int DistinctColours(const QImage& image, const QRect& area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

int ChangedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

class MapSwitchProgram : public ProgramOnXvfb
{
protected:
    MapSwitchProgram() : ProgramOnXvfb(SwitchScenario()) {}

    // Moves the pointer to the point and clicks there.
    void Click(const QPoint& point)
    {
        XdoTool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
};

TEST_F(MapSwitchProgram, PickingTheOtherMapShowsItsCellsAndRobots)
{
    ASSERT_NO_FATAL_FAILURE(LogInWithScreenshots(QStringLiteral("ui-map-switch")));
    // The first map once its cells are drawn; a loaded machine draws them late.
    QStringList before = Screenshots(1);
    ASSERT_FALSE(before.isEmpty()) << client.readAllStandardError().toStdString();
    QImage north(before.last());
    ASSERT_FALSE(north.isNull());
    const QRect area = MapArea(north);
    QElapsedTimer cells;
    cells.start();
    while (DistinctColours(north, area) < 8 && cells.elapsed() < 120000) {
        const QStringList next = Screenshots(1);
        if (next.isEmpty())
            break;
        before << next;
        north = QImage(next.last());
        ASSERT_FALSE(north.isNull());
    }
    EXPECT_GE(DistinctColours(north, area), 8) << "no cells drawn: " << before.last().toStdString();

    const QPoint combo = ComboPoint(north);
    ASSERT_FALSE(combo.isNull()) << "no map choice in the title bar of " << before.last().toStdString();
    Click(combo);
    // The list opens as a window of its own over the choice, the current map first: the other
    // map is the lower half.
    QRect list;
    QElapsedTimer waited;
    waited.start();
    while (list.isEmpty() && waited.elapsed() < 120000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(200);
        const QStringList windows = XdoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                   QStringLiteral("--pid"), QString::number(client.processId())})
                                        .split('\n', Qt::SkipEmptyParts);
        for (const QString& window : windows) {
            const QString geometry = XdoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
            QMap<QString, int> values;
            for (const QString& line : geometry.split('\n', Qt::SkipEmptyParts))
                values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
            const QRect rect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                             values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
            if (rect.width() < north.width() && rect.contains(combo))
                list = rect;
        }
    }
    ASSERT_FALSE(list.isEmpty()) << "the map list did not open over " << combo.x() << "," << combo.y();
    Click(QPoint(list.center().x(), list.top() + list.height() * 3 / 4));

    // The switch registers the client with the second map's own server.
    EXPECT_TRUE(site.sim->RequestLog().WaitFor(
        [](const SimRequest& r) { return r.strServer == "zor:SB" && r.strName == "REGISTER"; }, 120000))
        << "the client never subscribed to the second map's server";
    // The second map shows in a later screenshot; a loaded machine draws it late.
    QStringList after = Screenshots(1);
    ASSERT_FALSE(after.isEmpty()) << client.readAllStandardError().toStdString();
    QImage shown(after.last());
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(north.size(), shown.size());
    QElapsedTimer drawing;
    drawing.start();
    while (ChangedPixels(north, shown, area) < 500 && drawing.elapsed() < 120000) {
        const QStringList next = Screenshots(1);
        if (next.isEmpty())
            break;
        after << next;
        shown = QImage(next.last());
        ASSERT_EQ(north.size(), shown.size());
    }
    EXPECT_GE(DistinctColours(shown, area), 8) << "no cells drawn after the switch: " << after.last().toStdString();
    EXPECT_GE(ChangedPixels(north, shown, area), 500)
        << "the map did not change between " << before.last().toStdString() << " and " << after.last().toStdString();
    EXPECT_EQ(QProcess::Running, client.state());
}

} // namespace
