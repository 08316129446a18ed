#pragma once
// A small grid map and a small point map on an offscreen control, and helpers to
// read what a frame drew.

#include "maplib/DrawCall.h"
#include "maplib/EMapCtrl30.h"
#include "maplib/WinMsg.h"

#include <QDir>
#include <ostream>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << '(' << p.x() << ',' << p.y() << ')';
}

inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << '(' << r.left() << ',' << r.top() << ")-(" << r.right() << ',' << r.bottom() << ')';
}

inline void PrintTo(const CMapRect& r, std::ostream* os)
{
    *os << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "argb(" << c.alpha() << ',' << c.red() << ',' << c.green() << ',' << c.blue() << ')';
}

inline QPolygonF Poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

// Collects the messages sent or posted to it.
class CMessageCatcher : public QObject
{
public:
    std::vector<CWinMsg> messages;
    qintptr answer = 0;

protected:
    bool event(QEvent* e) override
    {
        if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
            messages.push_back(msg->msg);
            msg->result = answer;
            return true;
        }
        return QObject::event(e);
    }
};

struct MapFixture
{
    QTemporaryDir folder;
    QString oldFolder = QDir::currentPath();
    std::unique_ptr<CEMapCtrl30> map;
    CMessageCatcher dialog, host, overview;
    std::vector<CDrawCall> calls;

    MapFixture(int width = 400, int height = 300);
    ~MapFixture();

    // columns x rows grid with the given values, zoom 1 (cells of 25 px).
    void LoadGrid(int columns, int rows, const std::vector<int>& values, int platform = 0);
    // A topology map 10 m x 8 m with points (id, x, y, value).
    void LoadPoints(const std::vector<std::array<float, 4>>& points);
    // Draws one frame, recording it; the image is kept for a look.
    const std::vector<CDrawCall>& Frame();
    std::vector<CDrawCall> CallsOf(const QString& op) const;
    QImage image;
};
