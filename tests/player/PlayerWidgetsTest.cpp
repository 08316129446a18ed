// The player's small widgets: the seek slider's click arithmetic, an option row, the map
// options panel (stored options applied to a stand-in of the map library, a toggle the disk
// refuses to save) and the splash picture's fitting.

#include "LogCapture.h"
#include "MapCallRecorder.h"

#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/UI/MainWindow/OptionWidget.h"
#include "Tovrel/UI/MainWindow/ParamSetUpWidget.h"
#include "Tovrel/UI/MainWindow/SliderClick.h"
#include "Tovrel/UI/MainWindow/WaitSplashWidget.h"

#include "base/FileOps.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

TEST(PlayerSeekSlider, AClickAwayFromTheHandleSeeksThere)
{
    // Per case: the slider's start value, its width in pixels, the click's x, whether a locate
    // signal is expected, the position it should carry and the value after (-1 where no signal is
    // expected). Each emitting case fits position = x / width * 100, e.g. 376 / 1000 * 100 = 37.6,
    // and the value after is that position cut down to a whole step, 37.
    struct Case { int value; int width; int x; bool emits; double position; int after; };
    const Case cases[] = {
        {50, 400, 0, true, 0.0, 0},
        {10, 400, 300, true, 75.0, 75},
        {10, 1000, 376, true, 37.6, 37},
        {90, 400, 399, true, 99.75, 99},
        {50, 400, 201, false, 0, -1},   // on the handle: an ordinary press
    };
    // A new slider for each case, so no value from an earlier case carries over.
    for (const Case& c : cases) {
        Tovrel::SliderClick slider;
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(0, 100);
        slider.setSingleStep(1);
        // With single and page steps of 1, an ordinary press can move the value by at most one
        // step, which is the tolerance the on-handle case allows.
        slider.setPageStep(1);
        slider.resize(c.width, 24);
        slider.setValue(c.value);
        QSignalSpy located(&slider, &Tovrel::SliderClick::SignalLocateSlider);
        // Press and release at mid-height of the 24-pixel-high slider, so only x decides where the
        // click lands.
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 12));
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 12));
        // Asserted rather than expected, so first() below is never read on an empty spy.
        ASSERT_EQ(c.emits ? 1 : 0, located.count()) << c.x;
        if (c.emits) {
            // The first signal's first argument is the position as a double, before any rounding
            // to the slider's steps.
            EXPECT_DOUBLE_EQ(c.position, located.first().first().toDouble()) << c.x;
            EXPECT_EQ(c.after, slider.value()) << c.x;
        } else {
            // At value 50 the handle sits near x = 200 of 400, so a click at 201 lands on it and
            // no locate signal is sent.
            EXPECT_LE(std::abs(slider.value() - c.value), 1) << c.x;
        }
    }
}

// Every change of the tick is reported, including partly ticked to unticked. A partial tick
// reports false, so the second and third reports are both false.
TEST(PlayerOptionRow, EveryChangeOfTheTickIsReportedAndPartlyTickedReadsOff)
{
    Tovrel::COptionWidget row;
    row.SetText(QStringLiteral("Show MapPath"));
    QSignalSpy changes(&row, &Tovrel::COptionWidget::SignalCheckedState);
    // The box is found by its object name, so renaming it in the form breaks this test.
    auto* box = row.findChild<QCheckBox*>(QStringLiteral("m_pCheckBox"));
    ASSERT_NE(nullptr, box);
    row.SetChecked(true);
    row.SetChecked(true);   // no change, nothing reported
    box->setCheckState(Qt::PartiallyChecked);
    row.SetChecked(false);
    ASSERT_EQ(3, changes.count());
    EXPECT_TRUE(changes.at(0).first().toBool());
    EXPECT_FALSE(changes.at(1).first().toBool());
    EXPECT_FALSE(changes.at(2).first().toBool());
    // The label keeps the full text as its tool tip.
    EXPECT_EQ(QStringLiteral("Show MapPath"), row.findChild<QWidget*>(QStringLiteral("m_pLabelText"))->toolTip());
}

namespace {

// Keeps the stored options as they were before the test.
class StoredOptions
{
public:
    // Reads map options 0 to 2, so the destructor can put back exactly what the test changed.
    StoredOptions()
    {
        for (int key = 0; key < 3; ++key)
            saved.push_back(CPlayParamOperate::Instance().GetMapOption(key));
    }
    // Besides restoring the options, detaches the panel, a single shared instance, from the test's
    // recorder. Without that, a later load or toggle would call into a recorder that no longer
    // exists.
    ~StoredOptions()
    {
        for (int key = 0; key < 3; ++key)
            CPlayParamOperate::Instance().SetMapOption(key, saved[key]);
        Tovrel::CParamSetUpWidget::SetMapCalls(nullptr);
    }

private:
    // Indexed by option key.
    std::vector<bool> saved;
};

// Option rows are found by object name inside the shared panel. A wrong name gives nullptr, and
// the caller dereferences it.
Tovrel::COptionWidget* Row(const char* name)
{
    return Tovrel::CParamSetUpWidget::Instance()->findChild<Tovrel::COptionWidget*>(QString::fromLatin1(name));
}

} // namespace

