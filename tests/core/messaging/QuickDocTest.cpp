// The quick reader against the full parser: whatever the quick reader takes, the full
// parser reads as the same elements, names, texts and attributes; what it refuses goes the
// full parser's way.

#include "mq/MsgDispatcher.h"
#include "mq/QuickDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Qarvel::CMsgDispatcher;
using Qarvel::CQuickDoc;

namespace {

const std::string kStatus =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>ROBOT_STATUS</Type><MapCode>M1</MapCode>"
    "<Robot><Id>17</Id><IP>10.0.0.17</IP><Pos x=\"12345\" y='67890'/><LiftHeight>0</LiftHeight>"
    "<Direction>90</Direction><Battery>87</Battery><Status>2</Status><Version>3.2.1</Version></Robot>"
    "<Pod><Id>P0001</Id><Direction>0</Direction><Bind>1</Bind></Pod>"
    "<Box num=\"2\"><BoxId id=\"0\">B0</BoxId><BoxId id=\"1\"> </BoxId></Box></Message>";

bool IsBlankText(const char* text)
{
    for (; *text; ++text)
        if (!std::strchr(" \t\r\n", *text))
            return false;
    return true;
}

std::string Slice(const char* text, std::size_t size)
{
    return std::string(text, size);
}

// Compares the quick node with the full parser's element, and their subtrees.
void ExpectSameElement(const CQuickDoc& quick, int index, const pugi::xml_node& element, const std::string& where)
{
    const CQuickDoc::Node& node = quick.At(index);
    const std::string path = where + "/" + Slice(node.name, node.nameSize);
    SCOPED_TRACE(path);
    ASSERT_EQ(element.type(), pugi::node_element);
    EXPECT_EQ(Slice(node.name, node.nameSize), element.name());

    pugi::xml_attribute attribute = element.first_attribute();
    for (std::uint32_t i = node.attrBegin; i < node.attrEnd; ++i, attribute = attribute.next_attribute()) {
        ASSERT_TRUE(attribute) << "an attribute the full parser does not see";
        const CQuickDoc::Attr& attr = quick.AttrAt(i);
        EXPECT_EQ(Slice(attr.name, attr.nameSize), attribute.name());
        EXPECT_EQ(Slice(attr.value, attr.valueSize), attribute.value());
    }
    EXPECT_FALSE(attribute) << "an attribute the quick reader does not see";

    if (node.firstChild < 0) {
        // Text only: none, or the one text the full parser keeps.
        const std::string text = Slice(node.text, node.textSize);
        const pugi::xml_node first = element.first_child();
        if (text.empty()) {
            EXPECT_FALSE(first);
        } else {
            ASSERT_TRUE(first);
            EXPECT_EQ(first.type(), pugi::node_pcdata);
            EXPECT_EQ(text, first.value());
            EXPECT_FALSE(first.next_sibling());
        }
        EXPECT_EQ(text, element.child_value());
        return;
    }
    int child = node.firstChild;
    for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling()) {
        ASSERT_EQ(n.type(), pugi::node_element) << "the full parser keeps text beside elements";
        ASSERT_GE(child, 0) << "an element the quick reader does not see";
        ExpectSameElement(quick, child, n, path);
        EXPECT_EQ(quick.At(child).parent, index);
        child = quick.At(child).nextSibling;
    }
    EXPECT_LT(child, 0) << "an element the full parser does not see";
}

// The quick reader's verdict on text; when it takes it, the full parser must read the same.
bool ReadsAsTheFullParser(const std::string& text)
{
    CQuickDoc quick;
    if (!quick.Read(text.c_str(), text.size())) {
        EXPECT_LT(quick.Root(), 0);
        return false;
    }
    pugi::xml_document doc;
    EXPECT_TRUE(CMsgDispatcher::ParseDocument(doc, text.c_str(), text.size())) << "taken, but not well-formed";
    int roots = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            ++roots;
            ExpectSameElement(quick, quick.Root(), n, "");
        } else {
            EXPECT_TRUE(n.type() == pugi::node_pcdata && IsBlankText(n.value())) << "top-level node " << n.type();
        }
    }
    EXPECT_EQ(roots, 1);
    return true;
}

} // namespace

TEST(QuickDoc, TakesThePlainFormAsTheFullParserReadsIt)
{
    const char* const taken[] = {
        kStatus.c_str(),
        "<Message/>",
        "<Message></Message>",
        "\r\n <Message>\n  <Type>ROBOT_PATH</Type>\n  <Body a = \"1\"\tb='2' />\n</Message>\r\n",
        "<?xml version=\"1.0\"?>\n<Message><Type> </Type><Empty></Empty><Text>a > b \r\n c</Text></Message>",
        "<m:Message x.y-z=\"\" _q='\"'><A1.b-c>\t</A1.b-c ></m:Message>",
        "<Message><Type>ROBOT_STATUS</Type\n></Message>",
    };
    for (const char* text : taken) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadsAsTheFullParser(text));
    }
}

