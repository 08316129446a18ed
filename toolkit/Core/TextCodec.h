#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

class QTextCodec;

namespace QarvelGUIToolKit {

// The GUI text codec is the process-wide local code page held by the Base layer, so the
// toolkit and Base::u82mb/mb2u8 always agree. A null codec, or the locale's own codec,
// restores Base's default rule (locale codec, UTF-8 for a plain ASCII locale, overridden
// by QARVEL_CODEPAGE).
QARVELGUITOOLKIT_EXPORT void InitGuiTextCodec(QTextCodec* codec);
QARVELGUITOOLKIT_EXPORT QTextCodec* GetGuiTextCodec();

QARVELGUITOOLKIT_EXPORT void InitGuiLocale(const QLocale& locale);
QARVELGUITOOLKIT_EXPORT QLocale GetGuiLocale();

// Local 8-bit text to QString and back; a null codec means the GUI text codec.
QARVELGUITOOLKIT_EXPORT QString ConvertToUnicode(const char* text, QTextCodec* codec = nullptr);
QARVELGUITOOLKIT_EXPORT QByteArray ConvertFromUnicode(const QString& text, QTextCodec* codec = nullptr);
// Takes the bytes as UTF-8 text and gives them in the local code page.
QARVELGUITOOLKIT_EXPORT QByteArray ConvertFromUnicode(const char* text, QTextCodec* codec = nullptr);

} // namespace QarvelGUIToolKit
