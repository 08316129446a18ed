#pragma once
// The side panel beside the map: a narrow column of three icon tabs (Monitor, Control,
// Dashboard) with a fold button under them, and the page stack. Choosing a tab shows its
// page and reports it; the fold button hides or shows the pages and reports that.

#include "toolkit/Window/Widget.h"

#include <QList>

class QFrame;
class QPushButton;
class QStackedWidget;

namespace Qarvel {

class CIconWidget;

class CTabWidget : public QarvelGUIToolKit::CWidget
{
    Q_OBJECT
public:
    explicit CTabWidget(QWidget* parent = nullptr);

    void SetCurrentTab(int index);
    bool IsPageVisible() const;
    // Puts a page's own window in place of the page at index (0 Monitor, 1 Control,
    // 2 Dashboard); the stack adopts it.
    void SetPage(int index, QWidget* page);
    QWidget* Page(int index) const;

signals:
    void SignalCurrentChanged(int index);
    void SignalHide(bool hidden);

public slots:
    void OnBtnClicked(int index);

private:
    void OnFold();

    QStackedWidget* m_pStackedWidget = nullptr;
    QPushButton* m_pBtnFlex = nullptr;
    QWidget* m_pWidgetLeft = nullptr;
    QList<CIconWidget*> m_buttons;
};

} // namespace Qarvel
