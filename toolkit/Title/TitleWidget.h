/*
 * Declares a ready-made bar built on CFancyTitle, so it keeps the dragging and double-click
 * behaviour. An icon label and a title label sit in a horizontal layout, and the setters forward
 * to them.
 */
#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Title/FancyTitle.h"

class QHBoxLayout;
class QLabel;
class QLayout;

namespace QarvelGUIToolKit {

class CTitleLabel;

// Ready-made title bar: icon, title, then whatever the owner appends.
class QARVELGUITOOLKIT_EXPORT CTitleWidget : public CFancyTitle
{
    Q_OBJECT
public:
    explicit CTitleWidget(QWidget* parent = nullptr);
    ~CTitleWidget() override;

    void AddWidget(QWidget* widget);
    void AddLayout(QLayout* layout);
    QString GetTitle() const;
    void SetTitle(const QString& title);
    // A null pixmap hides the icon.
    void SetTitleIcon(const QPixmap& pixmap);
    void SetTitlePixmap(const QPixmap& pixmap);
    void SetTitlePixmapAlignment(Qt::Alignment alignment);
    void SetLayoutContentsMargins(int left, int top, int right, int bottom);
    void SetLayoutSpacing(int spacing);

private:
    // The three members are children of the bar, made in its constructor, so Qt deletes them along
    // with the bar.
    QLabel* m_pIconLabel = nullptr;
    CTitleLabel* m_pTitleLabel = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};

} // namespace QarvelGUIToolKit
