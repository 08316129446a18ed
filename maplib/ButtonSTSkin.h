#pragma once
// A button painted from pictures: a background and an icon, each with a normal and
// a hover variant, plus its caption. The pictures belong to the owning panel.

#include "maplib/ZandorExport.h"

#include <QPushButton>

class QImage;

class ZANDOR_EXPORT CButtonST_Skin : public QPushButton
{
    Q_OBJECT
public:
    explicit CButtonST_Skin(QWidget* parent = nullptr);
    ~CButtonST_Skin() override = default;

    void SetSkin(const QImage* bkNormal, const QImage* iconNormal, const QImage* bkHover, const QImage* iconHover);
    bool HasHoverSkin() const { return m_bHoverSkin; }
    void SetControlId(int id) { m_nControlId = id; }
    int ControlId() const { return m_nControlId; }
    // Which pictures a paint uses now (tests and the paint itself).
    const QImage* CurrentBackground() const;
    const QImage* CurrentIcon() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool IsActive() const;

private:
    bool m_bHoverSkin = true;
    const QImage* m_pBkNormal = nullptr;
    const QImage* m_pIconNormal = nullptr;
    const QImage* m_pBkHover = nullptr;
    const QImage* m_pIconHover = nullptr;
    int m_nControlId = 0;
};
