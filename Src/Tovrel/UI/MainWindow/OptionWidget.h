#pragma once
// One option row of the map options panel: a check box and its text. Every change of the
// tick is reported as a boolean (a partly ticked box reads as off).

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;

namespace Tovrel {

class COptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit COptionWidget(QWidget* parent = nullptr);

    // Signals are not blocked: a change is reported.
    void SetChecked(bool checked);
    // The text, also shown as the row's tool tip.
    void SetText(const QString& text);

signals:
    void SignalCheckedState(bool checked);
    void SignalMouseClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnCheckedStateChanged(int state);

private:
    QGridLayout* gridLayout = nullptr;
    QCheckBox* m_pCheckBox = nullptr;
    QLabel* m_pLabelText = nullptr;
};

} // namespace Tovrel
