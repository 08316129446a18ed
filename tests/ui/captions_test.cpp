// Captions with the client's look, judged by font metrics and drawn geometry: the settings
// form, opened from the title bar's menu with every choice shown, draws each caption whole and
// at the size its style asks, in each language; the map's legend, opened by its tool button in
// the main window at both desktop sizes, keeps its captions inside its box and clear of the
// map's tool buttons.
#include "QuietDisk.h"
#include "ShippedLook.h"
#include "ShippedTranslations.h"
#include "MainWindowSite.h"
#include "SimSiteSupport.h"
#include "TextFit.h"
#include "UiSite.h"
#include "WaitUntil.h"

#include "MainWindow/MainWindow.h"
#include "MainWindow/MenuWidget.h"
#include "Setup/ParamSetup.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapSwitch.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "maplib/DrawCall.h"
#include "maplib/DrawD2D.h"
#include "maplib/EmapToolBarWnd.h"

#include "LoginManage/LoginManage.h"
#include "toolkit/Button/SwitchButton.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace shipped_translations;

TEST(SettingsForm, EveryCaptionShowsWholeInEachLanguage)
{
    ShippedLook look;
    ASSERT_TRUE(look.skinLoaded && look.styleLoaded);
    const int platformType = CLoginManage::Instance().GetPlatformType();
    CLoginManage::Instance().SetPlatformType(1);   // the one that offers "Plat ZOR2.0" too
    const QString shots = QStringLiteral(QARVEL_SCREENSHOT_DIR "/captions");
    QDir().mkpath(shots);
    for (const char* language : {"zh_cn", "zh_tw", "en"}) {
        SCOPED_TRACE(language);
        InstalledTranslators translators(ClientFiles(QString::fromLatin1(language)));
        Qarvel::CMenuWidget menu;
        QStringList faults;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* setup = qobject_cast<Qarvel::CParamSetup*>(QApplication::activeModalWidget());
            if (!setup)
                return;
            seen = true;
            // Every choice the form can show: the switches on.
            for (auto* on : setup->findChildren<QarvelGUIToolKit::SwitchButton*>())
                on->setChecked(true);
            QCoreApplication::processEvents();
            faults = text_fit::CutTexts(setup);
            setup->grab().save(QStringLiteral("%1/settings-%2.png").arg(shots, QLatin1String(language)));
            setup->reject();
        });
        menu.findChild<QPushButton*>(QStringLiteral("m_pBtnSetup"))->click();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    CLoginManage::Instance().SetPlatformType(platformType);
}

namespace {

class MapLegend : public MainWindowSiteTest
{
protected:
    void SetUp() override { StartMainWindowSite(2); }
    void TearDown() override { StopMainWindowSite(); }
};

TEST_F(MapLegend, CaptionsStayInsideTheBoxAndClearOfTheToolButtons)
{
    ShippedLook look;
    for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        Qarvel::CMainWindow window(nullptr, QuietDisk());
        ASSERT_TRUE(ShowAtDeskSize(window, size));
        auto* toolbar = window.findChild<QPushButton*>(QStringLiteral("EmapToolBarButton"));
        auto* legend = window.findChild<CEmapToolBarElementWnd*>(QStringLiteral("EmapToolBarElementWnd"));
        ASSERT_NE(nullptr, toolbar);
        ASSERT_NE(nullptr, legend);
        toolbar->click();
        ASSERT_TRUE(WaitUntil([&] { return legend->isVisible(); }));
        QWidget* map = legend->parentWidget();

        // What the legend draws: every text box inside it, as far from its right edge as the
        // rows begin from its left.
        std::vector<CDrawCall> calls;
        legend->Draw()->SetRecorder(&calls);
        QImage image(legend->size(), QImage::Format_ARGB32_Premultiplied);
        legend->RenderTo(image);
        legend->Draw()->SetRecorder(nullptr);
        qreal left = legend->width();
        std::vector<QRectF> texts;
        for (const CDrawCall& call : calls)
            if (call.op == QStringLiteral("DrawText") && !call.text.isEmpty()) {
                texts.push_back(call.rect);
                left = std::min(left, call.rect.left());
            }
        ASSERT_GT(texts.size(), 8u);
        QStringList faults;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].right() > legend->width() - left)
                faults << QStringLiteral("a caption's box ends at %1 of %2").arg(texts[i].right()).arg(legend->width());

        // The map's tool buttons lie beside the legend, not over it.
        const QRect box(legend->mapTo(map, QPoint(0, 0)), legend->size());
        for (QWidget* button : map->findChildren<QWidget*>()) {
            const QString name = button->objectName();
            if (!button->isVisible() || !name.startsWith(QLatin1String("Emap")) || !name.endsWith(QLatin1String("Button")))
                continue;
            const QRect place(button->mapTo(map, QPoint(0, 0)), button->size());
            if (place.intersects(box))
                faults << QStringLiteral("%1 lies over the legend").arg(name);
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        Qarvel::CMapSwitch::LeaveMap();
    }
}

} // namespace
