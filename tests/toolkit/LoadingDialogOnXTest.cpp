// The loading dialog on a real X server without a window manager, as the demo and the
// program tests run the client.
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A stop that comes before the X server has shown the dialog, on a GUI thread then busy for
// longer than a second (a map load under the sanitizers on a loaded machine): the dialog
// still closes, and only once the server has shown it, so that Qt never hands the focus to
// a window already gone (BadMatch on SetInputFocus).
TEST(LoadingDialogOnX, AStopBeforeItIsShownClosesItWithoutAnXError)
{
    CVirtualDisplay display;
    if (display.display.isEmpty())
        GTEST_SKIP() << display.error;
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const char* busyMs : {"0", "1500", "3000"}) {
        SCOPED_TRACE(std::string("busy for ") + busyMs + " ms");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_toolkit_loading_dialog"),
                      {QString::fromLatin1(busyMs)});
        ASSERT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(0, program.exitCode());
        EXPECT_TRUE(program.readAllStandardOutput().contains("closed"));
        const QByteArray errors = program.readAllStandardError();
        EXPECT_FALSE(errors.contains("XCB error")) << errors.toStdString();
    }
}
