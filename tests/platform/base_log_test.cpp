/*
 * Checks how log records are formatted. The function name is reduced to its qualified name and put
 * in brackets ahead of the message. Long messages are cut, and the whole record has its own bound.
 * Text passed as an argument reaches the log file without being read as a format. The last test
 * writes a log4cxx properties file into a temporary directory, configures the singleton log from
 * it, emits through the macros, shuts the log down and then reads the file back.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

using Base::CLog;

namespace {

// Packs the variable arguments into a va_list for CLog::FormatRecord and ends the list only after
// the record has been built, because formatting reads the list.
std::string Format(const char* func, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string record = CLog::FormatRecord(func, fmt, args);
    va_end(args);
    return record;
}

} // namespace

struct LogProbe
{
    // The received text goes in as a %s argument, never as the format, and the file test expects
    // the bracketed name of this member function to be LogProbe::Emit.
    void Emit(const std::string& received) { QLOG_WARN("Qarvle", "got %s", received.c_str()); }
};

TEST(BaseLog, LongMessageIsCutThenLaidOut)
{
    const std::string longText(2000, 'a');
    const std::string record = Format("void Qarvel::CTaskMgr::ProcEcsTask(const string&)", "%s", longText.c_str());
    // The bracketed name is 31 characters and the 2000-character text comes out as 959 characters,
    // so the record is 990 characters long.
    EXPECT_EQ(record, "[Qarvel::CTaskMgr::ProcEcsTask]" + std::string(959, 'a'));

    // A long function name makes the whole record meet its own bound.
    const std::string longName(200, 'F');
    // With a 202-character bracketed name, the name is kept whole and the record stops at 1023
    // characters, which leaves 821 characters of text.
    const std::string bounded = Format(longName.c_str(), "%s", longText.c_str());
    EXPECT_EQ(bounded.size(), 1023u);
    EXPECT_EQ(bounded.substr(0, 202), "[" + longName + "]");
}

TEST(BaseLog, QualifiedFunctionNames)
{
    const struct
    {
        const char* pretty;
        const char* qualified;
    } cases[] = {
        {"void Qarvel::CTaskMgr::ProcEcsTask(const string&)", "Qarvel::CTaskMgr::ProcEcsTask"},
        {"int main()", "main"},
        {"const char* Foo::Name() const", "Foo::Name"},
        {"static Base::CSingleton<T>& Base::CSingleton<T>::Instance() [with T = Base::CLog]",
         "Base::CSingleton<T>::Instance"},
        {"std::map<int, std::__cxx11::basic_string<char> > Base::split(const string&, const string&)", "Base::split"},
        {"bool Foo::operator==(const Foo&) const", "Foo::operator=="},
        {"Qarvel::CControlCenterWidget::OnOperate", "Qarvel::CControlCenterWidget::OnOperate"},
    };
    // Each row drops the return type, the parameter list and anything after it, such as const or a
    // bracketed template note. Scope, template arguments and operator symbols are kept, and a name
    // with no parameter list passes through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(CLog::QualifiedFunctionName(c.pretty), c.qualified) << c.pretty;
}

TEST(BaseLog, ReceivedTextIsWrittenLiterally)
{
    // The %n, %s and %d inside the argument are copied as text, not expanded.
    EXPECT_EQ(Format("void A::B()", "%s", "50%n %s %d done"), "[A::B]50%n %s %d done");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logPath = dir.filePath("out.log");
    const QString configPath = dir.filePath("test.log4cxx.properties");
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The pattern writes the level, the logger name, the message and a newline, which is the shape
    // the finds below look for.
    config.write(("log4j.rootLogger=DEBUG, F\n"
                  "log4j.appender.F=org.apache.log4j.FileAppender\n"
                  "log4j.appender.F.File=" + logPath.toStdString() + "\n"
                  "log4j.appender.F.layout=org.apache.log4j.PatternLayout\n"
                  "log4j.appender.F.layout.ConversionPattern=%p %c %m%n\n").c_str());
    config.close();

    CLog& log = Base::CSingleton<CLog>::Instance();
    ASSERT_TRUE(log.Configure(configPath.toLocal8Bit().constData()));
    LogProbe().Emit("%n%s%x");
    QLOG_DEBUG("Qarvel", "plain %d", 5);
    log.UninitLog();

    QFile written(logPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string text = written.readAll().toStdString();
    // The logger name is the first macro argument, the bracketed name is the qualified name of
    // Emit, and the received %n%s%x appears unexpanded.
    EXPECT_NE(text.find("WARN Qarvle [LogProbe::Emit]got %n%s%x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DEBUG Qarvel ["), std::string::npos) << text;
    EXPECT_NE(text.find("]plain 5\n"), std::string::npos) << text;

    // Configure reports failure for a properties file that does not exist.
    EXPECT_FALSE(log.Configure(dir.filePath("missing.properties").toLocal8Bit().constData()));
}
