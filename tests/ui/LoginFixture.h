#pragma once
// The login window's surroundings for tests: the simulator, and a working folder of its
// own, so that the login history ("login.dat") of one test never meets another's.

#include "UiSite.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "LoginManage/HistoryCipher.h"
#include "LoginManage/HistoryData.h"
#include "LoginManage/LoginManage.h"

#include <QDir>
#include <QTemporaryDir>

class LoginFolder
{
public:
    LoginFolder() : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }
    ~LoginFolder() { QDir::setCurrent(m_previous); }
    QString Path() const { return m_folder.path(); }
    QString File(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// The history file as a new start would read it.
inline void ReadHistory(const QString& path, CHistoryData& history)
{
    const std::string passphrase = CXmlParamOperate::Instance().GetHistoryPassphrase();
    history.SetPassphrase(passphrase.empty() ? CHistoryCipher::kDefaultPassphrase : passphrase);
    history.ParseFormFile(path.toStdString());
}
