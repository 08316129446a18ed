#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "Tovrel/UI/Application/Application.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace Tovrel {

CMainWindow::CMainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMainWindow"));
    setWindowTitle(CApplication::GetDisplayName());
    resize(1366, 768);
}

CMainWindow::~CMainWindow() = default;

void CMainWindow::closeEvent(QCloseEvent* event)
{
    // The application does not quit with its last window: closing the main window ends it.
    event->accept();
    QCoreApplication::quit();
}

} // namespace Tovrel
