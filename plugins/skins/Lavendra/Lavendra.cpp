/*
 * Gives the skin plugin's one key and matches a requested skin name to it, ignoring case.
 */
#include "Lavendra.h"

namespace Lavendra {

QStringList CLavendra::keys() const
{
    return {QStringLiteral("Lavendra")};
}

bool CLavendra::MatchKey(const QString& name) const
{
    return name.compare(QLatin1String("Lavendra"), Qt::CaseInsensitive) == 0;
}

} // namespace Lavendra
