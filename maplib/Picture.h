#pragma once
// Picture services the map library's windows share: a picture file loaded for the map
// background, the library's own pictures by resource id, the library's folder, and
// printing a picture file on a printer the user picks.

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QSize>
#include <cstdio>
#include <string>

class QWidget;

class ZANDOR_EXPORT CPicture
{
public:
    CPicture() = default;
    virtual ~CPicture() = default;

    // The picture of a file (path in the local code page); false, with nothing loaded, when
    // the file cannot be opened, read or decoded (an empty file included).
    bool Load(const std::string& path);
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }
    void Release() { m_image = QImage(); }

private:
    QImage m_image;
};

// One C stdio file.
class ZANDOR_EXPORT CFileReader
{
public:
    CFileReader() = default;
    ~CFileReader() { Close(); }
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // mode 0 writes ("wb"), 1 reads ("rb").
    bool Open(const std::string& path, int mode);
    // True only when all length bytes were read.
    bool Read(void* buffer, size_t length);
    // The file's length, the position left where it was; 0 for an empty or unreadable file.
    size_t Size() const;
    void Close();

private:
    std::FILE* m_pFile = nullptr;
};

// The library's own pictures, by the resource ids the windows use.
class ZANDOR_EXPORT CResourceLoader
{
public:
    static CResourceLoader& Instance();
    // Null image when the library has no picture of that id.
    QImage LoadPng(int id) const;
    QImage LoadBitmap(int id) const { return LoadPng(id); }
    // The picture rendered at the given size (icons and cursors).
    QImage LoadIcon(int id, const QSize& size = QSize(32, 32)) const;
};

// The folder of the library's own file, ending in '/'; empty when it cannot be told.
ZANDOR_EXPORT std::string GetLibraryFolder();
// Tests point the library at another folder (empty: the real one again).
ZANDOR_EXPORT void SetLibraryFolderForTests(const std::string& folder);

// Where a picture goes on a printed page, in printer pixels.
struct CPrintPlacement
{
    int x = 0, y = 0, width = 0, height = 0;
    bool valid = false;  // false when nothing can be printed (a picture wider than the page)
};

class ZANDOR_EXPORT CPrintPicture
{
public:
    virtual ~CPrintPicture() = default;

    // Loads the picture, asks for a printer and prints it on one page. Tells the user when the
    // picture cannot be loaded; a cancelled dialog ends silently.
    void Print(const std::string& path, QWidget* window);

    // The placement of a picture of pictureSize screen pixels on a page of pageWidth x pageHeight
    // printer pixels, with whole-number printer-to-screen ratios.
    static CPrintPlacement Place(const QSize& pictureSize, int pageWidth, int pageHeight, int ratioX, int ratioY);
};
