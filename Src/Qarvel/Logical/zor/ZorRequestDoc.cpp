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

std::string CZorRequestDoc::Text()
{
    while (m_depth > 0)
        Out();
    return m_xml.GetDoc();
}

} // namespace Qarvel
