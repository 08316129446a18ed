// The look plug-ins as the programs load them from the build: the skin "Lavendra" with its
// pictures and style sheets, and the style "QarvelStyle"; and the client program starting
// with both.
#include "Application/Application.h"
#include "Shell/ISkinPlugin.h"
#include "Shell/SkinLoader.h"
#include "ProgramOnXvfb.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QPluginLoader>
#include <QProxyStyle>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QStylePlugin>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// The plugins folder beside the test executable, where the look plug-ins are looked for.
QString PluginDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

QString SkinFile()
{
    return PluginDir() + QStringLiteral("/skins/libLavendra.so");
}

QString StyleFile()
{
    return PluginDir() + QStringLiteral("/styles/libQarvelStyle.so");
}

// The skin stays loaded for the rest of the test program, as in the programs.
QObject* SkinInstance()
{
    // Created with new and never deleted or unloaded, so every call returns the same instance and
    // the resources the library brings stay reachable to later tests.
    static QPluginLoader* loader = new QPluginLoader(SkinFile());
    return loader->instance();
}

// Every file below the folder, recursing, works for resource paths starting with :/ too. The list
// is sorted so that counts and failure output come out in a stable order.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The whole file as UTF-8, or an empty string when it cannot be opened, so a missing sheet reads
// as empty.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Filled by CollectMessage while it is the installed Qt message handler; cleared before each use.
QStringList g_messages;
void CollectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages << text;
}

} // namespace

// Reads the metadata without loading the library, then checks the interface casts of the loaded
// object.
TEST(SkinPlugin, MetadataKeysAndInterfaceCasts)
{
    QPluginLoader loader(SkinFile());
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString(), QStringLiteral("Lavendra"));
    EXPECT_EQ(meta.value(QStringLiteral("className")).toString(), QStringLiteral("CLavendra"));
    EXPECT_EQ(meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray(),
              QJsonArray{QStringLiteral("Lavendra")});

    QObject* object = SkinInstance();
    ASSERT_NE(object, nullptr) << qPrintable(loader.errorString());
    EXPECT_EQ(object, SkinInstance());   // one plug-in object
    // The skin interface id, the qualified interface name and Qt's factory interface all cast to
    // the same interface pointer. The concrete class name gives the object itself, and an unknown
    // id gives null.
    void* skinPart = object->qt_metacast(ISkinPlugin_iid);
    ASSERT_NE(skinPart, nullptr);
    EXPECT_EQ(object->qt_metacast("Qarvel::ISkinPlugin"), skinPart);
    EXPECT_EQ(object->qt_metacast("org.qt-project.Qt.QFactoryInterface"), skinPart);
    EXPECT_EQ(object->qt_metacast("Lavendra::CLavendra"), static_cast<void*>(object));
    EXPECT_EQ(object->qt_metacast("com.Qarvel.Other/1.0"), nullptr);

    // MatchKey ignores case, but a longer name does not match.
    auto* skin = static_cast<Qarvel::ISkinPlugin*>(skinPart);
    EXPECT_EQ(skin->keys(), QStringList{QStringLiteral("Lavendra")});
    EXPECT_TRUE(skin->MatchKey(QStringLiteral("Lavendra")));
    EXPECT_TRUE(skin->MatchKey(QStringLiteral("LAVENDRA")));
    EXPECT_FALSE(skin->MatchKey(QStringLiteral("Lavendra2")));
}

// Checks that the loader looks at the libraries in the folder, passes over a style plug-in, and
// finds the skin by its key even under another file name.
TEST(SkinPlugin, ClientLoaderFindsTheSkinWhateverItsFileNameAndSkipsOtherLibraries)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Another plug-in that is no skin, and the skin under another name.
    ASSERT_TRUE(QFile::copy(StyleFile(), folder.path() + QStringLiteral("/aaa_not_a_skin.so")));
    ASSERT_TRUE(QFile::copy(SkinFile(), folder.path() + QStringLiteral("/zzz_look.so")));
    // Found by its key among the two copied libraries.
    EXPECT_NE(Qarvel::LoadSkinPlugin(QStringLiteral("Lavendra"), folder.path()), nullptr);
    // The loader compares the key with its case.
    EXPECT_EQ(Qarvel::LoadSkinPlugin(QStringLiteral("lavendra"), folder.path()), nullptr);
}

