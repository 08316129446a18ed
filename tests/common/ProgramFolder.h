#pragma once
// A folder of its own for a run of the programs, as an installation is: a copy of each
// program (a program finds its settings and side files beside its own path), links to what
// the build put beside the programs, and a settings file of the run's. The settings choose
// the interface language: the tests that look for texts run in English, the source language
// (2); 0 and 1 show the shipped Chinese translations.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace ProgramFolder {

enum Language { SimplifiedChinese = 0, TraditionalChinese = 1, English = 2 };

// What the programs read beside themselves, linked from the build's folder when it is there.
inline const QStringList& SideFiles()
{
    static const QStringList names{QStringLiteral("plugins"),
                                   QStringLiteral("translations"),
                                   QStringLiteral("MapBK"),
                                   QStringLiteral("zor_sql.xml"),
                                   QStringLiteral("qarvel.log4cxx.properties"),
                                   QStringLiteral("tovrel.log4cxx.properties")};
    return names;
}

// Fills folder (created when missing) with copies of the programs and links to their side
// files, and writes the settings with the language and the recording folder. Each program's
// path in the folder is its file name. False when a step fails.
inline bool Make(const QString& folder, const QStringList& programs, int language, const QString& recordFolder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QDir target(folder);
    QString built;
    for (const QString& program : programs) {
        const QFileInfo from(program);
        built = from.absolutePath();
        const QString copy = target.filePath(from.fileName());
        QFile::remove(copy);
        if (!QFile::copy(program, copy))
            return false;
    }
    for (const QString& name : SideFiles()) {
        const QString from = QDir(built).filePath(name);
        const QString link = target.filePath(name);
        if (QFileInfo::exists(from) && !QFileInfo(link).isSymLink() && !QFile::link(from, link))
            return false;
    }
    QFile settings(target.filePath(QStringLiteral("param_setup.xml")));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The settings reader goes forward only: the elements keep the order the client writes.
    const QByteArray text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BasicParam>\n<ParamSetup>\n"
                                           "<ScreenAutoLock Switch=\"0\" WaitTime=\"-1\"/>\n<AlarmTip>2</AlarmTip>\n"
                                           "<AlarmSound>2</AlarmSound>\n<VedioSavePath>%1</VedioSavePath>\n"
                                           "<Language>%2</Language>\n<Platforms/>\n</ParamSetup>\n</BasicParam>\n")
                                .arg(recordFolder)
                                .arg(language)
                                .toUtf8();
    return settings.write(text) == text.size();
}

} // namespace ProgramFolder