// Each row, when toggled, stores its option and makes the matching map call: path toggles record
// the direction flag, grid toggles clear blocks, and simpleness toggles set mode 1 or 0.
TEST(PlayerMapOptions, EachRowStoresItsOptionAndAppliesItToTheMap)
{
    StoredOptions keep;
    PlayerTest::MapCallRecorder calls;
    Tovrel::CParamSetUpWidget::SetMapCalls(&calls);
    Tovrel::CParamSetUpWidget* panel = Tovrel::CParamSetUpWidget::Instance();
    EXPECT_EQ(QStringLiteral("Param SetUp"), panel->windowTitle());
    // All three options are stored off and loaded, so every row starts unticked and each
    // SetChecked below is a real change.
    for (int key = 0; key < 3; ++key)
        CPlayParamOperate::Instance().SetMapOption(key, false);
    panel->LoadOptions();
    // Drops the calls made by LoadOptions itself, so only the toggles are counted.
    calls.mapDirs.clear();
    calls.mapModes.clear();
    calls.clearedBlocks.clear();

    Row("m_pWidgetShowMapPath")->SetChecked(true);
    EXPECT_TRUE(CPlayParamOperate::Instance().GetMapOption(CPlayParamOperate::ShowMapPath));
    EXPECT_EQ(std::vector<bool>{true}, calls.mapDirs);
    Row("m_pWidgetShowMapPath")->SetChecked(false);
    EXPECT_FALSE(CPlayParamOperate::Instance().GetMapOption(CPlayParamOperate::ShowMapPath));
    EXPECT_EQ((std::vector<bool>{true, false}), calls.mapDirs);

    Row("m_pWidgetShowMapGrid")->SetChecked(true);
    Row("m_pWidgetShowMapGrid")->SetChecked(false);
    // The grid row clears blocks with 0 whether it is switched on or off.
    EXPECT_EQ((std::vector<int>{0, 0}), calls.clearedBlocks);   // on and off alike

    Row("m_pWidgetEnableSimpleness")->SetChecked(true);
    EXPECT_TRUE(CPlayParamOperate::Instance().GetMapOption(CPlayParamOperate::EnableSimpleness));
    Row("m_pWidgetEnableSimpleness")->SetChecked(false);
    EXPECT_EQ((std::vector<int>{1, 0}), calls.mapModes);
}

