#pragma once
// The platform choice of a first start: one tile per platform type; a double click on a
// tile stores that type in the login state and the login history and accepts the window.

#include "toolkit/Window/Dialog.h"

#include <QPoint>
#include <QPushButton>

class QLabel;
class QVBoxLayout;

namespace Qarvel {

class CPlatformStyle : public QPushButton
{
    Q_OBJECT
public:
    explicit CPlatformStyle(QWidget* parent = nullptr);
    ~CPlatformStyle() override;

    QString ChineseName() const;
    QString EnglishName() const;

signals:
    void SignalDoubleClicked();

public slots:
    void OnSetChineseName(QString name);
    void OnSetEnglishName(QString name);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHover(bool hover);

    QLabel* m_pLabelChineseName = nullptr;
    QLabel* m_pLabelEnglishName = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
};

class CPlatformTypeWindow : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT
public:
    explicit CPlatformTypeWindow(QWidget* parent = nullptr);

    int GetPlatformType() const { return m_nPlatformType; }

public slots:
    void OnDoubleClickedTamselA();
    void OnDoubleClickedZORB();
    void OnDoubleClickedZORC();
    void OnDoubleClickedZORD();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Choose(int type);

    QPoint m_dragAnchor{0, 0};
    int m_nPlatformType = 1;
};

} // namespace Qarvel