// The skin's resource trees are reachable once it is loaded. The counts pin how many files each
// area holds, so an added or lost file fails here.
TEST(SkinPlugin, ResourceTreesHoldEveryPictureAndStyleSheet)
{
    ASSERT_NE(SkinInstance(), nullptr);
    const QStringList toolkitImages = FilesBelow(QStringLiteral(":/Qarvel/GUIToolKit"));
    const QStringList player = FilesBelow(QStringLiteral(":/Tovrel/Images"));
    QStringList client;
    // The client's pictures lie in seven areas under :/Qarvel/.
    for (const char* area : {"Lock", "Alarm", "Login", "Monitor", "Public", "DashBoard", "Control"})
        client << FilesBelow(QStringLiteral(":/Qarvel/") + QLatin1String(area));
    const QStringList clientSheets = QDir(QStringLiteral(":/Qarvel/Qss/Qss/Qarvel/")).entryList(QDir::Files);
    const QStringList toolkitSheets =
        QDir(QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/")).entryList(QDir::Files);
    const QStringList playerSheets = QDir(QStringLiteral(":/Tovrel/Qss/Qss/Tovrel/")).entryList(QDir::Files);

    EXPECT_EQ(toolkitImages.size(), 21);
    EXPECT_EQ(client.size(), 250);
    EXPECT_EQ(player.size(), 93);
    EXPECT_EQ(clientSheets.size(), 7);
    EXPECT_EQ(toolkitSheets.size(), 8);
    EXPECT_EQ(playerSheets, QStringList{QStringLiteral("Tovrel.qss")});
    // Label.qss is present but empty.
    EXPECT_TRUE(ReadText(QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/Label.qss")).isEmpty());

    // Each file is counted as svg or png and must load as an image. 250 svg plus 114 png make 364,
    // which is 21 + 250 + 93, so every file of these trees is one or the other.
    int svg = 0;
    int png = 0;
    for (const QString& path : toolkitImages + client + player) {
        svg += path.endsWith(QLatin1String(".svg"));
        png += path.endsWith(QLatin1String(".png"));
        EXPECT_FALSE(QImage(path).isNull()) << qPrintable(path);
    }
    EXPECT_EQ(svg, 250);
    EXPECT_EQ(png, 114);

    // Names the programs ask for exactly as written, blanks and doubled extension included.
    const char* const named[] = {
        ":/Qarvel/Monitor/Images/Qarvel/Monitor/model_circle_on line.svg",
        ":/Qarvel/Control/Images/Qarvel/Control/Control_btn_font_normal.svg.svg",
        ":/Tovrel/Images/Tovrel/ic_FF_hover .svg",
        ":/Tovrel/Images/Tovrel/ic_set_normal .svg",
        ":/Tovrel/Images/Tovrel/windowshift_ic_ moderate_click.svg",
        ":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_loading.svg",
        ":/Qarvel/GUIToolKit/Images/GUIToolKit/Label/pen_cursor.svg",
        ":/Qarvel/Public/Images/Qarvel/Public/switch_on.png",
        ":/Qarvel/Monitor/Images/Qarvel/Monitor/pic_battery6-19.png",
        ":/Qarvel/DashBoard/Images/Qarvel/Dashboard/statistics_battery_storage_80-99.png",
        ":/Qarvel/Lock/Images/Qarvel/Lock/ic_mouse.svg",
        ":/Qarvel/Control/Images/Qarvel/Control/pic_camear/pic_camear48.svg",
        ":/Qarvel/Control/Images/Qarvel/Login/upgrade_background.png",
        ":/Tovrel/Images/Tovrel/pic_battery0.png",
        ":/Tovrel/Images/Tovrel/pic_pod_carry_exception.png",
    };
    // Each name listed must exist as written. The two checked below are the same names without
    // their odd parts and must not exist, so the resource names are exact.
    for (const char* path : named)
        EXPECT_TRUE(QFile::exists(QString::fromUtf8(path))) << path;
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/Qarvel/Control/Images/Qarvel/Control/Control_btn_font_normal.svg")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/Tovrel/Images/Tovrel/pic_pod_carry.png")));
}

