#include "Recordings/RcdPath.h"

#include "base/CodePage.h"

#include <QFile>

namespace Recordings {

std::string PathFromLocal(const std::string& local)
{
    return Base::mb2u8(local);
}

std::string PathFromText(const QString& text)
{
    // The inverse of how Qt named the file for the dialog: UTF-8 on the systems we run on.
    return QFile::encodeName(text).toStdString();
}

QString TextFromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace Recordings
