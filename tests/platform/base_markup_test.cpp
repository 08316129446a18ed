/*
 * Exercises the markup reader and writer. The tests cover navigation with find, into, out-of and
 * child calls driven by a small step script, and which documents SetDoc accepts. They also cover
 * escaping of written values read back, edits saved to a file and reloaded, and where inserted
 * elements land. Last comes the nesting bound on reading, set against a writer with no depth
 * limit. Each case builds its own CMarkupSTL, so position state never carries between cases, and
 * traces are compared as whole '|'-joined strings.
 */
#include "base/MarkupSTL.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

using Base::CMarkupSTL;

namespace {

// One root with children, one of which has an attribute and its own children; most navigation
// cases use it.
const char* const kMessage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Message><Type>ROBOT</Type><Blocks>3</Blocks><Robot id=\"7\"><X>1</X><Y>2</Y></Robot>"
    "<Tail>t</Tail></Message>";
// Several elements at the top level with no common root, used to test searches and counts across
// siblings at that level.
const char* const kTopLevel =
    "<MapCorss Main=\"1\"/><CrossInfo x=\"10\"/><CrossInfo x=\"20\"/><PointInfo x=\"30\"/>";

// Runs blank-separated steps and traces each result, joined by "|":
// F[name] FindElem, S[name] FindElem from the first, C[name] FindChildElem, I IntoElem,
// O OutOfElem, T tag, D data, CD child data, A<name> attribute, R ResetMainPos,
// N[name] CountElems.
std::string RunScript(CMarkupSTL& xml, const std::string& script)
{
    std::istringstream steps(script);
    std::string step;
    std::string trace;
    auto put = [&trace](const std::string& value) { trace += (trace.empty() ? "" : "|") + value; };
    while (steps >> step) {
        // A one-letter step gives an empty name, which the cases use to mean any element.
        const std::string arg = step.size() > 1 ? step.substr(1) : std::string();
        // CD is tested before the 'C' branch, which would otherwise read it as a child search for
        // D. R puts nothing, so it adds no field to the trace, and unknown steps are skipped.
        if (step == "CD")
            put(xml.GetChildData());
        else if (step[0] == 'F')
            put(xml.FindElem(arg == "_" ? "Blocks " : arg) ? "1" : "0");
        else if (step[0] == 'S')
            put(xml.FindElem(arg, true) ? "1" : "0");
        else if (step[0] == 'C')
            put(xml.FindChildElem(arg) ? "1" : "0");
        else if (step == "I")
            put(xml.IntoElem() ? "1" : "0");
        else if (step == "O")
            put(xml.OutOfElem() ? "1" : "0");
        else if (step == "T")
            put(xml.GetTagName());
        else if (step == "D")
            put(xml.GetData());
        else if (step[0] == 'A')
            put(xml.GetAttrib(arg));
        else if (step == "R")
            xml.ResetMainPos();
        else if (step[0] == 'N')
            put(std::to_string(xml.CountElems(arg)));
    }
    return trace;
}

struct NavigationCase
{
    const char* what;
    const char* doc;
    const char* script;
    const char* expected;
};

} // namespace

