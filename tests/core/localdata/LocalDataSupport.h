#pragma once
// Helpers of the local-data tests: temporary folders, whole-file reads and writes, and the
// current map of the process-wide map information.

#include "ElementManage/MapInfoMgr.h"

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// A temporary folder whose path ends with "/", as the settings object takes it.
class TempFolder
{
public:
    std::string Path() const { return m_dir.path().toStdString() + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }

private:
    QTemporaryDir m_dir;
};

// Sets the current map of the process-wide map information for one test.
class CurrentMapScope
{
public:
    explicit CurrentMapScope(const std::string& code)
        : m_previous(CMapInfoMgr::Instance().GetCurMapCode())
    {
        CMapInfoMgr::Instance().SetCurMapCode(code);
    }
    ~CurrentMapScope() { CMapInfoMgr::Instance().SetCurMapCode(m_previous); }

private:
    std::string m_previous;
};
