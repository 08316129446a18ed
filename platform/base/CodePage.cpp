/*
 * Converts text between UTF-8, wide strings, QString and one process-wide local code page, all
 * through a single QTextCodec. LocalCodec picks that codec lazily from an environment variable, or
 * else from the locale, and uses UTF-8 when the locale is plain ASCII. SetLocalCodec replaces the
 * codec for every later call. The checked conversions (AnsiToUnicode, UnicodeToAnsi and their
 * aliases) return empty when any character fails to convert. u82mb, mb2u8 and the QString
 * conversions keep whatever the codec produces.
 */
#include "base/CodePage.h"

#include <QString>
#include <QTextCodec>

#include <atomic>
#include <cstdlib>

namespace Base {

namespace {

std::atomic<QTextCodec*> g_localCodec{nullptr};

QTextCodec* DefaultCodec()
{
    const char* wanted = std::getenv("QARVEL_CODEPAGE");
    // An unknown name gives a null codec, which falls through to the locale.
    if (wanted && *wanted) {
        if (QTextCodec* codec = QTextCodec::codecForName(wanted))
            return codec;
    }
    QTextCodec* codec = QTextCodec::codecForLocale();
    // A C/POSIX locale says "ASCII": our texts are UTF-8 then.
    if (!codec || codec->mibEnum() == 3 || codec->name().startsWith("ANSI_X3.4"))
        codec = QTextCodec::codecForMib(106);
    return codec;
}

QByteArray ToBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

std::string ToStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Empty when the text holds a character the codec cannot express.
bool Encode(QTextCodec* codec, const QString& text, std::string& out)
{
    // IgnoreHeader stops the codec from writing or consuming a byte-order mark.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0)
        return false;
    out = ToStd(bytes);
    return true;
}

bool Decode(QTextCodec* codec, const std::string& bytes, QString& out)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    out = codec->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    // remainingChars counts the bytes of a sequence cut off at the end, so a truncated multibyte
    // character also fails.
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

QTextCodec* LocalCodec()
{
    QTextCodec* codec = g_localCodec.load();
    if (!codec) {
        QTextCodec* fresh = DefaultCodec();
        // First caller wins; every caller sees the same codec.
        if (g_localCodec.compare_exchange_strong(codec, fresh))
            codec = fresh;
    }
    return codec;
}

void SetLocalCodec(QTextCodec* codec)
{
    // Null restores the default choice made from the environment and the locale.
    g_localCodec.store(codec ? codec : DefaultCodec());
}

std::string u82mb(const std::string& utf8)
{
    return ToStd(LocalCodec()->fromUnicode(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()))));
}

std::string mb2u8(const std::string& local)
{
    return ToStd(LocalCodec()->toUnicode(ToBytes(local)).toUtf8());
}

std::wstring AnsiToUnicode(const std::string& local)
{
    QString text;
    if (!Decode(LocalCodec(), local, text))
        return {};
    return text.toStdWString();
}

std::string UnicodeToAnsi(const std::wstring& wide)
{
    std::string out;
    if (!Encode(LocalCodec(), QString::fromStdWString(wide), out))
        return {};
    return out;
}

std::string WideToLocal(const std::wstring& wide)
{
    // Behaves as UnicodeToAnsi does, including the empty result on a character that does not
    // convert.
    return UnicodeToAnsi(wide);
}

std::wstring StringToWstring(const std::string& local)
{
    return AnsiToUnicode(local);
}

std::wstring UTF8ToWide(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())).toStdWString();
}

QString LocalToQString(const std::string& local)
{
    return LocalCodec()->toUnicode(ToBytes(local));
}

std::string QStringToLocal(const QString& text)
{
    return ToStd(LocalCodec()->fromUnicode(text));
}

} // namespace Base
