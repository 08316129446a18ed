// The loading dialog on a real X server without a window manager, as the demo and the
// program tests run the client.
#include "VirtualDisplay.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The loading dialog's program on a display of its own.
struct DialogProgram
{
    DialogProgram()
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    void Start(QProcess& program, const QString& argument)
    {
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_toolkit_loading_dialog"),
                      {argument});
    }

    CVirtualDisplay display;
    QTemporaryDir runtime;
    QProcessEnvironment env;
};

} // namespace

// A stop that comes before the X server has shown the dialog, on a GUI thread then busy for
// longer than a second (a map load under the sanitizers on a loaded machine): the dialog
// closes, and Qt never hands the focus to a window already gone (BadMatch on SetInputFocus).
TEST(LoadingDialogOnX, AStopBeforeItIsShownClosesItWithoutAnXError)
{
    DialogProgram run;
    if (run.display.display.isEmpty())
        GTEST_SKIP() << run.display.error;
    ASSERT_TRUE(run.runtime.isValid());
    for (const char* busyMs : {"0", "1500", "3000"}) {
        SCOPED_TRACE(std::string("busy for ") + busyMs + " ms");
        QProcess program;
        run.Start(program, QString::fromLatin1(busyMs));
        ASSERT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(0, program.exitCode());
        EXPECT_TRUE(program.readAllStandardOutput().contains("closed"));
        const QByteArray errors = program.readAllStandardError();
        EXPECT_FALSE(errors.contains("XCB error")) << errors.toStdString();
    }
}

// The work behind a modal loading dialog ends while a busy window manager has yet to map the
// dialog, and the operator clicks the window at once: the dialog goes with its stop, so the
// window takes the click and the dialog never comes on the screen after its work ended; nor
// does the server report an error when the manager comes to map it.
TEST(LoadingDialogOnX, AStopBeforeItIsShownLetsTheWindowTakeTheNextClick)
{
    DialogProgram run;
    if (run.display.display.isEmpty())
        GTEST_SKIP() << run.display.error;
    ASSERT_TRUE(run.runtime.isValid());
    QProcess program;
    run.Start(program, QStringLiteral("held"));
    QByteArray said;
    ASSERT_TRUE(WaitUntil(
        [&] {
            said += program.readAllStandardOutput();
            return said.contains('\n') || program.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(said.startsWith("stopped ")) << said.toStdString() << program.readAllStandardError().toStdString();
    const QList<QByteArray> at = said.mid(8).trimmed().split(',');
    ASSERT_EQ(2, at.size());
    run.display.Xdo({QStringLiteral("mousemove"), QString::fromLatin1(at.at(0)), QString::fromLatin1(at.at(1)),
                     QStringLiteral("click"), QStringLiteral("1")});
    program.write("go\n");
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(0, program.exitCode());
    said += program.readAllStandardOutput();
    EXPECT_TRUE(said.contains("clicked")) << "the click was lost: " << said.toStdString();
    EXPECT_FALSE(said.contains("shown")) << "the dialog came after its stop";
    EXPECT_TRUE(said.contains("closed")) << said.toStdString();
    const QByteArray errors = program.readAllStandardError();
    EXPECT_FALSE(errors.contains("XCB error")) << errors.toStdString();
}
