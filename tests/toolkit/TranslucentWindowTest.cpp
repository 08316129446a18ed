/*
 * Builds each translucent top-level window of the toolkit, plus a plain widget passed through
 * SetTranslucentWindow. Each window gets a style sheet whose background is the red Backdrop, and a
 * grab of it must show that red in its left margin. Each case pairs a maker with the selector that
 * matches its window. Namespaced classes are written with "--" in place of "::", as Qt style
 * sheets require. Every case builds its window fresh and deletes it when done.
 */
#include "toolkit/Dialog/BaseDialog.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/LoadingDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Window/TranslucentWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

using namespace QarvelGUIToolKit;

namespace {

// A backdrop no part of the windows shows: red.
const QRgb Backdrop = qRgb(200, 40, 40);

bool ShowsTheBackdrop(QRgb pixel)
{
    // Ranges rather than exact values, so small colour shifts still count as the backdrop; only a
    // fully opaque pixel passes.
    return qAlpha(pixel) == 255 && qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

} // namespace

// Every top-level window of the toolkit that is translucent (room for its shadow) paints the
// background its style sheet gives, which Qt leaves out on a translucent window: in the
// margin around the panel, where nothing else paints, the window shows the sheet's colour.
TEST(TranslucentWindow, EveryToolkitWindowPaintsTheBackdropItsSheetGives)
{
    const struct
    {
        const char* name;
        const char* selector;
        std::function<QWidget*()> make;
    } cases[] = {
        {"toast", "QarvelGUIToolKit--CHoverDialog",
         [] {
             // The toast is created through the static call and then fetched, since that call
             // returns no window.
             CHoverDialog::ShowInfoSucc(QStringLiteral("Saved"), nullptr);
             return CHoverDialog::CurrentToast();
         }},
        {"loading dialog", "QarvelGUIToolKit--CLoadingDialog", [] { return new CLoadingDialog; }},
        {"question box", "QarvelGUIToolKit--CWarnDialog", [] { return new CWarnDialog; }},
        {"base dialog", "QarvelGUIToolKit--CBaseDialog", [] { return new CBaseDialog; }},
        {"base dialog, shadow off and on again", "QarvelGUIToolKit--CBaseDialog",
         [] {
             auto* dialog = new CBaseDialog;
             // Turning the shadow off and on again must leave the window translucent and still
             // painting its backdrop.
             dialog->SetDropShadowVisible(false);
             dialog->SetDropShadowVisible(true);
             return dialog;
         }},
        {"a window of its own", "QWidget#own",
         [] {
             auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
             window->setObjectName(QStringLiteral("own"));
             window->resize(120, 60);
             SetTranslucentWindow(window);
             return window;
         }},
    };
    for (const auto& c : cases) {
        // Deletes the window when the case ends, also when an ASSERT ends the test early.
        std::unique_ptr<QWidget> window(c.make());
        ASSERT_NE(window, nullptr) << c.name;
        // Without this attribute the case would not be a translucent window at all.
        ASSERT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground)) << c.name;
        window->setStyleSheet(QStringLiteral("%1 { background: rgb(%2, %3, %4); }")
                                  .arg(QLatin1String(c.selector))
                                  .arg(qRed(Backdrop))
                                  .arg(qGreen(Backdrop))
                                  .arg(qBlue(Backdrop)));
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << c.name;
        // Column 1 at mid-height lies in the margin around the panel, where only the backdrop is
        // drawn.
        const QRgb margin = picture.pixel(1, picture.height() / 2);
        EXPECT_TRUE(ShowsTheBackdrop(margin)) << c.name << ": rgba(" << qRed(margin) << ", " << qGreen(margin) << ", "
                                              << qBlue(margin) << ", " << qAlpha(margin) << ") in the margin";
    }
}
