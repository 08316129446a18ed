#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QStyledItemDelegate>

namespace QarvelGUIToolKit {

// Cells whose single-line text is a little wider than the cell draw it narrower instead of
// cutting it (the toolkit's tables; see TextFit.h for how far).
class QARVELGUITOOLKIT_EXPORT CFitTextItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CFitTextItemDelegate(QObject* parent = nullptr);
    ~CFitTextItemDelegate() override;

    // Narrows the option's font where its text needs it, measured in the place the view's
    // style gives the text; for delegates built on another base.
    static void FitText(QStyleOptionViewItem* option);
    // The width of that place: the text's place in the cell as the view's style lays it out,
    // less the text margins.
    static int TextWidth(const QStyleOptionViewItem& option);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace QarvelGUIToolKit
