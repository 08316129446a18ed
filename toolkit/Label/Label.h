#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QLabel>
#include <QList>
#include <QPolygon>

namespace QarvelGUIToolKit {

// A label that reports presses, double clicks and the pointer entering and leaving, shows
// its text followed by a separately kept punctuation (the same string is its tool tip), and
// shows that tool tip only while disabled.
class QARVELGUITOOLKIT_EXPORT CLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString strText READ GetText WRITE SetText)
    Q_PROPERTY(QString strPunctuation READ GetPunctuation WRITE SetPunctuation)
public:
    explicit CLabel(const QString& text, QWidget* parent = nullptr);
    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    void SetText(const QString& text);
    void SetPunctuation(const QString& punctuation);
    QString GetText() const;
    QString GetPunctuation() const;

signals:
    void SignalDoubleClicked();
    void SignalMouseClicked();
    void SignalMouseEnter();
    void SignalMouseLeave();

protected:
    bool event(QEvent* event) override;

private:
    void ShowCombined();

    QString m_strText;
    QString m_strPunctuation;
};

// A label on which the left mouse button draws freehand red strokes over its picture or
// text, with a pen cursor while the pointer is over it.
class QARVELGUITOOLKIT_EXPORT CPaintableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CPaintableLabel(QWidget* parent = nullptr);
    ~CPaintableLabel() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnPreviewChanged();

private:
    bool m_bDrawing = false;
    QPoint m_ptLast;
    QPoint m_ptEnd;
    QPolygon m_currentStroke;
    QList<QPolygon> m_strokes;
};

} // namespace QarvelGUIToolKit
