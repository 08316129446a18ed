#pragma once
// The alarm announcer: by the AlarmSound setting (0 silent, 1 tone, 2 speech) a new alarm's
// text is not announced, plays the tone "alarm.wav" beside the program, or is spoken.
// A new tone restarts one still playing; a new text cuts off the one being spoken.
//
// Sound and speech go through an output (CAlarmSoundOutput). The program's output plays
// with QSoundEffect and speaks with QTextToSpeech; where the machine has no sound device or
// no speech engine it stays silent and never fails. Tests put in an output of their own.

#include "toolkit/Singleton/ObjectSingleton.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSoundEffect;
class QTextToSpeech;

namespace Qarvel {

class CAlarmSoundOutput
{
public:
    virtual ~CAlarmSoundOutput() = default;
    // Plays the tone file once, restarting it when it still plays.
    virtual void PlayTone(const QString& path) = 0;
    // Stops what is being spoken and drops what waits.
    virtual void StopSpeech() = 0;
    // Starts speaking without waiting for the end.
    virtual void Speak(const QString& text) = 0;
};

// The tone player: plays "alarm.wav" from the program's folder.
class CWarningVoice
{
public:
    static CWarningVoice& Instance();
    virtual ~CWarningVoice() = default;

    void Play(int iMode);
    void PlayWarning();
    int Mode() const { return m_iMode; }
    QString Path() const { return m_strPath; }

private:
    CWarningVoice() = default;
    int m_iMode = 0;
    QString m_strPath;
};

class CTextSpeechManage : public QObject, public QarvelGUIToolKit::CObjectSingleton<CTextSpeechManage>
{
    Q_OBJECT

public:
    explicit CTextSpeechManage(QObject* parent = nullptr);
    ~CTextSpeechManage() override;

    // Re-reads AlarmSound; the settings panel calls it after saving.
    void RefreshSoundMode();
    int SoundMode() const { return m_iSoundMode; }

    void StopSpeak();
    void Speak(const QString& text);

    // The output every announcer uses from now on; null restores the program's own.
    static void SetOutput(std::shared_ptr<CAlarmSoundOutput> output);
    static CAlarmSoundOutput& Output();
    // Where the sound mode comes from; empty restores the settings.
    static void SetSoundModeSource(std::function<int()> source);

public slots:
    void OnPlayAlarm(const QString& strAlarm);

private:
    int m_iSoundMode = 0;
};

} // namespace Qarvel
