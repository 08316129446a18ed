#pragma once
// A table item for cells holding numbers ("12", "85%", "--"): they sort by value; texts
// without a number go first in ascending order, among themselves by text.

#include <QTableWidgetItem>

namespace Qarvel {

class CNumberSortItem : public QTableWidgetItem
{
public:
    CNumberSortItem() : QTableWidgetItem(QTableWidgetItem::UserType) {}

    bool operator<(const QTableWidgetItem& other) const override
    {
        bool okA = false;
        bool okB = false;
        const double a = ValueOf(text(), &okA);
        const double b = ValueOf(other.text(), &okB);
        if (okA && okB)
            return a < b;
        if (okA != okB)
            return okB;
        return text() < other.text();
    }

private:
    static double ValueOf(QString t, bool* ok)
    {
        t = t.trimmed();
        if (t.endsWith(QLatin1Char('%')))
            t.chop(1);
        return t.toDouble(ok);
    }
};

} // namespace Qarvel
