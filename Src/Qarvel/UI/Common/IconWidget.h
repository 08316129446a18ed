/*
 * The skin's values land in the stored icons and colours through the properties. Nothing is drawn
 * when they are set; the Apply helpers read them on the next enter, leave, show or selection
 * change. Icon text, when set, replaces the picture in the icon label.
 */
#pragma once
// A clickable tab: an icon above a caption, with its own icons and caption colours for the
// normal, hovered and selected looks, an optional underline, and an index that it reports
// when pressed. The skin sets the icons and colours through the properties.

#include "toolkit/Window/Widget.h"

#include <QColor>
#include <QIcon>

class QFrame;
class QVBoxLayout;

namespace QarvelGUIToolKit {
class CLabel;
}

namespace Qarvel {

class CIconWidget : public QarvelGUIToolKit::CWidget
{
    Q_OBJECT
    Q_PROPERTY(QString m_strText READ GetText WRITE SetText)
    Q_PROPERTY(QString m_strIconText READ GetIconText WRITE SetIconText)
    Q_PROPERTY(QIcon m_normalIcon READ GetNormalIcon WRITE SetNormalIcon)
    Q_PROPERTY(QIcon m_hoverIcon READ GetHoverIcon WRITE SetHoverIcon)
    Q_PROPERTY(QIcon m_pressedIcon READ GetPressedIcon WRITE SetPressedIcon)
    Q_PROPERTY(QColor m_normalColor READ GetNormalColor WRITE SetNormalColor)
    Q_PROPERTY(QColor m_pressedColor READ GetPressedColor WRITE SetPressedColor)
    Q_PROPERTY(QColor m_hoverColor READ GetHoverColor WRITE SetHoverColor)
public:
    explicit CIconWidget(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_strText; }
    void SetIconText(const QString& text);
    QString GetIconText() const { return m_strIconText; }
    // The icon and colour setters only store their value; the change shows at the tab's next
    // change of look.
    void SetNormalIcon(const QIcon& icon) { m_normalIcon = icon; }
    QIcon GetNormalIcon() const { return m_normalIcon; }
    void SetHoverIcon(const QIcon& icon) { m_hoverIcon = icon; }
    QIcon GetHoverIcon() const { return m_hoverIcon; }
    void SetPressedIcon(const QIcon& icon) { m_pressedIcon = icon; }
    QIcon GetPressedIcon() const { return m_pressedIcon; }
    void SetNormalColor(const QColor& color) { m_normalColor = color; }
    QColor GetNormalColor() const { return m_normalColor; }
    void SetPressedColor(const QColor& color) { m_pressedColor = color; }
    QColor GetPressedColor() const { return m_pressedColor; }
    void SetHoverColor(const QColor& color) { m_hoverColor = color; }
    QColor GetHoverColor() const { return m_hoverColor; }

    // The owner numbers its tabs, and this value is what SignalMouseClicked reports.
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    // An unchanged value is ignored; otherwise the pressed or normal look is applied at once.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void SetLineVisible(bool visible);
    // Sets the margins of the column that holds the icon and caption; the underline keeps none.
    void SetContentsMargins(int left, int top, int right, int bottom);

signals:
    // Sent on every press, also for the tab that is already selected. The selection is not changed
    // here.
    void SignalMouseClicked(int iIndex);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyNormal();
    void ApplyHover();
    void ApplyPressed();
    void ShowIcon(const QIcon& icon);
    void ShowCaption(const QColor& color, int pixelSize, bool bold);

    QVBoxLayout* m_pVerticalLayout = nullptr;
    QarvelGUIToolKit::CLabel* m_pLabelIcon = nullptr;
    QarvelGUIToolKit::CLabel* m_pLabel = nullptr;
    QFrame* m_pLine = nullptr;
    // While true, hover is ignored and the normal look gives way to the pressed one.
    bool m_bSelected = false;
    int m_nIndex = 0;
    QString m_strText;
    // When not empty, the icon label shows this text and the icons are not drawn.
    QString m_strIconText;
    QIcon m_normalIcon;
    QIcon m_hoverIcon;
    QIcon m_pressedIcon;
    QColor m_normalColor;
    QColor m_pressedColor;
    QColor m_hoverColor;
};

} // namespace Qarvel
