#include "TextCodec.h"

#include "base/CodePage.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>

namespace QarvelGUIToolKit {

namespace {

QMutex& LocaleMutex()
{
    static QMutex mutex;
    return mutex;
}

QLocale& GuiLocale()
{
    static QLocale locale = QLocale::system();
    return locale;
}

} // namespace

void InitGuiTextCodec(QTextCodec* codec)
{
    // Start-up hands over the locale's codec; Base's default rule is that codec with the
    // ASCII and QARVEL_CODEPAGE refinements, so keep the rule rather than pin the raw codec.
    if (codec == QTextCodec::codecForLocale())
        codec = nullptr;
    Base::SetLocalCodec(codec);
}

QTextCodec* GetGuiTextCodec()
{
    return Base::LocalCodec();
}

void InitGuiLocale(const QLocale& locale)
{
    QMutexLocker locker(&LocaleMutex());
    GuiLocale() = locale;
}

QLocale GetGuiLocale()
{
    QMutexLocker locker(&LocaleMutex());
    return GuiLocale();
}

QString ConvertToUnicode(const char* text, QTextCodec* codec)
{
    if (!text)
        return QString();
    if (!codec)
        codec = GetGuiTextCodec();
    return codec ? codec->toUnicode(text) : QString::fromLocal8Bit(text);
}

QByteArray ConvertFromUnicode(const QString& text, QTextCodec* codec)
{
    if (!codec)
        codec = GetGuiTextCodec();
    return codec ? codec->fromUnicode(text) : text.toLocal8Bit();
}

QByteArray ConvertFromUnicode(const char* text, QTextCodec* codec)
{
    return ConvertFromUnicode(QString::fromUtf8(text ? text : ""), codec);
}

} // namespace QarvelGUIToolKit
