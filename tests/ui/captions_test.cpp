// Captions with the client's look, judged by font metrics: the settings form, opened from the
// title bar's menu with every choice shown, draws each caption whole and at the size its style
// asks, in each language.
#include "ShippedLook.h"
#include "ShippedTranslations.h"
#include "TextFit.h"

#include "MainWindow/MenuWidget.h"
#include "Setup/ParamSetup.h"

#include "LoginManage/LoginManage.h"
#include "toolkit/Button/SwitchButton.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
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
