/*
 * Runs every Google test inside one Qt application object, a widget application when
 * QARVEL_TEST_GUI is defined; the Qt platform defaults to offscreen unless QT_QPA_PLATFORM is
 * already set.
 */
#include "EscapeWatch.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#ifdef QARVEL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    const int ranElsewhere = ProgramFolder::RunInFolderOfItsOwn(argc, argv);
    if (ranElsewhere >= 0)
        return ranElsewhere;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    EscapeWatch::Install();
    TestApplication app(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // The failed test count wins; otherwise the exit code is 1 when CleanOutsideTests reports
    // false.
    return failed ? failed : EscapeWatch::CleanOutsideTests() ? 0 : 1;
}