#ifdef QARVEL_TEST_HOOKS
// A toggle is saved at once by the player itself: one the disk refuses keeps the former file
// and still applies to the map; a run of such failures is logged once at WARN with the reason,
// and its end once at INFO.
TEST(PlayerMapOptions, AToggleThatIsNotSavedStillAppliesAndIsLoggedOnce)
{
    // Needs the test hooks, since the write faults are armed through Base::FileOps.
    StoredOptions keep;
    PlayerTest::MapCallRecorder calls;
    Tovrel::CParamSetUpWidget::SetMapCalls(&calls);
    CPlayParamOperate& options = CPlayParamOperate::Instance();
    // Starts from a saved "off", so the file's former contents are known to the test.
    ASSERT_TRUE(options.SetMapOption(CPlayParamOperate::ShowMapPath, false));
    // Reads the settings file as it is on disk, or "<missing>" when it cannot be opened, so even
    // an absent file compares equal before and after.
    auto bytes = [&options] {
        QFile file(QString::fromStdString(options.SettingsPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const QByteArray former = bytes();
    Tovrel::CParamSetUpWidget::Instance()->LoadOptions();
    calls.mapDirs.clear();
    // Captures the log only from here, so lines from the setup above are not counted.
    LogCapture log;

    // Arms the first, second and third writes to fail with ENOSPC. The three toggles that follow
    // are expected to meet these failures.
    for (int nth = 1; nth <= 3; ++nth)
        Base::FileOps::ArmFault(Base::FileOps::Op::Write, nth, ENOSPC);
    for (const bool on : {true, false, true})
        Row("m_pWidgetShowMapPath")->SetChecked(on);
    // Disarmed before the checks, so the later saves can succeed.
    Base::FileOps::DisarmFaults();
    EXPECT_EQ((std::vector<bool>{true, false, true}), calls.mapDirs);
    // The option in memory follows the last toggle (on) even though none of the three toggles was
    // saved.
    EXPECT_TRUE(options.GetMapOption(CPlayParamOperate::ShowMapPath));
    EXPECT_EQ(former, bytes());
    // Three failed saves in a row give a single WARN line, and that line carries the system's text
    // for ENOSPC.
    EXPECT_EQ(1, log.Count("not saved"));
    EXPECT_EQ("WARN", log.LevelOf("not saved"));
    EXPECT_TRUE(log.Contains(std::strerror(ENOSPC)));

    // After the run the option is already on, so it is switched off and on again to make real
    // changes. The first of these saves ends the run of failures.
    Row("m_pWidgetShowMapPath")->SetChecked(false);
    Row("m_pWidgetShowMapPath")->SetChecked(true);
    EXPECT_TRUE(bytes().contains("<ShowMapPath>1</ShowMapPath>"));
    // Ending the run is logged once, at INFO, even though two saves succeeded after it.
    EXPECT_EQ(1, log.Count("saved again"));
    EXPECT_EQ("INFO", log.LevelOf("saved again"));
}
#endif

TEST(PlayerMapOptions, LoadingTicksTheStoredOptionsAndAppliesThem)
{
    StoredOptions keep;
    PlayerTest::MapCallRecorder calls;
    Tovrel::CParamSetUpWidget::SetMapCalls(&calls);
    struct Case { bool grid; bool path; bool simple; std::vector<int> cleared; };
    // One case has every option on, the other every option off. Loading clears blocks once, with
    // 0, only when the grid is on; a toggle clears them either way.
    for (const Case& c : {Case{true, true, true, {0}}, Case{false, false, false, {}}}) {
        CPlayParamOperate::Instance().SetMapOption(CPlayParamOperate::ShowMapGrid, c.grid);
        CPlayParamOperate::Instance().SetMapOption(CPlayParamOperate::ShowMapPath, c.path);
        CPlayParamOperate::Instance().SetMapOption(CPlayParamOperate::EnableSimpleness, c.simple);
        // The rows' own slots are kept quiet: only the load's own calls are counted.
        Tovrel::CParamSetUpWidget* panel = Tovrel::CParamSetUpWidget::Instance();
        // The blockers last one loop pass, so the rows' own reports are quiet only while this case
        // loads.
        const QSignalBlocker a(Row("m_pWidgetShowMapGrid")), b(Row("m_pWidgetShowMapPath")),
            d(Row("m_pWidgetEnableSimpleness"));
        calls.clearedBlocks.clear();
        calls.mapDirs.clear();
        calls.mapModes.clear();
        panel->LoadOptions();
        EXPECT_EQ(c.cleared, calls.clearedBlocks) << c.grid;
        EXPECT_EQ(std::vector<bool>{c.path}, calls.mapDirs);
        EXPECT_EQ(std::vector<int>{c.simple ? 1 : 0}, calls.mapModes);
        // Each row's box must show the option stored for it.
        for (const char* name : {"m_pWidgetShowMapGrid", "m_pWidgetShowMapPath", "m_pWidgetEnableSimpleness"}) {
            const bool want = std::string(name) == "m_pWidgetShowMapGrid" ? c.grid
                            : std::string(name) == "m_pWidgetShowMapPath" ? c.path : c.simple;
            EXPECT_EQ(want, Row(name)->findChild<QCheckBox*>()->isChecked()) << name;
        }
    }
}

// The picture is scaled to fit the 251 x 171 label with its proportions kept. For example, 502 x
// 171 halves to 251 x 85.5, and 251 x 342 halves to 125.5 x 171. The tolerance of 1 allows either
// rounding.
TEST(PlayerSplash, ThePictureFitsTheLabelKeepingItsProportions)
{
    const QSize label(251, 171);
    struct Case { QSize picture; QSize fitted; };
    const Case cases[] = {
        {{502, 171}, {251, 85}},
        {{251, 342}, {125, 171}},
        {{251, 171}, {251, 171}},
        {{1004, 684}, {251, 171}},
    };
    for (const Case& c : cases) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QSize fitted = Tovrel::CWaitSplashWidget::FitInto(image, label).size();
        EXPECT_NEAR(c.fitted.width(), fitted.width(), 1) << c.picture.width();
        EXPECT_NEAR(c.fitted.height(), fitted.height(), 1) << c.picture.width();
    }
    // An empty picture stays empty rather than being scaled.
    EXPECT_TRUE(Tovrel::CWaitSplashWidget::FitInto(QImage(), label).isNull());
    Tovrel::CWaitSplashWidget splash;   // no picture in the program folder: an empty label
    EXPECT_FALSE(splash.isVisible());
    // The label keeps its fixed place and size even with no picture in it.
    EXPECT_EQ(QRect(63, 51, 251, 171), splash.findChild<QWidget*>(QStringLiteral("m_pLbShowGif"))->geometry());
}
