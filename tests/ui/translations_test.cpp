// The translations the build installs beside the programs ("translations/<language>/*.qm"):
// each text of the translation sources is translated in the installed files, and windows
// built with the files the client loads for a language show that language, as do the
// failures it logs in words of its own.
#include "Application/Application.h"
#include "Common/IconWidget.h"
#include "Login/LoginWindow.h"
#include "MainWindow/TabWidget.h"
#include "Setup/ParamSetup.h"

#include "mq/RabbitMqMgr.h"

#include "toolkit/Core/MapTranslation.h"
#include "toolkit/Dialog/WarnDialog.h"

#include "base/CodePage.h"

#include "LogCapture.h"
#include "ShippedTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTextCodec>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using QarvelGUIToolKit::CWarnDialog;

namespace {

using namespace shipped_translations;

// For each Chinese language, each translation source is read and its installed .qm file is loaded;
// every live message must then come back translated exactly as the source says.
TEST(ShippedTranslations, InstalledFilesTranslateEveryTextOfTheirSources)
{
    const QDir sources(QStringLiteral(QARVEL_TRANSLATION_SOURCES));
    for (const QString& language : {QStringLiteral("zh_cn"), QStringLiteral("zh_tw")}) {
        // The pattern is "*_" plus the language plus ".ts", for example "*_zh_cn.ts".
        const QStringList files = sources.entryList(QStringList() << (QStringLiteral("*_") + language + ".ts"));
        EXPECT_EQ(3, files.size()) << "the client's, the player's and the toolkit's texts in " << language.toStdString();
        int checked = 0;
        QStringList wrong;
        for (const QString& name : files) {
            // A source "x_zh_cn.ts" maps to "x_zh_cn.qm" in the installed folder of that language.
            const QString installed = InstalledFolder(language) + QLatin1Char('/') + QString(name).replace(".ts", ".qm");
            QTranslator translator;
            ASSERT_TRUE(translator.load(installed)) << installed.toStdString();
            // Each language folder holds the same files, English included.
            EXPECT_TRUE(QFile::exists(InstalledFolder(QStringLiteral("en")) + QLatin1Char('/') +
                                      QString(name).replace(language + ".ts", QStringLiteral("en.qm"))))
                << name.toStdString();
            for (const Message& m : ReadTs(sources.filePath(name))) {
                // Vanished and obsolete messages are neither checked nor counted.
                if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                    continue;
                ++checked;
                const QString shown = translator.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData());
                // A message is wrong if it has any other type, has an empty translation, or the
                // loaded file shows something other than the translation.
                if (!m.type.isEmpty() || m.translation.isEmpty() || shown != m.translation)
                    wrong << QStringLiteral("%1 %2: \"%3\" shows \"%4\"").arg(name, m.context, m.source, shown);
            }
        }
        // More than 1000 checked messages keeps sources that read as nearly empty from passing
        // with no errors.
        EXPECT_GT(checked, 1000) << language.toStdString();
        // Only the first ten wrong messages are printed, after the total count.
        EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " not translated, the first: "
                                     << wrong.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    }
}

struct LanguageRow
{
    const char* language;
    const char* monitorTab;
    const char* loginTitle;
    const char* confirm;
    const char* coordinate;   // a map caption, handed to the map library
    const char* seriousAlarmTip;
};

