#pragma once
// The map library posts cell coordinates and screen points through its message
// parameters; they are signed values whatever the parameter's type.

#include <QtGlobal>

namespace Qarvel {

inline int SignedParam(quintptr value)
{
    return static_cast<int>(static_cast<qint32>(static_cast<quint32>(value)));
}

inline int SignedParam(qintptr value)
{
    return SignedParam(static_cast<quintptr>(value));
}

} // namespace Qarvel
