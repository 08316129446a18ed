/*
 * Hands Qt's style factory a new CQarvelStyle for the key QarvelStyle, matched case-insensitively;
 * otherwise null.
 */
#include "QarvelStylePlugin.h"

#include "QarvelStyle.h"

namespace QarvelStyle {

QStyle* CQarvelStylePlugin::create(const QString& key)
{
    if (key.compare(QLatin1String("QarvelStyle"), Qt::CaseInsensitive) == 0)
        return new CQarvelStyle;
    return nullptr;
}

} // namespace QarvelStyle
