#pragma once
// The row of status filters above a Monitor list: one clickable item per status with a
// caption and a count. The owning list sets captions and counts and listens to
// SignalClicked; the bar only keeps one item marked as the current one.

#include <QStringList>
#include <QWidget>

#include <list>
#include <string>

class QGridLayout;

namespace Qarvel {

class CIconWidget;

class CHeadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHeadWidget(QWidget* parent = nullptr);
    ~CHeadWidget() override;

    // Appends iCount items with empty captions and counts; nothing for iCount <= 0.
    void InitItems(int iCount);
    // Captions of the first min(names, items) items.
    void SetNames(const QStringList& names);
    // The position of the current item; -1 when there are no items.
    int GetCurrentSelected() const;

    int ItemCount() const { return static_cast<int>(m_listItems.size()); }
    CIconWidget* Item(int iIndex) const;

signals:
    void SignalClicked(int iIndex);

public slots:
    void OnSetName(int iIndex, QString strName);
    void OnSetValue(int iIndex, QString Value);
    void OnSetCurrentSelected(int iIndex);

private slots:
    void OnSelectClicked(int);

private:
    void AddItem();

    std::string m_strNormalStyle;
    std::string m_strSelectedStyle;
    std::list<CIconWidget*> m_listItems;
    CIconWidget* m_pCurrentItem = nullptr;
    QGridLayout* m_pLayout = nullptr;
};

} // namespace Qarvel
