/*
 * Builds one request document: the constructor writes the envelope and enters Message, builders
 * add the body, and Text() closes every entered level before returning the text.
 */
#include "zor/ZorRequestDoc.h"

namespace Qarvel {

CZorRequestDoc::CZorRequestDoc(const char* type, const std::string& mapCode, const std::string& reqCode)
{
    m_xml.SetDoc("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    m_xml.AddElem("Message");
    if (!reqCode.empty())
        m_xml.AddAttrib("ReqCode", reqCode);
    Into();
    m_xml.AddElem("Type", type);
    m_xml.AddElem("MapCode", mapCode);
}

void CZorRequestDoc::AddCells(const std::vector<_CLIENT_POINT>& cells, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end && i < cells.size(); ++i) {
        m_xml.AddElem("Element", std::string());
        m_xml.AddAttrib("x", cells[i].x);
        m_xml.AddAttrib("y", cells[i].y);
    }
}

std::string CZorRequestDoc::Text()
{
    // Each Into() counted in m_depth is left here, including the constructor's own Into() on
    // Message.
    while (m_depth > 0)
        Out();
    return m_xml.GetDoc();
}

} // namespace Qarvel
