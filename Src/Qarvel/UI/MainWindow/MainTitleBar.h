#pragma once
// The main window's title bar until the full title bar arrives: the program's name, a place
// for the map bar in the middle and the close button, which asks before the client closes.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Qarvel {

class CMainTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CMainTitleBar(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetCenterWidget(QWidget* widget);
    QToolButton* CloseButton() const { return m_pBtnClose; }

signals:
    void SignalCloseRequested();

private:
    QHBoxLayout* m_pLayout = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QToolButton* m_pBtnClose = nullptr;
};

} // namespace Qarvel
