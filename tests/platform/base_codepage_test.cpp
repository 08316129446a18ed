/*
 * Tests the Base code-page conversions: with a GBK codec set, text goes between UTF-8, wide
 * strings, QString and local bytes in both directions, and the check helpers tell a trail byte
 * inside a character from a real separator. The fixture clears the chosen codec after each test.
 * ScopedEnv sets or removes QARVEL_CODEPAGE for one block, so SetLocalCodec(nullptr) shows both
 * the default and the environment's override.
 */
#include "base/CodePage.h"
#include "base/StringUtil.h"

#include <gtest/gtest.h>

#include <QTextCodec>

#include <cstdlib>

namespace {

const std::string kUtf8Success = "\xE6\x88\x90\xE5\x8A\x9F";   // 成功
const std::string kGbkSuccess = "\xB3\xC9\xB9\xA6";

class BaseCodePage : public ::testing::Test
{
protected:
    // Resetting to nullptr after each test keeps a GBK codec set by one test from changing the
    // next; the same call is how the tests ask for the default choice again.
    void TearDown() override { Base::SetLocalCodec(nullptr); }
};

class ScopedEnv
{
public:
    // Records whether the variable was set and its former text, then sets it to value or, for
    // nullptr, removes it; the destructor restores exactly that state. Only the pointer to name is
    // kept, so name must outlive the object.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST_F(BaseCodePage, GbkRoundTrip)
{
    Base::SetLocalCodec(QTextCodec::codecForName("GBK"));
    EXPECT_EQ(Base::u82mb(kUtf8Success), kGbkSuccess);
    EXPECT_EQ(Base::mb2u8(kGbkSuccess), kUtf8Success);
    EXPECT_EQ(Base::AnsiToUnicode(kGbkSuccess), L"成功");
    EXPECT_EQ(Base::UnicodeToAnsi(L"成功"), kGbkSuccess);
    EXPECT_EQ(Base::WideToLocal(L"ZOR：成功"), "ZOR\xA3\xBA" + kGbkSuccess);
    EXPECT_EQ(Base::LocalToQString(kGbkSuccess), QString::fromUtf8(kUtf8Success.c_str()));
    EXPECT_EQ(Base::QStringToLocal(QString::fromUtf8(kUtf8Success.c_str())), kGbkSuccess);
    EXPECT_FALSE(Base::g_CantIncludeChinese("abc" + kGbkSuccess));
    EXPECT_TRUE(Base::g_CantIncludeChinese("abc123"));
    // 乗 and 億 end in the bytes of '\\' and '|'; they are still plain characters.
    EXPECT_TRUE(Base::g_CheckLegalityAndProcesEx("\x81\x5C\x83\x7C"));
    // A real '|' after the characters is refused, unlike the same byte ending a two-byte character
    // above.
    EXPECT_FALSE(Base::g_CheckLegalityAndProcesEx(kGbkSuccess + "|"));
    // No made-up replacement character: a text GBK cannot hold gives nothing.
    EXPECT_EQ(Base::UnicodeToAnsi(L"a\U0001F600"), "");
}

TEST_F(BaseCodePage, DefaultIsUtf8AndEnvironmentOverrides)
{
    {
        ScopedEnv env("QARVEL_CODEPAGE", nullptr);
        Base::SetLocalCodec(nullptr);
        EXPECT_EQ(Base::LocalCodec()->mibEnum(), 106);
        EXPECT_EQ(Base::u82mb(kUtf8Success), kUtf8Success);
        EXPECT_EQ(Base::AnsiToUnicode(kUtf8Success), L"成功");
    }
    {
        ScopedEnv env("QARVEL_CODEPAGE", "GBK");
        Base::SetLocalCodec(nullptr);
        EXPECT_EQ(Base::u82mb(kUtf8Success), kGbkSuccess);
    }
}

} // namespace
