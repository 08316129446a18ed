#pragma once
// The player's application object: start-up (crash reports, logging, skin, style, style
// sheets, translators of the client's interface language, text codec, wait watcher, screen
// check, key filter) and tear-down. The player needs no server and no login.

#include "toolkit/Application/SingleApplication.h"

#include <QFuture>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace Tovrel {

class CApplication : public QarvelGUIToolKit::CSingleApplication
{
    Q_OBJECT
public:
    CApplication(int& argc, char** argv);
    ~CApplication() override;

    bool Init();
    // Runs once: after a failed start-up, or when the event loop ends.
    void UnInit();
    bool InstallTranslator();
    bool notify(QObject* receiver, QEvent* event) override;

    // The program's translated display name (the main window's title).
    static QString GetDisplayName();

    // Breaks text into lines of about maxWidth pixels, between characters.
    static void WrapText(QString& text, const QFont& font, int maxWidth);
    // The translation files of a language below the program folder, without the client's
    // own; folder receives the folder they lie in.
    static QStringList TranslationFiles(const QString& programFolder, int language, QString* folder);

private slots:
    void OnAboutToQuit();

private:
    void LoadSkin();
    void LoadStyle();

    bool m_bUnInitDone = false;
    // The start-up's removal of copies that ended players left behind.
    QFuture<int> m_removingCopies;
};

} // namespace Tovrel
