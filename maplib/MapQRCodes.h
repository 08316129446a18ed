#pragma once
// The QR codes of the map: the main one and the list the host gave. A change is reported to the
// owner.

#include "maplib/ZandorExport.h"

#include <functional>
#include <string>
#include <vector>

class ZANDOR_EXPORT CMapQRCodes
{
public:
    explicit CMapQRCodes(std::function<void()> changed);

    const std::string& Main() const { return m_main; }
    void SetMain(std::string code);
    const std::vector<std::string>& All() const { return m_all; }
    void Set(std::string main, std::vector<std::string> all);

private:
    std::string m_main;
    std::vector<std::string> m_all;
    std::function<void()> m_changed;
};
