#pragma once
// Marks the GUI's initialised state; logs its shut-down.

#include <QObject>

namespace Qarvel {

class CInitGuiObject : public QObject
{
    Q_OBJECT
public:
    explicit CInitGuiObject(QObject* parent = nullptr) : QObject(parent) {}
    ~CInitGuiObject() override;

    bool InitGui();
    bool UninitGui();
    bool IsInit() const { return m_bInit; }

private:
    bool m_bInit = false;
};

} // namespace Qarvel
