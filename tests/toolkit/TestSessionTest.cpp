// The session the test launcher gives every test: what Qt keeps for the user (a file
// dialog's last folder in QtProject.conf, caches, data) lands in the test's own folders,
// never in the home of the user running the suite.
#include "ProgramFolder.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

TEST(TestSession, WhatQtKeepsForTheUserLiesInTheTestsRuntimeFolder)
{
    if (!QString::fromStdString(ProgramFolder::Folder()).contains(QStringLiteral("/test-run/")))
        GTEST_SKIP() << "run in place (QARVEL_TEST_PROGRAM_FOLDER)";
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_TRUE(runtime.startsWith(QStringLiteral("/tmp/qarvel-test-run-"))) << runtime.toStdString();
    const QString inside = runtime + QLatin1Char('/');

    EXPECT_TRUE(QDir::homePath().startsWith(inside)) << QDir::homePath().toStdString();
    // Where QFileDialog keeps its last folder and history.
    const QString dialogSettings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    EXPECT_TRUE(dialogSettings.startsWith(inside)) << dialogSettings.toStdString();
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::HomeLocation, QStandardPaths::ConfigLocation, QStandardPaths::GenericConfigLocation,
          QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation,
          QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation, QStandardPaths::AppLocalDataLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(path.startsWith(inside)) << "location " << location << ": " << path.toStdString();
    }
    EXPECT_TRUE(qEnvironmentVariable("XDG_STATE_HOME").startsWith(inside));
}
