#pragma once
// The envelope every request to the robot control server shares: the declaration, the
// root Message (with ReqCode when given), Type and MapCode; the body follows at Message
// level. Text() leaves every entered element and gives the document.

#include "BasicParamManage/ClientPoint.h"
#include "base/MarkupSTL.h"

#include <string>
#include <vector>

namespace Qarvel {

// A request carries a heading only within -360..360 degrees; other values mean none given.
inline bool HasHeading(int th)
{
    return th >= -360 && th <= 360;
}

class CZorRequestDoc
{
public:
    CZorRequestDoc(const char* type, const std::string& mapCode, const std::string& reqCode = std::string());

    Base::CMarkupSTL& Xml() { return m_xml; }
    void AddElem(const char* name, const std::string& text) { m_xml.AddElem(name, text); }
    void AddElem(const char* name, int value) { m_xml.AddElem(name, value); }
    void AddAttrib(const char* name, const std::string& text) { m_xml.AddAttrib(name, text); }
    void AddAttrib(const char* name, int value) { m_xml.AddAttrib(name, value); }
    void Into() { m_xml.IntoElem(); ++m_depth; }
    void Out() { m_xml.OutOfElem(); --m_depth; }
    // One empty Element (x, y) per cell of [first, end) at the current level.
    void AddCells(const std::vector<_CLIENT_POINT>& cells, std::size_t first, std::size_t end);

    std::string Text();

private:
    Base::CMarkupSTL m_xml;
    int m_depth = 0;
};

} // namespace Qarvel
