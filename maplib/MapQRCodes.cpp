/*
 * Stores the main QR code and the host's list of codes, reporting every set to the owner. Set
 * replaces both with a single report.
 */
#include "maplib/MapQRCodes.h"

CMapQRCodes::CMapQRCodes(std::function<void()> changed) : m_changed(std::move(changed)) {}

void CMapQRCodes::SetMain(std::string code)
{
    m_main = std::move(code);
    m_changed();
}

void CMapQRCodes::Set(std::string main, std::vector<std::string> all)
{
    m_main = std::move(main);
    m_all = std::move(all);
    m_changed();
}
