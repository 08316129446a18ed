#pragma once
// The folder the player's open dialogs start in: key LastFilePath of "./Setting.ini", an INI
// file as QSettings reads it. Neither read nor written by QSettings (whose save can put a cut
// file in place and call it a success, and whose read takes any file whole, a FIFO or
// /dev/zero too): read through the one bounded reader (Base::ReadBounded, at most
// kMaxSettingIniBytes) and written by the one way a file is replaced. Only the LastFilePath
// line of [General] changes, every other line stays byte for byte; the value is escaped and
// read back by one table, as QSettings escapes and reads a string.

#include "base/FileRead.h"

#include <QByteArray>
#include <QString>

namespace Tovrel {

// "./Setting.ini", beside the working folder.
extern const char kSettingIni[];
// A longer Setting.ini is not read, and left as it is.
constexpr qint64 kMaxSettingIniBytes = 1024 * 1024;

// A string value as QSettings writes it into an INI file: "\xNNNN" for what is not printable
// ASCII (and for a hex digit right after such an escape), backslashes and quotes escaped,
// quotes around a value holding ';', ',' or '=' or with a blank at either end.
QByteArray IniValue(const QString& value);

// The INI text with `folder` as LastFilePath: the line replaced where [General] (or the part
// before any section) holds one, else added after the first [General] header, else added in
// a [General] section at the end.
QByteArray WithStartFolder(const QByteArray& ini, const QString& folder);

// The LastFilePath that the INI text holds, as QSettings reads it: the last such line
// where WithStartFolder puts it, its value unescaped as IniValue escapes it. "" when there is
// none, or when the value is no single string (an unquoted ',' makes a list).
QString StartFolderIn(const QByteArray& ini);

// The folder stored in the file at `iniPath` ("" when the file or the key is missing). A
// refused read (no regular file, longer than kMaxSettingIniBytes) gives "", said in the log
// once per run of refusals (Base::NoteRead); `read` tells how the read ended.
QString ReadStartFolder(const QString& iniPath, Base::ReadOutcome* read = nullptr);

// Stores `folder` in the file at `iniPath`; false with the reason, the file then as it was.
// A file that is there but not read is left as it is: `read` is then Refused, and the log
// has said why already. So is one that would grow past kMaxSettingIniBytes (the reason says
// so): what the reader would refuse is never written. True once stored; `warning`, when given, then says why it may not
// survive a power cut (else empty).
bool StoreStartFolder(const QString& iniPath, const QString& folder, QString* error, QString* warning = nullptr,
                      Base::ReadOutcome* read = nullptr);

} // namespace Tovrel
