#pragma once
// The player's main window. For now an empty top-level window with the program's title,
// so that the program starts and quits on its own.

#include <QWidget>

namespace Tovrel {

class CMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget* parent = nullptr);
    ~CMainWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace Tovrel
