#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QBasicTimer>
#include <QIcon>
#include <QToolButton>

namespace QarvelGUIToolKit {

// The toolkit's tool button: never shows the standard tool tip and, with the click guard
// on, drops a click (press and release) that follows an accepted click within the interval.
class QARVELGUITOOLKIT_EXPORT CToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
public:
    explicit CToolButton(QWidget* parent = nullptr);
    ~CToolButton() override;

    void SetClickInterval(int ms);
    void SetClickIntervalEnable(bool enable);
    void setIconSize(const QSize& size);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QBasicTimer m_clickTimer;
    bool m_bClickIntervalEnable = false;
    int m_iClickInterval = 0;
};

// Reports the pointer's arrival only after it rested 500 ms on the button; its departure
// at once.
class QARVELGUITOOLKIT_EXPORT CDelayMouseEnterToolButton : public CToolButton
{
    Q_OBJECT
public:
    explicit CDelayMouseEnterToolButton(QWidget* parent = nullptr);
    ~CDelayMouseEnterToolButton() override;

    // True while the cursor lies on the button (edges included).
    bool IsMouseIn();

signals:
    void SignalMouseEnter();
    void SignalMouseLeave();

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QBasicTimer m_hoverTimer;
    const int m_iDelay = 500;
};

// Switches its icon among normal, hover and selected pictures as the pointer moves over it
// and presses it.
class QARVELGUITOOLKIT_EXPORT CIconStatusButton : public CToolButton
{
    Q_OBJECT
    Q_PROPERTY(QIcon m_normalIcon READ NormalIcon WRITE SetNormalIcon)
    Q_PROPERTY(QIcon m_hoverIcon READ HoverIcon WRITE SetHoverIcon)
    Q_PROPERTY(QIcon m_selectedIcon READ SelectedIcon WRITE SetSelectedIcon)
    Q_PROPERTY(QIcon m_disabledIcon READ DisabledIcon WRITE SetDisabledIcon)
public:
    explicit CIconStatusButton(QWidget* parent = nullptr);
    ~CIconStatusButton() override;

    QIcon NormalIcon() const;
    QIcon HoverIcon() const;
    QIcon SelectedIcon() const;
    QIcon DisabledIcon() const;
    QIcon CheckedNormalIcon() const;
    QIcon CheckedHoverIcon() const;
    QIcon CheckedDisabledIcon() const;

    void SetNormalIcon(const QIcon& icon);
    void SetHoverIcon(const QIcon& icon);
    void SetSelectedIcon(const QIcon& icon);
    void SetDisabledIcon(const QIcon& icon);

protected:
    bool event(QEvent* event) override;

private:
    QIcon m_normalIcon;
    QIcon m_hoverIcon;
    QIcon m_selectedIcon;
    QIcon m_disabledIcon;
    QIcon m_checkedNormalIcon;
    QIcon m_checkedHoverIcon;
    QIcon m_checkedDisabledIcon;
};

} // namespace QarvelGUIToolKit