// Finds every url(...) reference in the sheets and checks that each named file exists and that the
// text is plain ASCII. It then applies all the sheets at once and watches Qt's messages for parse
// complaints.
TEST(SkinPlugin, StyleSheetsParseAndEveryPictureTheyNameExists)
{
    ASSERT_NE(SkinInstance(), nullptr);
    // Capture group 1 is the path inside url( ), without the optional double quotes and
    // surrounding blanks.
    const QRegularExpression url(QStringLiteral("url\\(\\s*\"?([^\")]+?)\"?\\s*\\)"));
    QString all;
    int urls = 0;
    for (const QString& folder : {QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/"),
                                  QStringLiteral(":/Qarvel/Qss/Qss/Qarvel/"), QStringLiteral(":/Tovrel/Qss/Qss/Tovrel/")}) {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QString text = ReadText(folder + name);
            all += text;
            auto it = url.globalMatch(text);
            while (it.hasNext()) {
                const QString path = it.next().captured(1);
                ++urls;
                EXPECT_TRUE(QFile::exists(path)) << qPrintable(name) << ": " << qPrintable(path);
            }
            // Plain ASCII rules.
            for (const QChar c : text)
                ASSERT_LT(c.unicode(), 128) << qPrintable(name);
        }
    }
    // More than 100 references must be found, so an expression that matches nothing cannot pass.
    EXPECT_GT(urls, 100);

    // The earlier sheet and message handler are put back afterwards, since other tests share the
    // application.
    const QString previous = qApp->styleSheet();
    g_messages.clear();
    QtMessageHandler handler = qInstallMessageHandler(CollectMessage);
    qApp->setStyleSheet(all);
    // Polishing a named button makes Qt apply the sheet to it. Any message containing parse, in
    // any case, counts as a failure.
    QPushButton button(QStringLiteral("Open File"));
    button.setObjectName(QStringLiteral("m_pBtnSelectFile"));
    button.ensurePolished();
    qApp->setStyleSheet(previous);
    qInstallMessageHandler(handler);
    for (const QString& message : g_messages)
        EXPECT_FALSE(message.contains(QStringLiteral("parse"), Qt::CaseInsensitive)) << qPrintable(message);
}

