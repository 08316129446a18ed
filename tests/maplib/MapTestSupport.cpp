/*
 * Builds an offscreen map control for tests, loads either a value grid or a 10 x 8 m point
 * topology into it, and records what one frame draws. The constructor registers font substitutions
 * once per process, moves the current folder to a temporary one and points the control's messages
 * at three catchers. The destructor destroys the control before it restores the old folder. Frame
 * clears the record, attaches it to the control's drawing object for one render only, then returns
 * it. CallsOf filters that last record, so it is meaningful only after a Frame call.
 */
#include "MapTestSupport.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawPoint.h"
#include "maplib/EmapImage.h"

#include <QFont>
#include <array>

namespace {
void RegisterFonts()
{
    // A function-local static guard makes the substitutions register once per process, however
    // many fixtures are built.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Each substitution resolves a requested family name to another family, so text drawn under
    // the control's font names uses the substitute.
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"));
}
} // namespace

MapFixture::MapFixture(int width, int height)
{
    // Fonts are registered before the control exists, so its first text layout already sees the
    // substitutions.
    RegisterFonts();
    QDir::setCurrent(folder.path());  // the background copy is written into the current folder
    map = std::make_unique<CEMapCtrl30>();
    map->resize(width, height);
    // The catchers are fixture members declared after map, and the control keeps pointers to them.
    map->SetMessageTargets(&dialog, &host, &overview);
    // The image matches the control's size and is the target each Frame renders into.
    image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
}

MapFixture::~MapFixture()
{
    // Reset explicitly first: as a member declared before the catchers, the control would
    // otherwise be destroyed after them while still pointing at them, and after the folder
    // restore.
    map.reset();
    QDir::setCurrent(oldFolder);
}

void MapFixture::LoadGrid(int columns, int rows, const std::vector<int>& values, int platform)
{
    map->LoadBackground(1, L"grid", L"missing-background.jpg");
    map->SetMaxValue(columns, rows, 0);
    map->SetMapValue(values.data(), static_cast<int>(values.size()), 1000, 1000, platform);
    map->SetZoom(1.0f);
}

void MapFixture::LoadPoints(const std::vector<std::array<float, 4>>& points)
{
    map->LoadBackground(1, L"points", L"missing-background.jpg");
    map->SetTopologyWorld(0, 0, 10, 8);
    map->ViewFrame()->SetMapGrid(10, 8, 1.0f, 5);
    map->ViewFrame()->Refresh();
    map->SetZoom(1.0f);
    // Laid out in the fixed 10 x 8 m frame: 1 m points.
    const CMapRect d = map->MapRect();
    for (const auto& p : points) {
        // The point is created raw and handed over through a unique_ptr in AddObject, so the
        // control owns it.
        auto* point = new CDrawPoint(map->Draw(), map->ImageCache());
        point->SetPointId(static_cast<int>(p[0]));
        point->SetPointPos(p[1], p[2]);
        point->SetPointValue(static_cast<int>(p[3]));
        // One metre in each direction, as a fraction of the 10 x 8 m frame.
        point->SetSizeFractions(1.0f / 10, 1.0f / 8);
        point->SetViewRect(d);
        // Metres map linearly into the laid-out rectangle with y flipped: with d =
        // (0,0)-(400,300), point (5, 2) lands at x = 5 * 400 / 10 = 200, y = 300 - 2 * 300 / 8 =
        // 225.
        point->SetScreenPos(QPoint(static_cast<int>(d.left + p[1] * d.Width() / 10),
                                   static_cast<int>(d.bottom - p[2] * d.Height() / 8)));
        map->AddObject(std::unique_ptr<CDrawObject>(point));
    }
}

const std::vector<CDrawCall>& MapFixture::Frame()
{
    // Clearing first means calls holds exactly one frame.
    calls.clear();
    // A transparent fill makes two frames that draw the same things compare equal.
    image.fill(Qt::transparent);
    // The recorder is attached only for this render and detached right after, so drawing outside
    // Frame is never recorded.
    map->Draw()->SetRecorder(&calls);
    map->RenderTo(image);
    map->Draw()->SetRecorder(nullptr);
    return calls;
}

std::vector<CDrawCall> MapFixture::CallsOf(const QString& op) const
{
    std::vector<CDrawCall> found;
    // Op names are matched exactly, and record order is kept.
    for (const CDrawCall& call : calls) {
        if (call.op == op)
            found.push_back(call);
    }
    return found;
}
