#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QIcon>
#include <QPushButton>

namespace QarvelGUIToolKit {

// The toolkit's push button: reports the pointer entering and leaving, never shows the
// standard tool tip, draws "&" literally, and drops its icon when icon and text do not fit
// side by side.
class QARVELGUITOOLKIT_EXPORT CPushButton : public QPushButton
{
    Q_OBJECT
public:
    CPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    explicit CPushButton(const QString& text, QWidget* parent = nullptr);
    explicit CPushButton(QWidget* parent = nullptr);
    ~CPushButton() override;

    // The fit rule of the painting: the icon stays only while pixmap, text and a 4 px gap
    // are narrower than the contents.
    static bool IconFitsBesideText(int pixmapWidth, int textWidth, int contentsWidth);

signals:
    void SignalMouseEnter();
    void SignalMouseLeave();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace QarvelGUIToolKit