// Every picture the programs' code names, in the client, the player, the toolkit and the
// map library: a whole path must exist; a path whose name is finished at run time (a
// number, a state or a band put in) must match at least one picture of its folder.
TEST(SkinPlugin, EveryPictureTheCodeNamesExists)
{
    ASSERT_NE(SkinInstance(), nullptr);
    // Matches a resource path under one of four roots, up to a double quote or closing bracket, as
    // code and .ui files write them.
    const QRegularExpression path(QStringLiteral(":/(?:Qarvel|Tovrel|QarvelGUIToolKit|maplib)/[^\")]*"));
    QMap<QString, QString> named;  // path -> the first file naming it
    // The sources are read from the source folder given at build time.
    for (const char* folder : {"Src", "toolkit", "maplib"}) {
        QDirIterator it(QStringLiteral(QARVEL_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            auto match = path.globalMatch(ReadText(file));
            while (match.hasNext()) {
                const QString found = match.next().captured(0);
                // Only the first file naming a path is kept, for the failure message.
                if (!named.contains(found))
                    named.insert(found, QFileInfo(file).fileName());
            }
        }
    }
    // Twenty or fewer paths means the source folders were not read.
    ASSERT_GT(named.size(), 20) << "the sources were not found";
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QString& name = it.key();
        // A path is whole when it ends in .svg or .png and holds no % placeholder; such a path
        // must load as an image.
        const bool whole = (name.endsWith(QLatin1String(".svg")) || name.endsWith(QLatin1String(".png"))) &&
                           !name.contains(QLatin1Char('%'));
        if (whole) {
            EXPECT_FALSE(QImage(name).isNull()) << qPrintable(it.value()) << " names " << qPrintable(name);
            continue;
        }
        // Otherwise the folder is everything up to the last slash, and the name becomes a
        // wildcard: each % followed by a digit turns into *, and a * is added at the end. For
        // example, pic_battery%1 gives the pattern pic_battery** in its folder.
        const QString folder = name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
        QString pattern = name.mid(folder.size());
        pattern.replace(QRegularExpression(QStringLiteral("%\\d")), QStringLiteral("*"));
        const QStringList matches = QDir(folder).entryList({pattern + QStringLiteral("*")}, QDir::Files);
        EXPECT_FALSE(matches.isEmpty()) << qPrintable(it.value()) << " names " << qPrintable(name);
    }
}

namespace {

// Notes each single-line text the style is asked to draw that is wider than its place, or
// that comes already cut short, measured with the font the painter holds.
class CCutTextWatch : public QProxyStyle
{
public:
    // Fusion is the style wrapped here, so the drawing itself is Fusion's.
    CCutTextWatch() : QProxyStyle(QStringLiteral("Fusion")) {}
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        // A text with a line break or a wrap flag may go past one line's width on purpose, so it
        // is not noted.
        const bool wraps = text.contains(QLatin1Char('\n')) || (flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere));
        // A text is noted when it already holds the ellipsis character U+2026 or is wider than the
        // rectangle in the painter's font.
        if (!wraps && !text.isEmpty() &&
            (text.contains(QChar(0x2026)) || painter->fontMetrics().horizontalAdvance(text) > rect.width()))
            cut << text;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
    // Mutable because drawItemText is const; the test clears it before each grab.
    mutable QStringList cut;
};

// Every sheet of the three areas, joined into one text.
QString AllStyleSheets()
{
    QString all;
    for (const QString& folder : {QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/"),
                                  QStringLiteral(":/Qarvel/Qss/Qss/Qarvel/"), QStringLiteral(":/Tovrel/Qss/Qss/Tovrel/")})
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            all += ReadText(folder + name);
    return all;
}

} // namespace

