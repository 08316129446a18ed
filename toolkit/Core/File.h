#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QString>
#include <QStringList>

namespace QarvelGUIToolKit {

class QARVELGUITOOLKIT_EXPORT CFile
{
public:
    // The file's bytes up to the first zero byte, each taken as a Latin-1 character;
    // empty (and a debug line) when it cannot be opened. Resource paths (":/") work.
    static QString ReadAll(const QString& path);
    // The named files of the folder joined in list order; unreadable ones add nothing.
    static QString ReadAll(const QStringList& names, const QString& folder);
};

} // namespace QarvelGUIToolKit
