#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QLayout>
#include <QList>
#include <QStyle>

namespace QarvelGUIToolKit {

// Places its items left to right at their size hints and opens a new row when the next
// item would cross the right edge; its height therefore depends on its width.
class QARVELGUITOOLKIT_EXPORT CFlowLayout : public QLayout
{
public:
    CFlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit CFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~CFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QLayoutItem* takeAt(int index) override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem*> m_itemList;
    int m_hSpace;
    int m_vSpace;
};

} // namespace QarvelGUIToolKit
