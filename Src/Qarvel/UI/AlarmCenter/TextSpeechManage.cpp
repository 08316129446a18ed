/*
 * Announces each alarm by the cached sound mode, either as the tone through CWarningVoice or as
 * spoken text. All sound and speech go through one shared output held in a function-local slot.
 * The Qt output is created at the first Output() call unless SetOutput has placed another. The
 * mode is read at construction and on RefreshSoundMode, from the mode source when one is set,
 * otherwise from the saved parameter setup.
 */
#include "AlarmCenter/TextSpeechManage.h"

#include "BasicParamManage/XmlParamOperate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSoundEffect>
#include <QTextToSpeech>
#include <QUrl>

namespace Qarvel {

namespace {

// Plays and speaks through Qt; each part is made at its first use and stays silent when
// the machine cannot play or speak.
class CQtAlarmSoundOutput : public CAlarmSoundOutput
{
public:
    void PlayTone(const QString& path) override
    {
        if (!QFileInfo::exists(path)) {
            qDebug() << "alarm tone missing:" << path;
            return;
        }
        // The effect is made once, and its source is reset only when the path changes, so repeated
        // alarms reuse the loaded sound.
        if (!m_effect) {
            m_effect.reset(new QSoundEffect());
            m_effect->setSource(QUrl::fromLocalFile(path));
        } else if (m_effect->source() != QUrl::fromLocalFile(path)) {
            m_effect->setSource(QUrl::fromLocalFile(path));
        }
        // Stopping before playing restarts a tone that is still sounding from its beginning.
        m_effect->stop();
        m_effect->play();
    }

    void StopSpeech() override
    {
        if (QTextToSpeech* speech = Speech())
            speech->stop();
    }

    void Speak(const QString& text) override
    {
        QTextToSpeech* speech = Speech();
        if (!speech)
            return;
        speech->say(text);
        if (speech->state() == QTextToSpeech::BackendError)
            qDebug("Speak failed, errcode = %d", static_cast<int>(speech->state()));
    }

private:
    QTextToSpeech* Speech()
    {
        // The engine is tried only once: after a failed attempt m_speech stays null and every
        // later call returns null without retrying.
        if (!m_bSpeechTried) {
            m_bSpeechTried = true;
            // No engine installed: no voice, as when the speech component is missing.
            if (!QTextToSpeech::availableEngines().isEmpty()) {
                m_speech.reset(new QTextToSpeech());
                // An engine that starts in BackendError is dropped, so callers get null and stay
                // silent.
                if (m_speech->state() == QTextToSpeech::BackendError)
                    m_speech.reset();
            }
        }
        return m_speech.get();
    }

    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QTextToSpeech> m_speech;
    bool m_bSpeechTried = false;
};

// The slot is empty until Output or SetOutput fills it; SetOutput(nullptr) empties it again, and
// the next Output() rebuilds the Qt output.
std::shared_ptr<CAlarmSoundOutput>& OutputSlot()
{
    static std::shared_ptr<CAlarmSoundOutput> output;
    return output;
}

std::function<int()>& ModeSource()
{
    static std::function<int()> source;
    return source;
}

} // namespace

CWarningVoice& CWarningVoice::Instance()
{
    // GUI thread only; lives until the process ends.
    static CWarningVoice* instance = nullptr;
    if (!instance)
        instance = new CWarningVoice();
    return *instance;
}

void CWarningVoice::Play(int iMode)
{
    m_iMode = iMode;
    PlayWarning();
}

void CWarningVoice::PlayWarning()
{
    // Play(0) still stores the mode but plays nothing.
    if (m_iMode != 1 && m_iMode != 2)
        return;
    m_strPath = QCoreApplication::applicationDirPath() + QStringLiteral("/alarm.wav");
    CTextSpeechManage::Output().PlayTone(m_strPath);
}

CTextSpeechManage::CTextSpeechManage(QObject* parent) : QObject(parent)
{
    m_iSoundMode = 0;
    RefreshSoundMode();
}

CTextSpeechManage::~CTextSpeechManage() = default;

void CTextSpeechManage::SetOutput(std::shared_ptr<CAlarmSoundOutput> output)
{
    OutputSlot() = std::move(output);
}

CAlarmSoundOutput& CTextSpeechManage::Output()
{
    if (!OutputSlot())
        OutputSlot() = std::make_shared<CQtAlarmSoundOutput>();
    return *OutputSlot();
}

void CTextSpeechManage::SetSoundModeSource(std::function<int()> source)
{
    ModeSource() = std::move(source);
}

void CTextSpeechManage::RefreshSoundMode()
{
    // A set source wins over the settings, and its value is used unchecked.
    if (ModeSource()) {
        m_iSoundMode = ModeSource()();
        return;
    }
    ParamSetupInfo setup;
    CXmlParamOperate::Instance().GetParamSetup(setup);
    m_iSoundMode = setup.iAlarmSound;
}

void CTextSpeechManage::StopSpeak()
{
    Output().StopSpeech();
}

void CTextSpeechManage::Speak(const QString& text)
{
    Output().Speak(text);
}

void CTextSpeechManage::OnPlayAlarm(const QString& strAlarm)
{
    // With mode 2, alarm A and then alarm B stops A mid-sentence and speaks B; any mode other than
    // 1 or 2 announces nothing.
    switch (m_iSoundMode) {
    case 1:
        CWarningVoice::Instance().Play(1);
        break;
    case 2:
        StopSpeak();
        Speak(strAlarm);
        break;
    default:
        break;
    }
}

} // namespace Qarvel
