#pragma once
// The client's look as its start-up gives it, for layout tests that measure text: the fonts
// put in for the ones the looks name, the program's font, the skin plug-in's pictures and
// style sheets and the style plug-in. Undone when it goes, but the skin stays loaded.

#include "Shell/SkinLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

class ShippedLook
{
public:
    ShippedLook()
    {
        for (const char* name : {"微软雅黑", "Microsoft YaHei", "宋体", "KhmerUI"})
            QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("Noto Sans CJK SC"));
        for (const char* name : {"Arial", "Helvetica", "Tahoma"})
            QFont::insertSubstitution(QString::fromUtf8(name), QStringLiteral("Liberation Sans"));
        m_font = QApplication::font();
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPointSizeF(10.0);
        font.setKerning(false);
        font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
        QApplication::setFont(font);
        skinLoaded = Qarvel::LoadSkinPlugin(QStringLiteral("Lavendra"),
                                            QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/skins/")) !=
                     nullptr;
        QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
        m_style = qApp->style()->objectName();
        if (QStyle* style = QStyleFactory::create(QStringLiteral("QarvelStyle"))) {
            styleLoaded = true;
            QApplication::setStyle(style);
        }
        m_sheet = qApp->styleSheet();
        QString sheets;
        for (const QString& folder : {QStringLiteral(":/QarvelGUIToolKit/Qss/Qss/QarvelGUIToolKit/"),
                                      QStringLiteral(":/Qarvel/Qss/Qss/Qarvel/")})
            for (const QString& name : QDir(folder).entryList(QDir::Files)) {
                QFile file(folder + name);
                if (file.open(QIODevice::ReadOnly))
                    sheets += QString::fromUtf8(file.readAll());
            }
        qApp->setStyleSheet(sheets);
    }
    ~ShippedLook()
    {
        qApp->setStyleSheet(m_sheet);
        if (QStyle* style = QStyleFactory::create(m_style))
            QApplication::setStyle(style);
        QApplication::setFont(m_font);
    }
    ShippedLook(const ShippedLook&) = delete;
    ShippedLook& operator=(const ShippedLook&) = delete;

    bool skinLoaded = false;
    bool styleLoaded = false;

private:
    QFont m_font;
    QString m_style;
    QString m_sheet;
};
