#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace QarvelGUIToolKit {

// One number of a coordinate: at most 10 characters, integers from -100000000 to
// 100000000; Enter moves the focus to the next part and selects its text.
class QARVELGUITOOLKIT_EXPORT CoordinatePartEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CoordinatePartEdit(QWidget* parent = nullptr);
    ~CoordinatePartEdit() override;

    void set_nexttab_edit(QLineEdit* next);

signals:
    void SignalEnterPress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<QLineEdit> m_pNextEdit;
};

// A map position typed as "x,y": two number parts with a comma between them.
class QARVELGUITOOLKIT_EXPORT CoordinateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CoordinateEdit(QWidget* parent = nullptr);
    ~CoordinateEdit() override;

    // "x,y" with the two texts as they stand.
    QString text() const;
    // "x,y" split at the comma into the parts' texts, or their placeholders.
    void setText(const QString& text, bool placeholder = false);
    // The two texts as base-10 integers; empty or unreadable gives 0.
    void GetCoordinate(int& x, int& y) const;
    // True while either part is empty after trimming.
    bool IsNull() const;
    void SetEditSize(int width, int height);
    // Skin 0 gives the dark look; other values change nothing.
    void SetSkinShow(int skin);
    // Styles the two number parts only.
    void setStyleSheet(const QString& styleSheet);
    void InitLayout();

signals:
    void textchanged(const QString& text);
    void textedited(const QString& text);
    void SignalEnterPress();

private slots:
    void textchangedslot(const QString& text);
    void texteditedslot(const QString& text);

private:
    CoordinatePartEdit* m_pCoordinateX;
    CoordinatePartEdit* m_pCoordinateY;
    QLabel* m_pLbComma;
};

} // namespace QarvelGUIToolKit
