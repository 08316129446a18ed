/*
 * Loads picture files through a stdio reader and decodes them with Qt, serves the library's
 * built-in pictures from Qt resources (PNG first, else SVG rendered), finds the shared library's
 * folder with dladdr or a test override, and prints a picture file. Place does the page arithmetic
 * alone, so Print only picks a printer, measures the page and draws.
 */
#include "maplib/Picture.h"

#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgRenderer>
#include <QWidget>
#include <dlfcn.h>
#include <vector>

namespace {
// Empty means no override: GetLibraryFolder then asks the dynamic loader.
std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}
} // namespace

bool CPicture::Load(const std::string& path)
{
    // The old image is dropped first, so every failure below leaves nothing loaded.
    Release();
    CFileReader file;
    if (!file.Open(path, 1))
        return false;
    const size_t length = file.Size();
    if (length == 0)
        return false;
    std::vector<uchar> bytes(length);
    if (!file.Read(bytes.data(), length))
        return false;
    file.Close();
    // Qt picks the decoder from the bytes themselves, not from the file's extension.
    m_image = QImage::fromData(bytes.data(), static_cast<int>(length));
    return !m_image.isNull();
}

bool CFileReader::Open(const std::string& path, int mode)
{
    Close();
    // Any mode other than 0 opens for reading.
    m_pFile = std::fopen(path.c_str(), mode == 0 ? "wb" : "rb");
    return m_pFile != nullptr;
}

bool CFileReader::Read(void* buffer, size_t length)
{
    return m_pFile != nullptr && std::fread(buffer, 1, length, m_pFile) == length;
}

size_t CFileReader::Size() const
{
    if (m_pFile == nullptr)
        return 0;
    // The position is saved and restored, so Size can be called in the middle of reading without
    // moving the reader.
    const long at = std::ftell(m_pFile);
    if (at < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_pFile);
    std::fseek(m_pFile, at, SEEK_SET);
    // An empty file and a failed ftell both give 0, which Load treats as failure.
    return end > 0 ? static_cast<size_t>(end) : 0;
}

void CFileReader::Close()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

CResourceLoader& CResourceLoader::Instance()
{
    static CResourceLoader loader;
    return loader;
}

QImage CResourceLoader::LoadPng(int id) const
{
    const QString base = QStringLiteral(":/maplib/pictures/%1").arg(id);
    // A PNG under the id wins; otherwise the SVG is rendered at its own default size.
    if (QFile::exists(base + QStringLiteral(".png")))
        return QImage(base + QStringLiteral(".png"));
    // Artwork that is not there gives no picture; the renderer would complain of each one.
    if (!QFile::exists(base + QStringLiteral(".svg")))
        return QImage();
    QSvgRenderer svg(base + QStringLiteral(".svg"));
    if (!svg.isValid())
        return QImage();
    return LoadIcon(id, svg.defaultSize());
}

QImage CResourceLoader::LoadIcon(int id, const QSize& size) const
{
    const QString path = QStringLiteral(":/maplib/pictures/%1.svg").arg(id);
    if (!QFile::exists(path))
        return QImage();
    QSvgRenderer svg(path);
    // An empty size gives a null image rather than a zero-sized render.
    if (!svg.isValid() || size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first, since a new QImage holds undefined pixels and the SVG leaves
    // uncovered areas untouched.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

std::string GetLibraryFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    Dl_info info{};
    // Asking about a function of this library gives the path of the file that contains it, the
    // library rather than the program.
    if (dladdr(reinterpret_cast<void*>(&GetLibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The trailing slash is kept: /opt/x/libmap.so gives /opt/x/.
    return file.substr(0, slash + 1);
}

void SetLibraryFolderForTests(const std::string& folder)
{
    // A slash is appended when missing, so tmp becomes tmp/ like the real folder.
    FolderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

CPrintPlacement CPrintPicture::Place(const QSize& picture, int pageWidth, int pageHeight, int ratioX, int ratioY)
{
    CPrintPlacement p;
    if (picture.width() <= 0 || picture.height() <= 0)
        return p;
    // An 800-wide picture at ratio 6 needs 4800; on a 4000-wide page this branch takes factor
    // (4000-400)/800 = 4, width 3600 and height four times the picture's, centred vertically.
    if (pageWidth < picture.width() * ratioX) {
        // Wider than the page: 200 pixels of margin each side, scaled by a whole number.
        const int factor = (pageWidth - 400) / picture.width();
        if (factor <= 0)
            return p;  // too wide for a whole-number scale: nothing is printed
        p.x = 200;
        p.width = pageWidth - 400;
        p.height = picture.height() * factor;
        p.y = (pageHeight - p.height) / 2;
    } else {
        // Each side is multiplied by its own ratio and centred: 800x600 at ratio 6 on a 5000x7000
        // page becomes 4800x3600 at 100,1700.
        p.width = picture.width() * ratioX;
        p.height = picture.height() * ratioY;
        p.x = (pageWidth - p.width) / 2;
        p.y = (pageHeight - p.height) / 2;
    }
    p.valid = true;
    return p;
}

void CPrintPicture::Print(const std::string& path, QWidget* window)
{
    QImage picture(QString::fromLocal8Bit(path.c_str()));
    if (picture.isNull()) {
        QMessageBox::critical(window, QString(), QStringLiteral("图片加载失败!"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, window);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog offers page 1 only, since the picture is printed on a single page.
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without a window the screen is taken as 96 dpi.
    const int screenX = window != nullptr ? window->logicalDpiX() : 96;
    const int screenY = window != nullptr ? window->logicalDpiY() : 96;
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    // Integer division floors each ratio and qMax keeps it at least 1: a 600 dpi printer over a 96
    // dpi screen gives 6.
    const CPrintPlacement place = Place(picture.size(), page.width(), page.height(),
                                        qMax(1, printer.logicalDpiX() / qMax(1, screenX)),
                                        qMax(1, printer.logicalDpiY() / qMax(1, screenY)));
    QPainter painter;
    // When the printer cannot start, nothing is printed and no message is shown.
    if (!painter.begin(&printer))
        return;
    // An invalid placement draws nothing, but the job is still begun and ended.
    if (place.valid)
        painter.drawImage(QRect(place.x, place.y, place.width, place.height), picture);
    painter.end();
}
