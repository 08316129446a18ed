#pragma once
// The folder the player's open dialogs start in: key LastFilePath of "./Setting.ini", an INI
// file that QSettings reads. It is written by the one way a file is replaced, never by
// QSettings (whose save can put a cut file in place and call it a success): only the
// LastFilePath line of [General] changes, every other line stays byte for byte.

#include <QByteArray>
#include <QString>

namespace Tovrel {

// "./Setting.ini", beside the working folder.
extern const char kSettingIni[];

// A string value as QSettings writes it into an INI file: "\xNNNN" for what is not printable
// ASCII (and for a hex digit right after such an escape), backslashes and quotes escaped,
// quotes around a value holding ';', ',' or '=' or with a blank at either end.
QByteArray IniValue(const QString& value);

// The INI text with `folder` as LastFilePath: the line replaced where [General] (or the part
// before any section) holds one, else added after the first [General] header, else added in
// a [General] section at the end.
QByteArray WithStartFolder(const QByteArray& ini, const QString& folder);

// Stores `folder` in the file at `iniPath`; false with the reason, the file then as it was
// (also when it is there but cannot be read). True once stored; `warning`, when given, then
// says why it may not survive a power cut (else empty).
bool StoreStartFolder(const QString& iniPath, const QString& folder, QString* error, QString* warning = nullptr);

} // namespace Tovrel
