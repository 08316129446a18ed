#pragma once
// The strip of buttons laid over the map while the operator edits it: road blocks (edit type
// 1) or background objects (edit type 2), plus the small text popup of the text tool.

#include "maplib/EMapRecords.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QFrame;
struct _CLIENT_POINT;

namespace Qarvel {

class CColorDialog;

// Text of the text object being placed; every change goes to the map library at once.
class CMapEditWordWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMapEditWordWidget(QWidget* parent = nullptr);
    ~CMapEditWordWidget() override;

    void ClearText();
    QLineEdit* GetEdit() const { return m_pEdtMapWordInfo; }

public slots:
    void OnTextChanged(const QString& text);

private:
    QLineEdit* m_pEdtMapWordInfo = nullptr;
};

class CMapEditModeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMapEditModeWidget(QWidget* parent = nullptr);
    ~CMapEditModeWidget() override;

    void SetEditType(int type);
    int GetEditType() const { return m_nEditType; }
    void SetCameraMode(bool on);
    void SetEditButtonsVisible(bool visible);
    void HideWordWidget();

    CMapEditWordWidget* GetWordWidget() const { return m_pWordWidget; }
    CColorDialog* GetColorDialog() const { return m_pColorDialog.get(); }
    const EMapBackObjAttr& GetAttr() const { return m_attr; }

    // Road-block selections above this many points are refused.
    static constexpr int kMaxBlockPoints = 400;
    // "/update/monitor/bin/MapBK/Background_<code>.xml"; empty for a code that is not a plain
    // file name part (separators or "..").
    static QString ServerBackgroundPath(const std::string& mapCode);

signals:
    void SignalMapEditMode();
    void SignalMapDeleteMode();
    void SignalMapFreeMode();
    void SignalMapAddRect();
    void SignalMapDeleteRect();

public slots:
    void OnMapEditMode();
    void OnMapDeleteMode();
    void OnMapFreeMode();
    void OnMapAddRect();
    void OnMapDeleteRect();
    void OnMapPolygonMode();
    void OnClickedEditWordInfo();
    void OnClickedWordAttr();
    void OnWidgetClose();
    void OnSetAttr(QColor color, QString strFont, float fFontSize);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void ResetModeButtonStyles();
    void MarkModeButton(QPushButton* button, const char* word);
    // Reads the selection; false (after telling the operator) when there is none or too much.
    bool ReadBlockSelection(std::vector<_CLIENT_POINT>& points, std::vector<std::string>& areas);
    bool CheckControlRight();
    // Writes the background and sends it to the server; `then` runs after the answer's toast.
    void SaveBackground(const std::function<void()>& then);
    void ApplyClosedModes();

    QPushButton* m_pBtnTextMode = nullptr;
    QPushButton* m_pBtnPolygonMode = nullptr;
    QPushButton* m_pBtnDeleteMode = nullptr;
    QPushButton* m_pBtnEditMode = nullptr;
    QPushButton* m_pBtnFreeMode = nullptr;
    QPushButton* m_pBtnReviseAttr = nullptr;
    QFrame* m_pLineRect = nullptr;
    QWidget* m_pWidgetRect = nullptr;
    QPushButton* m_pBtnAddRect = nullptr;
    QPushButton* m_pBtnDeleteRect = nullptr;
    QFrame* m_pLineClose = nullptr;
    QPushButton* m_pBtnClose = nullptr;

    bool m_bCameraMode = false;
    int m_nEditType = 0;
    CMapEditWordWidget* m_pWordWidget = nullptr;
    bool m_bTextMode = false;
    bool m_bRoam = false;
    std::unique_ptr<CColorDialog> m_pColorDialog;
    EMapBackObjAttr m_attr;
};

} // namespace Qarvel