// The robot list's column heads in the skin's font fit the widths the list gives its
// columns, whatever font the system puts in for the named one.
TEST(SkinPlugin, RobotListColumnHeadsFitTheirColumns)
{
    ASSERT_NE(SkinInstance(), nullptr);
    // The font the programs put in for the one the style sheets name.
    QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"));
    // The sheet, style and font substitution are restored at the end, so later tests see the
    // application as before.
    const QString previousSheet = qApp->styleSheet();
    // The application takes ownership of the watch once it is set as the style.
    auto* watch = new CCutTextWatch;
    // A fresh style of the current one's name, to put back afterwards, because the current one is
    // deleted when it is replaced.
    QStyle* previousStyle = QStyleFactory::create(qApp->style()->objectName());
    qApp->setStyle(watch);
    qApp->setStyleSheet(AllStyleSheets());
    {
        struct Columns { QStringList captions; QList<int> widths; };
        // Two column sets with widths in pixels. The list is resized to their sum plus 20, so the
        // first set's 70+50+73+70+57 = 320 gives a width of 340.
        const Columns tables[] = {
            {{QStringLiteral("Device No"), QStringLiteral("Status"), QStringLiteral("Device Task"),
              QStringLiteral("Run Status"), QStringLiteral("Energy")}, {70, 50, 73, 70, 57}},
            {{QStringLiteral("Device No"), QStringLiteral("Status"), QStringLiteral("Description")}, {70, 50, 80}},
        };
        for (const Columns& table : tables) {
            Qarvel::CCommonListWidget list(nullptr);
            list.setColumnCount(table.captions.size());
            list.setHorizontalHeaderLabels(table.captions);
            for (int i = 0; i < table.widths.size(); ++i)
                list.setColumnWidth(i, table.widths.at(i));
            list.UpdateVisibleColumns();
            list.resize(std::accumulate(table.widths.begin(), table.widths.end(), 0) + 20, 200);
            list.show();
            watch->cut.clear();
            // Rendering the list sends its header captions through the watch's drawItemText.
            list.grab();
            // A caption fails if it was drawn too wide, or if a noted text ending in the ellipsis
            // is a cut-down form of it. For example, Device T… matches Device Task, because Device
            // Task starts with Device T.
            for (const QString& caption : table.captions)
                EXPECT_FALSE(watch->cut.contains(caption) ||
                             std::any_of(watch->cut.begin(), watch->cut.end(),
                                         [&caption](const QString& t) { return t.endsWith(QChar(0x2026)) &&
                                                                               caption.startsWith(t.chopped(1)); }))
                    << qPrintable(caption) << " is cut: " << qPrintable(watch->cut.join(QLatin1String(" | ")));
        }
    }
    qApp->setStyleSheet(previousSheet);
    qApp->setStyle(previousStyle);
    QFont::removeSubstitutions(QStringLiteral("Microsoft YaHei"));
}

// Checks the style plug-in's metadata, and that create accepts its key in any case and refuses
// other style names.
TEST(StylePlugin, MetadataAndKeyIgnoringCase)
{
    QPluginLoader loader(StyleFile());
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString(), QStringLiteral("org.qt-project.Qt.QStyleFactoryInterface"));
    EXPECT_EQ(meta.value(QStringLiteral("className")).toString(), QStringLiteral("CQarvelStylePlugin"));
    EXPECT_EQ(meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray(),
              QJsonArray{QStringLiteral("QarvelStyle")});
    auto* plugin = qobject_cast<QStylePlugin*>(loader.instance());
    ASSERT_NE(plugin, nullptr) << qPrintable(loader.errorString());
    for (const char* key : {"QarvelStyle", "qarvelstyle", "QARVELSTYLE"}) {
        // Each created style is held by a unique_ptr and deleted at the end of its iteration.
        std::unique_ptr<QStyle> style(plugin->create(QString::fromLatin1(key)));
        EXPECT_NE(style, nullptr) << key;
    }
    EXPECT_EQ(plugin->create(QStringLiteral("Fusion")), nullptr);
    EXPECT_EQ(plugin->create(QStringLiteral("QarvelStyle2")), nullptr);

    // The programs reach it through the style factory and their "plugins" folder.
    QCoreApplication::addLibraryPath(PluginDir());
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("QarvelStyle")));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_MenuPanelWidth), 3);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ButtonMargin),
              std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->pixelMetric(QStyle::PM_ButtonMargin));
}

namespace {

// Draws with the given style into a fresh picture.
template <typename Draw>
QImage Paint(Draw draw)
{
    // A 200 by 40 white picture with a fixed font, so the same drawing gives the same pixels and
    // two pictures can be compared with ==.
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    draw(painter);
    return image;
}

} // namespace

