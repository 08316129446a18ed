#pragma once
// The building blocks of the dashboard page: a titled section frame, a number block (icon,
// number above a name), a bar (slider, name, number) that is either a colour chip or a
// proportional bar, and a pie of sectors that enlarges and reports the sector under the
// pointer. Their look comes from the skin's style sheet.

#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSlider;

namespace Qarvel {

class CDashboardTitleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CDashboardTitleWidget(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetContentWidget(QWidget* widget);

private:
    QLabel* m_pLabelTitle = nullptr;
    QFrame* m_pLine = nullptr;
    QWidget* m_pWidgetContent = nullptr;
};

class CDashboardNumWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CDashboardNumWidget(QWidget* parent = nullptr);

    QString Name() const;
    QString Value() const;

public slots:
    void OnShowIcon(bool bShow);
    void OnSetNum(QString strName, QString strValue);
    void OnSetName(QString strName);
    void OnSetValue(QString strValue);
    void OnSetIcon(QPixmap pixmap);
    void OnSetNameTextAlignment(Qt::Alignment alignment);
    // The caption may take two lines where its row is too short for it on one.
    void SetNameWraps(bool wraps);

private:
    QLabel* m_pLabelIcon = nullptr;
    QWidget* m_pWidgetText = nullptr;
    QLabel* m_pLabelNum = nullptr;
    QLabel* m_pLabelName = nullptr;
};

class CDashboardBarGraph : public QWidget
{
    Q_OBJECT

public:
    explicit CDashboardBarGraph(QWidget* parent = nullptr);
    ~CDashboardBarGraph() override;

    QString GetNumText() const;
    QString GetNameText() const;
    void SetHoverEnabled(bool enabled);
    QSlider* Slider() const { return m_pSliderIcon; }
    QFont NumFont() const;

signals:
    void SignalHoverEvent(QEvent* event);

public slots:
    void OnSetNum(QString strNum);
    void OnSetName(QString strName);
    void OnSetSpacing(int spacing);
    void OnSetMaxNum(QString strMax);
    void OnShowIcon(bool bShow);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Hover(QEvent* event, bool enter);

    bool m_bHoverEnabled = false;
    QFont m_fontNumHover;
    QFont m_fontNumNormal;
    QFont m_fontNameHover;
    QFont m_fontNameNormal;
    QLabel* m_pLabelNum = nullptr;
    QLabel* m_pLabelName = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
    QSlider* m_pSliderIcon = nullptr;
};

class CDashboardRingGraph : public QWidget
{
    Q_OBJECT

public:
    struct RingSector
    {
        double dSpan = 0.0;
        QBrush brush;
    };

    explicit CDashboardRingGraph(QWidget* parent = nullptr);

    void AddSector(double span, const QBrush& brush);
    void ClearSectors();
    void SetHoverMargin(int margin);
    void InitDefaultSectors();

    int HoverIndex() const { return m_nHoverIndex; }
    double MouseAngle() const { return m_dMouseAngle; }
    const std::vector<RingSector>& Sectors() const { return m_vecSectors; }
    int Radius() const;
    // The rectangle the sector is drawn in, centred on the origin.
    QRect SectorRect(int index) const;

signals:
    void SignalHover(int index);
    void SignalHoverLeave();
    void SignalMoveWidget();

public slots:
    void OnSetHoverNum(int index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    int m_nHoverIndex = -1;
    int m_nHoverMargin = 0;
    double m_dMouseAngle = 0.0;
    std::vector<RingSector> m_vecSectors;
};

} // namespace Qarvel
