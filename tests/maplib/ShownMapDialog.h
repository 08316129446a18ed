#pragma once
// The map dialog in a shown host window, as the client's map panel and the player hold it:
// made with Emap_Init, filling the host, with the overlay buttons it shows by itself
// (toolbar, zoom in, restore and out, full screen, overview) over the map window.

#include "WaitUntil.h"

#include "maplib/EMapCtrl30.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

struct ShownMapDialog
{
    QTemporaryDir folder;  // the map window writes a copy of each background here
    QString oldFolder = QDir::currentPath();
    QWidget host;

    explicit ShownMapDialog(int width = 640, int height = 480)
    {
        Emap_Fin();
        QDir::setCurrent(folder.path());
        host.resize(width, height);
        EXPECT_NE(Emap_Init(&host), 0);
        EXPECT_EQ(Emap_MoveWindow(0, 0, width, height), 0);
        host.show();
    }
    ~ShownMapDialog()
    {
        Emap_Fin();
        QDir::setCurrent(oldFolder);
    }
    CEMapCtrl30* Ctrl() const { return EmapDialog()->MapCtrl(); }

    // A newly added map of columns x rows highways (cells of 1 m), loaded as the hosts load one.
    void LoadGrid(int columns, int rows)
    {
        ASSERT_GT(Emap_AddMap("grid", 0), 0);
        ASSERT_EQ(Emap_SetMaxValue(columns, rows, 0), 0);
        std::vector<int> values(static_cast<size_t>(columns * rows), 16);
        ASSERT_EQ(Emap_SetMapValue(values.data(), columns * rows, 1000, 1000, 0), 0);
    }

    // Waits (generously) until the map window painted once more than `count`.
    bool PaintedAfter(quint64 count, int ms = 30000) const
    {
        return WaitUntil([&] { return Ctrl()->PaintCount() > count; }, ms);
    }
    // Waits (generously) until the repaint timer ticked `ticks` more times.
    bool Ticked(quint64 ticks, int ms = 30000) const
    {
        const quint64 until = Ctrl()->RepaintTicks() + ticks;
        return WaitUntil([&] { return Ctrl()->RepaintTicks() >= until; }, ms);
    }
};
