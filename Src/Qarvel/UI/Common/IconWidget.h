#pragma once
// A clickable tab: an icon (or a short text in its place) above a caption, an optional
// underline, and an index reported on every press. The side panel's tabs and the status
// filter bars of the monitor lists are built from it; the skin sets icons and colours
// through the properties.

#include "toolkit/Window/Widget.h"

#include <QColor>
#include <QIcon>
#include <QString>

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
    ~CIconWidget() override;

    void SetText(const QString& text);
    void SetIconText(const QString& text);
    void SetNormalIcon(const QIcon& icon) { m_normalIcon = icon; }
    void SetHoverIcon(const QIcon& icon) { m_hoverIcon = icon; }
    void SetPressedIcon(const QIcon& icon) { m_pressedIcon = icon; }
    void SetNormalColor(const QColor& color) { m_normalColor = color; }
    void SetPressedColor(const QColor& color) { m_pressedColor = color; }
    void SetHoverColor(const QColor& color) { m_hoverColor = color; }
    void SetIndex(int index) { m_iIndex = index; }
    int GetIndex() const { return m_iIndex; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void SetLineVisible(bool visible);
    void SetContentsMargins(int left, int top, int right, int bottom);

    QString GetText() const { return m_strText; }
    QString GetIconText() const { return m_strIconText; }
    QIcon GetNormalIcon() const { return m_normalIcon; }
    QIcon GetHoverIcon() const { return m_hoverIcon; }
    QIcon GetPressedIcon() const { return m_pressedIcon; }
    QColor GetNormalColor() const { return m_normalColor; }
    QColor GetPressedColor() const { return m_pressedColor; }
    QColor GetHoverColor() const { return m_hoverColor; }

signals:
    void SignalMouseClicked(int iIndex);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyNormalLook();
    void ApplyHoverLook();
    void ApplyPressedLook();
    void ShowIcon(const QIcon& icon);
    void ApplyCaption(const QColor& color, int pixelSize, bool bold);

    QVBoxLayout* m_pVerticalLayout = nullptr;
    QarvelGUIToolKit::CLabel* m_pLabelIcon = nullptr;
    QarvelGUIToolKit::CLabel* m_pLabel = nullptr;
    QFrame* m_pLine = nullptr;

    bool m_bSelected = false;
    int m_iIndex = 0;
    QString m_strText;
    QString m_strIconText;
    QIcon m_normalIcon;
    QIcon m_hoverIcon;
    QIcon m_pressedIcon;
    QColor m_normalColor;
    QColor m_pressedColor;
    QColor m_hoverColor;
};

} // namespace Qarvel
