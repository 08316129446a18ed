#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QLabel>

namespace QarvelGUIToolKit {

// Title label that keeps its title visually centred on its parent (the whole bar) when
// centred alignment is asked for and the bar's centre lies far enough inside the label.
class QARVELGUITOOLKIT_EXPORT CTitleLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CTitleLabel(QWidget* parent = nullptr);
    ~CTitleLabel() override;

    void SetTitleText(const QString& title);
    QString GetTitleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strTitle;
};

} // namespace QarvelGUIToolKit