TEST(BaseMarkup, NavigationTable)
{
    // Traces read left to right, one field per step except R. For example, FMessage I FBlocks
    // FType T gives 1|1|1|0|Blocks: Type lies before Blocks, the search only looks forward, and
    // the miss leaves Blocks current. In the counting case, NCrossInfo gives 2 before any find and
    // 1 once the first CrossInfo is current, so a count covers matching siblings after the current
    // one and moves nothing.
    const NavigationCase cases[] = {
        {"forward search", kMessage, "FMessage I FType D FBlocks D", "1|1|1|ROBOT|1|3"},
        {"an element before the current one is missed", kMessage, "FMessage I FBlocks FType T", "1|1|1|0|Blocks"},
        {"a miss does not move", kMessage, "FMessage I FBlocks FNope FRobot Aid", "1|1|1|0|1|7"},
        {"one trailing blank matches", kMessage, "FMessage I F_ T D", "1|1|1|Blocks|3"},
        {"absent attribute is empty", kMessage, "FMessage I FRobot Anope Aid", "1|1|1||7"},
        {"any name walks in order", kMessage, "FMessage I F T F T", "1|1|1|Type|1|Blocks"},
        {"search from the first", kMessage, "FMessage I FTail SType D", "1|1|1|1|ROBOT"},
        {"into and out of", kMessage, "FMessage I FRobot I FY D FX O T FTail D",
         "1|1|1|1|1|2|0|1|Robot|1|t"},
        {"into before any find enters the first element", kMessage, "I FType D", "1|1|ROBOT"},
        {"out of the top level fails", kMessage, "O FMessage O", "0|1|0"},
        {"child search then into", kMessage, "CRobot T I T FTail D", "1|Message|1|Robot|1|t"},
        {"child data", kMessage, "CBlocks CD", "1|3"},
        {"data of an element holding elements is empty", kMessage, "FMessage D", "1|"},
        {"reset main position", kMessage, "FMessage I FTail R FType", "1|1|1|1"},
        {"several top-level elements", kTopLevel, "FCrossInfo Ax FCrossInfo Ax FCrossInfo FPointInfo Ax",
         "1|10|1|20|0|1|30"},
        {"root-level name test", "<AlarmMessage><Id>4</Id></AlarmMessage>", "FMessage FAlarmMessage T",
         "0|1|AlarmMessage"},
        {"a count finds what the searches would, moving nothing", kTopLevel,
         "NCrossInfo FCrossInfo NCrossInfo Ax NPointInfo FCrossInfo Ax", "2|1|1|10|1|1|20"},
        {"a count sees nothing before the current element", kTopLevel, "FPointInfo NCrossInfo NPointInfo", "1|0|0"},
        {"a count of any name inside an element", kMessage, "FMessage I FType N FBlocks D", "1|1|1|3|1|3"},
    };
    // Each case parses into a fresh object, so no position carries over between cases.
    for (const NavigationCase& c : cases) {
        CMarkupSTL xml;
        ASSERT_TRUE(xml.SetDoc(c.doc)) << c.what;
        EXPECT_EQ(RunScript(xml, c.script), c.expected) << c.what;
    }
}

TEST(BaseMarkup, SetDocAcceptsDocumentsAndDeclarationsOnly)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"<A/>", true},
        {"<A/><B/>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n", true},
        {"<A>", false},
        {"<A></B>", false},
        {"hello", false},
        {"<A/>junk", false},
        {"", false},
        {"<A/>]]>", false},
        {" \r\n<A/>\r\n", true},
    };
    // Accepted are one or more elements, a declaration alone, and surrounding blanks and line
    // ends. Refused are an unclosed or mismatched element, bare text, text after the elements, an
    // empty string and a stray ]]>.
    for (const auto& c : cases) {
        CMarkupSTL xml;
        EXPECT_EQ(xml.SetDoc(c.text), c.ok) << c.text;
    }
}

TEST(BaseMarkup, DeclarationStartsANewDocument)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(declaration));
    EXPECT_EQ(xml.GetDoc(), declaration);
    ASSERT_TRUE(xml.AddElem("Root", 5));
    // The element is appended after the declaration and ends with \r\n, the same line end the
    // declaration carries.
    EXPECT_EQ(xml.GetDoc(), declaration + "<Root>5</Root>\r\n");
}

TEST(BaseMarkup, EscapedValuesRoundTrip)
{
    // A value holding markup, and an attribute holding every special character including an
    // existing entity, must both come back unchanged.
    const std::string hostile = "x</Id><RobotId>5";
    const std::string attribute = "a&b<c>\"d' &amp;";
    CMarkupSTL writer;
    writer.SetDoc("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    ASSERT_TRUE(writer.AddElem("Task"));
    ASSERT_TRUE(writer.AddAttrib("Name", attribute));
    ASSERT_TRUE(writer.IntoElem());
    ASSERT_TRUE(writer.AddElem("Id", hostile));
    ASSERT_TRUE(writer.AddElem("Num", -42));
    ASSERT_TRUE(writer.OutOfElem());
    ASSERT_TRUE(writer.AddElem("CrossInfo"));
    ASSERT_TRUE(writer.SetAttrib("x", 3));

    const std::string text = writer.GetDoc();
    // The tags inside the value are escaped, so no real RobotId element appears in the text.
    EXPECT_EQ(text.find("<RobotId>"), std::string::npos) << text;

    CMarkupSTL reader;
    ASSERT_TRUE(reader.SetDoc(text)) << text;
    // The third F finds nothing after Num, so O returns to Task's level, where CrossInfo is found
    // and its x reads back as 3.
    EXPECT_EQ(RunScript(reader, "FTask I F T D F T D F O FCrossInfo Ax"),
              "1|1|1|Id|" + hostile + "|1|Num|-42|0|1|1|3");
    reader.ResetPos();
    ASSERT_TRUE(reader.FindElem("Task"));
    EXPECT_EQ(reader.GetAttrib("Name"), attribute);
    // Reading what was read gives the same text again.
    CMarkupSTL again;
    ASSERT_TRUE(again.SetDoc(text));
    // Setting an attribute to the value it already holds leaves the text byte for byte the same.
    again.FindElem();
    again.SetAttrib("Name", attribute);
    EXPECT_EQ(again.GetDoc(), text);
}

TEST(BaseMarkup, UnmodifiedDocumentKeepsItsText)
{
    const std::string text = "<Map>\r\n  <Bk id=\"1\">\xC4\xE3</Bk>\r\n</Map>";
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(text));
    // With no edits, GetDoc returns the input as given, including the CRLF line ends, the
    // indentation and the two high bytes, and the child data keeps those bytes.
    EXPECT_EQ(xml.GetDoc(), text);
    ASSERT_TRUE(xml.FindChildElem("Bk"));
    EXPECT_EQ(xml.GetChildData(), "\xC4\xE3");
}

