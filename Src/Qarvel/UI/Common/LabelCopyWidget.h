#pragma once
// A one-line value label with a small "Copy" button: the text is cut at the right with an
// ellipsis when it does not fit, the full text is the tool tip, and the button puts the
// full text on the clipboard.

#include "toolkit/Window/Widget.h"

class QLabel;
class QPushButton;

namespace Qarvel {

class CLabelCopyWidget : public QarvelGUIToolKit::CWidget
{
    Q_OBJECT
public:
    CLabelCopyWidget(const QString& text, bool copyVisible, QWidget* parent = nullptr);
    explicit CLabelCopyWidget(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_strText; }
    void SetCopyVisible(bool visible);
    void SetTextFont(const QFont& font);
    void SetContentsMargins(int left, int top, int right, int bottom);

public slots:
    void OnClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void Elide();

    QLabel* m_pLabelText = nullptr;
    QPushButton* m_pBtnCopy = nullptr;
    QString m_strText;
};

} // namespace Qarvel