// Compares what the style draws with what its base style draws for the expected text. A single
// line that is too long is expected elided at the right; any other text is expected unchanged.
TEST(StylePlugin, ElidesSingleLineTextsAndDrawsNoFocusFrame)
{
    QCoreApplication::addLibraryPath(PluginDir());
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("QarvelStyle")));
    ASSERT_NE(style, nullptr);
    auto* proxy = qobject_cast<QProxyStyle*>(style.get());
    ASSERT_NE(proxy, nullptr);
    QStyle* base = proxy->baseStyle();   // the platform's default style
    ASSERT_NE(base, nullptr);

    // An 80-pixel-wide cell, narrower than the long texts.
    const QRect rect(0, 0, 80, 40);
    const QPalette palette;
    const QString longText = QStringLiteral("A robot status text far wider than its cell");
    struct Case
    {
        const char* name;
        QString text;
        int flags;
        bool elided;
    };
    const Case cases[] = {
        {"single line", longText, Qt::AlignLeft | Qt::AlignVCenter, true},
        {"mnemonic", QStringLiteral("&Open the recording of last night"), Qt::AlignLeft | Qt::TextShowMnemonic, true},
        {"line break", QStringLiteral("A robot status text\nfar wider than its cell"), Qt::AlignLeft, false},
        {"word wrap", longText, Qt::AlignLeft | Qt::TextWordWrap, false},
        {"wrap anywhere", longText, Qt::AlignLeft | Qt::TextWrapAnywhere, false},
        {"fits", QStringLiteral("Idle"), Qt::AlignLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage ours = Paint([&](QPainter& p) { style->drawItemText(&p, rect, c.flags, palette, true, c.text); });
        // The expected elision uses the font Paint sets, the cell width, and the case's flags with
        // mnemonics shown, so an & in the text is handled as in the drawing.
        const QString expected =
            c.elided ? QFontMetrics(QFont(QStringLiteral("DejaVu Sans"), 10))
                           .elidedText(c.text, Qt::ElideRight, rect.width(), c.flags | Qt::TextShowMnemonic)
                     : c.text;
        if (c.elided) {
            // Guards the case itself: an elided case whose text already fits would prove nothing.
            ASSERT_NE(expected, c.text);
        }
        const QImage plain = Paint([&](QPainter& p) { base->drawItemText(&p, rect, c.flags, palette, true, expected); });
        // Identical pixels mean the style drew exactly the expected text through its base.
        EXPECT_EQ(ours, plain);
    }
    const QImage blank = Paint([](QPainter&) {});
    // An empty text draws nothing.
    EXPECT_EQ(Paint([&](QPainter& p) { style->drawItemText(&p, rect, Qt::AlignLeft, palette, true, QString()); }), blank);

    QPushButton button;
    QStyleOptionFocusRect focus;
    focus.initFrom(&button);
    focus.rect = QRect(2, 2, 100, 30);
    // The focus frame draws nothing while a plain frame still draws, so only the focus frame is
    // left out.
    EXPECT_EQ(Paint([&](QPainter& p) { style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, &button); }), blank);
    QStyleOption frame;
    frame.rect = QRect(2, 2, 100, 30);
    frame.palette = palette;
    EXPECT_NE(Paint([&](QPainter& p) { style->drawPrimitive(QStyle::PE_Frame, &frame, &p, nullptr); }), blank);
}

#ifdef QARVEL_PROGRAM_NAME
// Runs the built client on a virtual screen.
class LookPluginsInTheClient : public ProgramOnXvfb
{
};

TEST_F(LookPluginsInTheClient, ClientStartsWithSkinAndStyle)
{
    Start(LoginArguments());
    // The look is loaded before the login window shows.
    ASSERT_FALSE(WaitForLoginWindow().isEmpty()) << client.readAllStandardError().toStdString();
    // Killed rather than closed, since only the start-up messages matter. The standard error read
    // after it ends holds the load lines.
    client.kill();
    client.waitForFinished(10000);
    const QByteArray errors = client.readAllStandardError();
    // Both load messages must appear on standard error.
    EXPECT_TRUE(errors.contains("------ LoadSkin = Lavendra Success")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("------ LoadStyle = QarvelStyle Success")) << errors.toStdString();
}
#endif
