#pragma once
// The small frameless window shown while the base data load after a login: the product
// name, a loading icon turning by a quarter every 100 ms and "Qarvel client init...".
// It can be dragged with the left button.

#include "toolkit/Window/Widget.h"

#include <QPixmap>
#include <QPoint>
#include <QTimer>

class QLabel;

namespace Qarvel {

class CLoginSplaseWidget : public QarvelGUIToolKit::CWidget
{
    Q_OBJECT
public:
    explicit CLoginSplaseWidget(QWidget* parent = nullptr);
    ~CLoginSplaseWidget() override;

    const QPixmap& LoadingPicture() const { return m_loadingPixmap; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void OnLoadingIconTimerOut();

private:
    QWidget* m_pWidgetCentral = nullptr;
    QLabel* m_pLabelLogo = nullptr;
    QLabel* m_pLabelRunText = nullptr;
    QLabel* m_pLabelProgress = nullptr;
    QLabel* m_pLabelRunMsg = nullptr;
    QLabel* m_pLabelLine = nullptr;

    QPoint m_dragAnchor{0, 0};
    QTimer m_loadingTimer;
    QPixmap m_loadingPixmap;
};

} // namespace Qarvel
