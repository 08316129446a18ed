/*
 * Checks the toolkit's text formatters: file sizes with a unit and precision, event type names,
 * quoting, and the system UTC offset. File size text depends on the default QLocale, for example
 * through the digit grouping in "1,023". The size table therefore pins US English through
 * DefaultLocaleGuard and restores the earlier default afterwards.
 */
#include "toolkit/Core/TextFormat.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace QarvelGUIToolKit;

namespace {

struct DefaultLocaleGuard
{
    // Default-constructed before the constructor body runs, so it holds the default locale as it
    // was before the change.
    QLocale before;
    explicit DefaultLocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleGuard() { QLocale::setDefault(before); }
};

} // namespace

TEST(TextFormat, FileSizeTable)
{
    DefaultLocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    // An empty unit picks one: 1536 is 1536 / 1024 = 1.5 KB, and 1023 stays in bytes with
    // grouping. A fixed unit is kept, yet 1 byte in KB at precision 2 is expected as 0.01,
    // although 1 / 1024 would round to 0.00. A lower-case "kb" is expected to behave like an empty
    // unit.
    const struct { quint64 size; const char* unit; int precision; const char* text; } rows[] = {
        {1536, "", 1, "1.5 KB"},
        {0, "MB", 2, "0.00 MB"},
        {5, "bytes", 0, "5 bytes"},
        {1, "KB", 2, "0.01 KB"},
        {1023, "", 2, "1,023 bytes"},
        {3ULL << 20, "", 1, "3.0 MB"},
        {5ULL << 30, "", 0, "5 GB"},
        {2ULL << 40, "", 1, "2.0 TB"},
        {1ULL << 20, "kb", 0, "1 MB"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetFileSize(row.size, row.unit, row.precision), QString(row.text)) << row.size << row.unit;
}

TEST(TextFormat, EventNames)
{
    EXPECT_EQ(GetEventName(QEvent::None), QStringLiteral("None"));
    EXPECT_EQ(GetEventName(QEvent::MouseButtonDblClick), QStringLiteral("MouseButtonDblClick"));
    EXPECT_EQ(GetEventName(QEvent::HideToParent), QStringLiteral("HideToParent"));
    EXPECT_EQ(GetEventName(QEvent::HoverMove), QStringLiteral("HoverMove"));
    // For Type(15) the expected text is the bare number.
    EXPECT_EQ(GetEventName(QEvent::Type(15)), QStringLiteral("15"));
}

TEST(TextFormat, QuotesAndPaths)
{
    EXPECT_EQ(ParseUrl(QString()), QStringLiteral("\"\""));
    // The text is wrapped in double quotes and &quot; becomes a literal quote; an empty string
    // gives just the two quotes.
    EXPECT_EQ(ParseUrl(QStringLiteral("a&quot;b")), QStringLiteral("\"a\"b\""));
    EXPECT_EQ(ParsePathName(QStringLiteral("C:/x y")), QStringLiteral("C:/x y"));
}

TEST(TextFormat, TimeZoneOffsetMatchesTheSystem)
{
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // One second of slack.
    EXPECT_NEAR(SystemTimeZoneToSecond(), offset, 1);
}