TEST(ShippedTranslations, ClientWindowsShowTheirLanguage)
{
    const LanguageRow rows[] = {
        {"zh_cn", "监控", "登录", "确定", "坐标", "提示严重告警"},
        {"zh_tw", "監控", "登入", "確定", "座標", "提示嚴重警報"},
        {"en", "Monitor", "Login", "Confirm", "Coordinate", "Tip Serious Alarm"},
    };
    for (const LanguageRow& row : rows) {
        SCOPED_TRACE(row.language);
        // The translators are declared inside the loop, so each row builds its windows with its
        // own two files.
        const QStringList files = ClientFiles(QString::fromLatin1(row.language));
        ASSERT_EQ(2, files.size()) << files.join(' ').toStdString();
        InstalledTranslators installed(files);

        // The windows are built after the files are installed, so their texts pass through those
        // translators.
        Qarvel::CTabWidget tabs;
        auto* monitor = tabs.findChild<Qarvel::CIconWidget*>(QStringLiteral("m_pWidgetMonitor"));
        ASSERT_NE(nullptr, monitor);
        EXPECT_EQ(QString::fromUtf8(row.monitorTab), monitor->GetText());

        Qarvel::CLoginWindow login;
        EXPECT_EQ(QString::fromUtf8(row.loginTitle), login.windowTitle());

        Qarvel::CParamSetup settings;
        auto* serious = settings.findChild<QRadioButton*>(QStringLiteral("m_pRdbAlarmSeriousTip"));
        ASSERT_NE(nullptr, serious);
        EXPECT_EQ(QString::fromUtf8(row.seriousAlarmTip), serious->text());

        QString confirm;
        // The hook records the confirm button's text and rejects the box, so ShowInquiryInfo
        // returns without an operator; the empty hook then clears it.
        CWarnDialog::SetAnswerHook([&confirm](CWarnDialog* box) {
            if (auto* button = box->findChild<QPushButton*>(QStringLiteral("m_pBtnConfirm")))
                confirm = button->text();
            box->reject();
        });
        CWarnDialog::ShowInquiryInfo(QStringLiteral("?"), nullptr);
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        EXPECT_EQ(QString::fromUtf8(row.confirm), confirm);

        // The map captions come from the toolkit's own map of texts, not from a QTranslator
        // lookup.
        EXPECT_EQ(row.coordinate, QarvelGUIToolKit::GetMapTr().at("Coordinate"));
        // The player's own file is not the client's.
        EXPECT_EQ(QStringLiteral("Open File"), QCoreApplication::translate("Tovrel::CMainWindow", "Open File"));
    }
}

struct BrokerErrorRow
{
    const char* language;
    const char* codePage;   // the local code page the log is written in
    const char* error;
};

// The consumer that cannot reach the broker logs why in the client's interface language.
TEST(ShippedTranslations, BrokerConnectionErrorIsLoggedInTheInterfaceLanguage)
{
    // zh_cn is logged in GBK and the others in UTF-8; each expected text is converted into that
    // code page before comparing.
    const BrokerErrorRow rows[] = {
        {"zh_cn", "GBK", "无法连接目标主机"},
        {"zh_tw", "UTF-8", "無法連接目標主機"},
        {"en", "UTF-8", "Cannot connect to the target host"},
    };
    // A port nobody listens on.
    QTcpServer probe;
    // The server listens on a free local port and closes at once, which leaves a port with no
    // listener.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    for (const BrokerErrorRow& row : rows) {
        SCOPED_TRACE(row.language);
        InstalledTranslators installed(ClientFiles(QString::fromLatin1(row.language)));
        // The codec for the local code page is set for each row and reset to none at the end of
        // the row.
        Base::SetLocalCodec(QTextCodec::codecForName(row.codePage));
        LogCapture log;
        {
            // The consumer lives inside the braces, so it is destroyed before the captured lines
            // are read.
            Qarvel::CRabbitmqMgr consumer([] {}, [](std::string) {});
            RabbitmqInfoDef account;
            account.strHost = "127.0.0.1";
            account.strPort = std::to_string(closedPort);
            account.strUser = "guest";
            account.strPassword = "guest";
            account.strExchange = "ui-broker-error";
            consumer.SetMqInfo(account);
            // Up to 30 seconds are allowed for the failed connection to be logged.
            EXPECT_TRUE(log.WaitFor("Rabbitmq Connect err:", 30000));
        }
        const std::string expected = "Rabbitmq Connect err:" + Base::u82mb(row.error);
        std::string logged;
        for (const std::string& line : log.Lines())
            if (line.find("Rabbitmq Connect err:") != std::string::npos)
                logged += line + "\n";
        // On failure every line that carries the connect error is printed, so a wrong language or
        // a wrong code page can be seen.
        EXPECT_TRUE(log.Contains(expected)) << "logged:\n" << logged;
        Base::SetLocalCodec(nullptr);
    }
}

} // namespace