TEST(BaseMarkup, WriterEditsReadBackFromFile)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                           "<Setup><A>1</A><Item>x</Item><C>3</C><Item>y</Item><D/></Setup>"));
    ASSERT_TRUE(xml.FindElem("Setup"));
    ASSERT_TRUE(xml.IntoElem());
    // After each removal the next FindElem goes on from where the removed Item was, so the loop
    // removes both Items.
    while (xml.FindElem("Item"))
        ASSERT_TRUE(xml.RemoveElem());
    xml.ResetMainPos();
    ASSERT_TRUE(xml.FindElem("A"));
    ASSERT_TRUE(xml.AddElem("B", "2"));   // after A, before C
    ASSERT_TRUE(xml.FindElem("C"));
    ASSERT_TRUE(xml.SetData(30));
    // The failed search leaves the position alone. ResetMainPos then starts a walk to the last
    // element, so E is added after D.
    ASSERT_FALSE(xml.FindElem("Missing"));
    xml.ResetMainPos();
    while (xml.FindElem()) {
    }
    ASSERT_TRUE(xml.AddElem("E", "last"));   // after the last one
    ASSERT_TRUE(xml.OutOfElem());
    // After OutOfElem, Setup is current again and F becomes its last child.
    ASSERT_TRUE(xml.AddChildElem("F", "child"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("setup.xml").toStdString();
    ASSERT_TRUE(xml.Save(path));

    CMarkupSTL reader;
    ASSERT_TRUE(reader.Load(path));
    // The reloaded file lists A to F in order, C holds 30, and the final search finds nothing.
    EXPECT_EQ(RunScript(reader, "FSetup I F T F T F T D F T F T F T D F"),
              "1|1|1|A|1|B|1|C|30|1|D|1|E|1|F|child|0");
    // Load fails for a file that does not exist.
    EXPECT_FALSE(reader.Load(dir.filePath("missing.xml").toStdString()));
}

TEST(BaseMarkup, ChildCallsWorkInsideTheCurrentElement)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc("<Cfg><Item k=\"1\">a</Item><Item k=\"2\">b</Item><Other/></Cfg>"));
    ASSERT_TRUE(xml.FindElem("Cfg"));
    // Child searches run inside the main element Cfg without entering it.
    ASSERT_TRUE(xml.FindChildElem("Item"));
    EXPECT_EQ(xml.GetChildAttrib("k"), "1");
    ASSERT_TRUE(xml.FindChildElem("Item"));
    EXPECT_FALSE(xml.FindChildElem("Item"));
    EXPECT_EQ(xml.GetChildAttrib("k"), "2") << "a miss keeps the child position";
    EXPECT_EQ(xml.GetChildTagName(), "Item");
    ASSERT_TRUE(xml.SetChildData(7));
    ASSERT_TRUE(xml.AddChildAttrib("n", "x&y"));
    ASSERT_TRUE(xml.AddChildElem("New", 5));   // after the current child, before Other

    xml.ResetChildPos();
    ASSERT_TRUE(xml.FindChildElem("Item"));
    // Removes the first Item, and the nameless FindChildElem after it moves on to the second Item.
    ASSERT_TRUE(xml.RemoveChildElem());
    ASSERT_TRUE(xml.FindChildElem());
    EXPECT_EQ(xml.GetChildAttrib("k"), "2") << "the search goes on after the removed child";

    CMarkupSTL reader;
    ASSERT_TRUE(reader.SetDoc(xml.GetDoc())) << xml.GetDoc();
    // Read back, the first Item is gone, the second holds 7 with its attribute read as x&y, and
    // New sits before Other.
    EXPECT_EQ(RunScript(reader, "FCfg I F T D An F T D F T F"), "1|1|1|Item|7|x&y|1|New|5|1|Other|0");
}

