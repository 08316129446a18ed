#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Button/PushButton.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace QarvelGUIToolKit {

// A push button that switches its icon among eight pictures by state: normal, hovered,
// pressed and disabled, each for the unchecked and the checked button.
class QARVELGUITOOLKIT_EXPORT CToolIconButton : public CPushButton
{
    Q_OBJECT
    Q_PROPERTY(QIcon m_normalIcon READ NormalIcon WRITE SetNormalIcon)
    Q_PROPERTY(QIcon m_hoverIcon READ HoverIcon WRITE SetHoverIcon)
    Q_PROPERTY(QIcon m_pressedIcon READ PressedIcon WRITE SetPressedIcon)
    Q_PROPERTY(QIcon m_disabledIcon READ DisabledIcon WRITE SetDisabledIcon)
    Q_PROPERTY(QIcon m_checkedNormalIcon READ CheckedNormalIcon WRITE SetCheckedNormalIcon)
    Q_PROPERTY(QIcon m_checkedHoverIcon READ CheckedHoverIcon WRITE SetCheckedHoverIcon)
    Q_PROPERTY(QIcon m_checkedPressedIcon READ CheckedPressedIcon WRITE SetCheckedPressedIcon)
    Q_PROPERTY(QIcon m_checkedDisabledIcon READ CheckedDisabledIcon WRITE SetCheckedDisabledIcon)
public:
    explicit CToolIconButton(QWidget* parent = nullptr);
    ~CToolIconButton() override;

    QIcon NormalIcon() const;
    QIcon HoverIcon() const;
    QIcon PressedIcon() const;
    QIcon DisabledIcon() const;
    QIcon CheckedNormalIcon() const;
    QIcon CheckedHoverIcon() const;
    QIcon CheckedPressedIcon() const;
    QIcon CheckedDisabledIcon() const;

    // Each setter stores the icon and displays it at once.
    void SetNormalIcon(const QIcon& icon);
    void SetHoverIcon(const QIcon& icon);
    void SetPressedIcon(const QIcon& icon);
    void SetDisabledIcon(const QIcon& icon);
    void SetCheckedNormalIcon(const QIcon& icon);
    void SetCheckedHoverIcon(const QIcon& icon);
    void SetCheckedPressedIcon(const QIcon& icon);
    void SetCheckedDisabledIcon(const QIcon& icon);

protected:
    bool event(QEvent* event) override;

private:
    void ApplyRestingIcon(bool checked);

    QIcon m_normalIcon;
    QIcon m_hoverIcon;
    QIcon m_pressedIcon;
    QIcon m_disabledIcon;
    QIcon m_checkedNormalIcon;
    QIcon m_checkedHoverIcon;
    QIcon m_checkedPressedIcon;
    QIcon m_checkedDisabledIcon;
};

// A button that draws nothing but one centred pixmap, optionally faded in and out by
// animating its opacity. Takes no keyboard focus.
class QARVELGUITOOLKIT_EXPORT CIconButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(float m_fIconOpacity READ GetIconOpacity WRITE SetIconOpacity)
    Q_PROPERTY(bool m_bOpenAnimation READ IsOpenAnimation WRITE SetOpenAnimation)
    Q_PROPERTY(QPixmap m_pixmap READ GetPixmap WRITE SetPixmap)
public:
    explicit CIconButton(QWidget* parent = nullptr);
    ~CIconButton() override;

    float GetIconOpacity() const;
    void SetIconOpacity(float opacity);
    bool IsOpenAnimation() const;
    void SetOpenAnimation(bool open);
    QPixmap GetPixmap() const;
    void SetPixmap(const QPixmap& pixmap);

    // Fades the opacity to 1 (show) or 0 (hide) over 160 ms.
    void AnimateShow(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_fIconOpacity = 1.0f;
    bool m_bOpenAnimation = false;
    QPixmap m_pixmap;
};

} // namespace QarvelGUIToolKit