TEST(QuickDoc, LeavesEverythingElseToTheFullParser)
{
    const char* const refused[] = {
        "",
        "   ",
        "plain text",
        "<Message><Type>ROBOT&#95;STATUS</Type></Message>",            // a reference
        "<Message><Type>A &amp; B</Type></Message>",
        "<Message a=\"&lt;\"/>",
        "<Message><Type><![CDATA[ROBOT_STATUS]]></Type></Message>",     // CDATA
        "<!-- note --><Message/>",                                      // a comment
        "<Message><!-- note --></Message>",
        "<!DOCTYPE Message><Message/>",
        " <?xml version=\"1.0\"?><Message/>",                           // declaration not first
        "<Message/><?pi x?>",
        "<?xml-stylesheet href=\"a\"?><Message/>",
        "<?xml version=\"1.0\"><Message/>",                             // unterminated declaration
        "<Message><Type>ROBOT_STATUS</Typo></Message>",                 // mismatched end
        "<Message><Type>ROBOT_STATUS</TypeX></Message>",
        "<Message><Type>ROBOT_STATUS</Type>",                           // unterminated
        "<Message><Type>ROBOT_STATUS</Type></Message><Message/>",       // two roots
        "<Message/>trailing",
        "<Message>text<Type>ROBOT_STATUS</Type></Message>",             // text beside elements
        "<Message><Type>ROBOT_STATUS</Type>text</Message>",
        "<Message><Type>\xE6\x9C\xBA</Type></Message>",                 // not ASCII
        "<Message a=\"1\"b=\"2\"/>",                                    // no blank between attributes
        "<Message a=1/>",
        "<Message a=\"1/>",
        "<Message a=\"<\"/>",
        "<Message a/>",
        "<1Message/>",
        "<Message></ Message>",
        "<Message>< Type/></Message>",
        "</Message>",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadsAsTheFullParser(text));
    }
}

// An end tag must repeat its start tag's name byte for byte, as the full parser requires:
// short names compared as one word, long ones, near the end of the text, with bytes that are
// not ASCII on either side, of the same length or not.
TEST(QuickDoc, RefusesEndTagsThatDifferFromTheirStartTags)
{
    const char* const mismatched[] = {
        "<Message><AlarmLevel>2</AlarmLevex></Message>",            // ASCII, same length
        "<Message><Type>ROBOT_STATUS</Typf></Message>",
        "<Message><ABCDEFGH>1</ABCDEFGX></Message>",
        "<Message><ABCDEFGHI>1</XBCDEFGHI></Message>",
        "<Ab>1</Ac>",                                                // close to the end
        "<Message><AlarmLevel>2</AlarmLeve></Message>",             // ASCII, other length
        "<Message><Type>ROBOT_STATUS</Typ></Message>",
        "<Message><AlarmLevel>2</AlarmLevels></Message>",
        "<Message><A\235armLevel>2</A\354armLevel></Message>",   // not ASCII, same length
        "<Message><AlarmLevel>2</A\354armLevel></Message>",
        "<Message><Typ\xc3>1</Type></Message>",
        "<Message><AlarmLevel>2</AlarmLevel\xc3\xa9></Message>",   // not ASCII, other length
        "<Message><Type\x80>ROBOT_STATUS</Type></Message>",
        "<Message><Type>ROBOT_STATUS</Type\x80></Message>",
        "<Ab>1</A\x80>",
    };
    for (const char* text : mismatched) {
        SCOPED_TRACE(text);
        pugi::xml_document doc;
        EXPECT_FALSE(CMsgDispatcher::ParseDocument(doc, text, std::strlen(text)));
        EXPECT_FALSE(ReadsAsTheFullParser(text));
    }
}

// Every one-byte change of a status: whatever the quick reader still takes reads as the full
// parser reads it.
TEST(QuickDoc, EveryOneByteChangeOfAStatusReadsAsTheFullParserReadsIt)
{
    const char replacements[] = {'<', '>', '/', '?', '!', '&', '=', '"', '\'', ' ', '\n', 'x', '1', '-', ':', '\x80'};
    int taken = 0;
    int variants = 0;
    for (std::size_t at = 0; at < kStatus.size(); ++at) {
        std::string removed = kStatus;
        removed.erase(at, 1);
        std::vector<std::string> changed = {removed};
        for (char c : replacements) {
            std::string replaced = kStatus;
            replaced[at] = c;
            changed.push_back(replaced);
            std::string inserted = kStatus;
            inserted.insert(at, 1, c);
            changed.push_back(inserted);
        }
        for (const std::string& text : changed) {
            SCOPED_TRACE(text);
            ++variants;
            taken += ReadsAsTheFullParser(text) ? 1 : 0;
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // Many changes leave a document of the plain form, many do not.
    EXPECT_GT(taken, variants / 8);
    EXPECT_LT(taken, variants);
}