TEST(BaseMarkup, InsertElemGoesBeforeTheCurrentOrFirstInItsLevel)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Root><B/><D/></Root>"));
    ASSERT_TRUE(xml.FindElem("Root"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.InsertElem("A"));      // nothing current yet: first in the level
    ASSERT_TRUE(xml.FindElem("D"));
    ASSERT_TRUE(xml.InsertElem("C", "3"));  // before the current one, and made current
    EXPECT_EQ("3", xml.GetData());
    ASSERT_TRUE(xml.FindElem("D"));
    xml.OutOfElem();

    CMarkupSTL top;                        // at the top level it stays after the declaration
    ASSERT_TRUE(top.SetDoc("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Second/>"));
    ASSERT_TRUE(top.InsertElem("First"));

    CMarkupSTL reader;
    ASSERT_TRUE(reader.SetDoc(xml.GetDoc()));
    ASSERT_TRUE(reader.FindElem("Root"));
    reader.IntoElem();
    std::vector<std::string> order;
    while (reader.FindElem())
        order.push_back(reader.GetTagName());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), order);
    // The declaration stays at offset 0, and First comes before Second.
    EXPECT_EQ(0u, top.GetDoc().find("<?xml"));
    EXPECT_LT(top.GetDoc().find("<First"), top.GetDoc().find("<Second"));
}

namespace {

std::string Nested(int depth, const char* inner = "")
{
    std::string text;
    // Each level adds three bytes for the start tag and four for the end tag, hence 7 per level,
    // and 64 leaves room for the inner text.
    text.reserve(static_cast<size_t>(depth) * 7 + 64);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

} // namespace

// A document nested tens of thousands of levels deep (about half a megabyte) once crashed
// the client when written back. It is refused on reading; one at the bound is taken.
TEST(BaseMarkup, NestingDeeperThanTheBoundIsRefused)
{
    struct Row
    {
        int depth;
        bool accepted;
    };
    // kMaxDepth is the deepest nesting accepted, while one level more and 80000 levels are both
    // refused.
    const Row rows[] = {{1, true}, {Base::CMarkupSTL::kMaxDepth, true}, {Base::CMarkupSTL::kMaxDepth + 1, false},
                        {80000, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.depth);
        Base::CMarkupSTL xml;
        EXPECT_EQ(row.accepted, xml.SetDoc(Nested(row.depth, "x")));
        if (!row.accepted) {
            // A refused document leaves nothing to find.
            EXPECT_FALSE(xml.FindElem());
            continue;
        }
        ASSERT_TRUE(xml.FindElem("a"));
        xml.SetAttrib("k", "v");   // modified: GetDoc rebuilds the text
        const std::string doc = xml.GetDoc();
        Base::CMarkupSTL again;
        // The rebuilt text of a document at the bound must load again.
        EXPECT_TRUE(again.SetDoc(doc));
    }

    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/deep.xml";
    {
        std::ofstream file(path, std::ios::binary);
        // The deep nesting is wrapped in a declaration and one more element, and Load refuses it
        // as SetDoc does.
        file << "<?xml version=\"1.0\"?>\r\n<BasicParam>" << Nested(80000) << "</BasicParam>";
    }
    Base::CMarkupSTL xml;
    EXPECT_FALSE(xml.Load(path));
}

// Documents built in code are not bounded: the writer must not recurse per level.
TEST(BaseMarkup, WriterHandlesAnyDepthBuiltInCode)
{
    constexpr int kDepth = 200000;
    Base::CMarkupSTL xml;
    xml.SetDoc("<?xml version=\"1.0\"?>\n");
    // Each AddElem followed by IntoElem puts the next element inside the one just added, and only
    // the innermost element gets data.
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_TRUE(xml.AddElem("a", i + 1 == kDepth ? "end" : ""));
        xml.IntoElem();
    }
    const std::string doc = xml.GetDoc();
    // An element with children is written with a line end after its start tag, so the text opens
    // with the declaration and then <a>\n<a>\n.
    EXPECT_EQ(0u, doc.find("<?xml version=\"1.0\"?>\n<a>\n<a>\n"));
    EXPECT_NE(std::string::npos, doc.find("<a>end</a>\n</a>\n</a>\n"));
    // Each of the 200000 elements has exactly one end tag and the declaration has no slash, so the
    // slash count equals the depth.
    EXPECT_EQ(static_cast<size_t>(kDepth), static_cast<size_t>(std::count(doc.begin(), doc.end(), '/')));
}
