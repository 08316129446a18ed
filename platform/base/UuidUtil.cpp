/*
 * Both functions take a fresh random QUuid and differ only in braces and letter case.
 */
#include "base/UuidUtil.h"

#include <QUuid>

namespace Base {
namespace UuidUtil {

std::string CreateClsUuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

std::string CreateUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace UuidUtil
} // namespace Base
