#pragma once
// The translations the build installs beside the programs ("translations/<language>/*.qm")
// and their sources (translations/*.ts), for tests that load them as the client does.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace shipped_translations {

inline QString InstalledFolder(const QString& language)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations/") + language;
}

struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type;   // "" when finished
};

inline std::vector<Message> ReadTs(const QString& path)
{
    std::vector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = Message{context, QString(), QString(), QString()};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages.push_back(message);
        }
    }
    return messages;
}

// Translators installed in the application for the test's life, as the programs install them.
class InstalledTranslators
{
public:
    explicit InstalledTranslators(const QStringList& paths)
    {
        for (const QString& path : paths) {
            auto translator = std::make_unique<QTranslator>();
            EXPECT_TRUE(translator->load(path)) << path.toStdString();
            QCoreApplication::installTranslator(translator.get());
            m_translators.push_back(std::move(translator));
        }
    }
    ~InstalledTranslators()
    {
        for (const auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

// The files the client installs for a language: all of the language's folder but the player's.
inline QStringList ClientFiles(const QString& language)
{
    QStringList paths;
    const QDir folder(InstalledFolder(language));
    const QRegularExpression player(QStringLiteral("\\ATovrel_.*qm\\z"));
    for (const QString& name : folder.entryList(QStringList() << QStringLiteral("*.qm")))
        if (!player.match(name).hasMatch())
            paths << folder.filePath(name);
    return paths;
}

} // namespace shipped_translations
