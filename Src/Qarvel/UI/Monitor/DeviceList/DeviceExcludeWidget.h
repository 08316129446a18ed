#pragma once
// One modal form for three operations on one robot, chosen by its mode: 0 exclude it from
// service, 1 create a repair order for it, 2 cancel its exclusion. The operator types a
// description (required, at most 64 characters, no special characters) and commits; the
// change is recorded on the web service through the maintenance controller, the
// controller's lists follow, the robot control server is told about exclusions and
// readmissions, and an operator-log entry is written. GUI thread only; the web-service
// requests run on the commands' call thread and each next step follows its answer.

#include "toolkit/Dialog/BaseDialogWithBottom.h"

#include "webservice/WsRecords.h"

#include <QTextEdit>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace Qarvel {

// A text editor that keeps at most GetMaxCount characters (UTF-16 code units): what goes
// beyond is dropped just before the cursor, where it was typed or pasted.
class MsgTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit MsgTextEdit(QWidget* parent = nullptr);
    ~MsgTextEdit() override;

    void SetMaxCount(int iMaxCount) { m_iMaxCount = iMaxCount; }
    int GetMaxCount() const { return m_iMaxCount; }
    QString GetText() const { return toPlainText(); }

private slots:
    void textChanged();

private:
    int m_iMaxCount = 0;
};

class CDeviceExcludeWidget : public QarvelGUIToolKit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    static constexpr int kMaxDescription = 64;

    CDeviceExcludeWidget(int iMode, int iRobotId, QWidget* parent = nullptr);
    ~CDeviceExcludeWidget() override;

    void SetRobotId(int iRobotId);
    void SetMode(int iMode);
    int GetRobotId() const { return m_iRobotId; }
    int GetMode() const { return m_iMode; }
    MsgTextEdit* GetTextEdit() const { return m_pMsgTextEdit; }
    QString GetErrorText() const;

    // True while the dialog's requests are out: Commit and Cancel wait for their answers.
    bool IsRequestOut() const { return m_bRequestOut; }

public slots:
    void OnBtnClicked();
    // Ignored while requests are out: the dialog closes with their outcome.
    void reject() override;

private:
    void SetupUi();
    void Init();
    void InitTitle();
    // The operator-log entry of a completed operation, then done() on the GUI thread; its
    // outcome is not shown.
    void WriteOperLog(const char* operCode, const FINDAGVREPAIRE& record, std::function<void()> done);
    void SetRequestOut(bool out);
    void CommitExclusion(bool exclude, const FINDAGVREPAIRE& record);
    // After the robot control server could not be told: the web service's state and the
    // excluded list back as they were (before, when the robot was listed), then the failure.
    void UndoExclusion(bool exclude, const FINDAGVREPAIRE& record, const QString& failure, bool wasRemoved,
                       const FINDAGVREPAIRE& before);
    void CommitRepairOrder(const FINDAGVREPAIRE& record);
    void ShowError(const QString& text);

    int m_iRobotId = -1;
    int m_iMode = 0;
    bool m_bRequestOut = false;
    FINDAGVREPAIRE m_stExclude;
    FINDAGVREPAIRE m_stReorder;
    MsgTextEdit* m_pMsgTextEdit = nullptr;

    QGridLayout* m_pGridLayout = nullptr;
    QVBoxLayout* m_pVerticalLayout = nullptr;
    QGridLayout* m_pGridLayout2 = nullptr;
    QHBoxLayout* m_pHorizontalLayout = nullptr;
    QHBoxLayout* m_pHorizontalLayout2 = nullptr;
    QLabel* m_pLabelDeviceId = nullptr;
    QLabel* m_pLabelDeviceIdValue = nullptr;
    QLabel* m_pLabelWarehouseManager = nullptr;
    QLabel* m_pLabelWarehouseManagerValue = nullptr;
    QLabel* m_pLabelExcludeDescription = nullptr;
    QLabel* m_pLabelErrorMsg = nullptr;
    QPlainTextEdit* m_pTextEdit = nullptr;
};

} // namespace Qarvel
