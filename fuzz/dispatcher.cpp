// A received robot control server document going through the connection manager's
// dispatcher into the handlers the element manager plugs in, with the generation B
// adapter serving them, on a small current map. The text arrives as the receivers hand it
// on: its bytes followed by a zero byte. What the dispatcher's quick reader takes, the full
// parser must take too, with the same elements in the same order and the same texts; and
// a text the dispatcher routes by its elements, the full parser must take whole.

#include "FuzzSupport.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"

#include <QCoreApplication>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both readers' elements in document order: name, and the text of an element without
// element children.
void QuickElements(const Qarvel::CQuickDoc& quick, int index, std::vector<std::string>& out)
{
    const Qarvel::CQuickDoc::Node& node = quick.At(index);
    out.emplace_back(node.name, node.nameSize);
    if (node.firstChild < 0)
        out.emplace_back(node.text, node.textSize);
    for (int child = node.firstChild; child >= 0; child = quick.At(child).nextSibling)
        QuickElements(quick, child, out);
}

// A dispatcher that notes whether any route was taken but the priority reply's, which
// goes by the text alone.
bool g_routedByElements = false;

Qarvel::CMsgDispatcher& RouteNoter()
{
    static Qarvel::CMsgDispatcher dispatcher;
    return dispatcher;
}

void FullElements(const pugi::xml_node& parent, std::vector<std::string>& out)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        out.emplace_back(n.name());
        if (!n.find_child([](const pugi::xml_node& c) { return c.type() == pugi::node_element; }))
            out.emplace_back(n.child_value());
        FullElements(n, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    Fuzz::QuietLog();
    WsMapInfo map;
    map.strMapCode = "ZM1";
    map.strMapName = "Map ZM1";
    map.strZorIp = "127.0.0.1";
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode("ZM1");
    CLoginManage::Instance().SetPlatformType(3);   // served by generation B
    Qarvel::CElementManage::Instance().Init();
    for (int r = 0; r < static_cast<int>(Qarvel::EMsgRoute::Count); ++r) {
        const auto route = static_cast<Qarvel::EMsgRoute>(r);
        if (route != Qarvel::EMsgRoute::TaskPriorityRsp)
            RouteNoter().SetHandler(route, [](const char*, int, void*) { g_routedByElements = true; });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh robot store for every input, so each one runs alone.
    CRobotHash::Instance().Init();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Qarvel::CZmqMgr::Instance().Dispatcher().Dispatch(text.data(), static_cast<int>(size), nullptr);

    const std::size_t length = std::strlen(text.data());
    g_routedByElements = false;
    RouteNoter().Dispatch(text.data(), static_cast<int>(size), nullptr);
    if (g_routedByElements) {
        pugi::xml_document doc;
        FUZZ_CHECK(Qarvel::CMsgDispatcher::ParseDocument(doc, text.data(), length));
    }

    Qarvel::CQuickDoc quick;
    if (quick.Read(text.data(), length)) {
        pugi::xml_document doc;
        FUZZ_CHECK(Qarvel::CMsgDispatcher::ParseDocument(doc, text.data(), length));
        std::vector<std::string> quickElements;
        std::vector<std::string> fullElements;
        QuickElements(quick, quick.Root(), quickElements);
        FullElements(doc, fullElements);
        FUZZ_CHECK(quickElements == fullElements);
    }
    return 0;
}
