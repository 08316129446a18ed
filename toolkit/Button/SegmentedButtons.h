#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Button/PushButton.h"

#include <QList>
#include <QStringList>

class QStyleOptionButton;

namespace QarvelGUIToolKit {

// A level selector drawn as a row of equal segments, each painted by the style as a push
// button; every segment up to the current level is highlighted. A left-button release
// over a segment selects its level.
class QARVELGUITOOLKIT_EXPORT CRankButton : public CPushButton
{
    Q_OBJECT
public:
    explicit CRankButton(QWidget* parent = nullptr);
    ~CRankButton() override;

    unsigned int GetCurrentRank() const;
    // Accepted for 0 < rank <= segment count; no signal.
    void SetCurrentRank(int rank);
    void SetRankCount(int count);
    void SetRankTextList(const QStringList& texts);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void initStyleOption(QStyleOptionButton* option) const;

private:
    QRect SegmentRect(int index, const QRect& whole) const;
    int SegmentAt(const QPoint& pos) const;

    int m_iRankCount = 3;
    int m_iCurrentRank = 1;
    QStringList m_textList;
};

// A bar of text segments whose widths follow their texts, with one current segment that
// is highlighted alone or together with every segment before it.
class QARVELGUITOOLKIT_EXPORT CSelfDrawnButton : public CPushButton
{
    Q_OBJECT
public:
    enum DrawType {
        DrawCurrent = 0,
        DrawUpToCurrent = 1,
    };
    Q_ENUM(DrawType)

    explicit CSelfDrawnButton(QWidget* parent = nullptr);
    CSelfDrawnButton(int count, QWidget* parent = nullptr, DrawType type = DrawCurrent);
    ~CSelfDrawnButton() override;

    // Replaces the texts, measures each segment (text width in Arial 9.75 pt + 10) and
    // fixes the button's width.
    void SetTextList(const QStringList& texts);
    void SetButtonCount(int count);
    void SetCurShowCount(int count);
    void SetCurIndex(int index);
    int GetCurIndex() const;
    QString GetButtonText(int index) const;
    QString GetCurSelText() const;
    void SetDrawType(DrawType type);

signals:
    void SignalCurChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void initStyleOption(QStyleOptionButton* option) const;

private:
    // Missing widths count as 0 and missing texts as empty.
    QRect SegmentRect(int index) const;
    int SumOfWidths(int count) const;

    DrawType m_drawType = DrawCurrent;
    int m_iCurIndex = 0;
    int m_iButtonCount = 1;
    QStringList m_textList;
    QList<int> m_widthList;
};

} // namespace QarvelGUIToolKit
