#include "maplib/EMapElement.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"

#include <QTransform>

namespace {

// Table pictures an element may name, longest first where one name holds another.
const char* const kElementPictures[] = {
    "zord_online", "zord_offline", "zord_alarm", "zord_charging", "zord_exclude", "zord_stop",
    "zord_shelf", "zord_car", "unusal_post", "roller1_empty", "roller1_full", "roller2_empty",
    "roller2_full", "roller4_empty", "roller4_full", "online", "offline", "alarm", "charging",
    "exclude", "stop", "shelf", "post",
};

} // namespace

bool CEMapElement::Init(const std::wstring& text1, const std::wstring& text2, const std::wstring& picture,
                        CDrawD2D* draw, int id)
{
    if (draw == nullptr)
        return false;
    m_pDraw = draw;
    m_nId = id;
    m_strText1 = text1;
    m_strText2 = text2;
    m_strPicture = picture;
    return true;
}

CMapRect CEMapElement::GetScreenRect() const
{
    return CMapRect{m_ptScreen.x() - m_nRadius, m_ptScreen.y() - m_nRadius, m_ptScreen.x() + m_nRadius,
                    m_ptScreen.y() + m_nRadius};
}

void CEMapElement::MoveTo(float x, float y, float heading, const CMapRect& clientRect)
{
    Q_UNUSED(clientRect);
    m_ptWorld = QPointF(x, y);
    m_fHeading = heading;
}

bool CEMapElement::Change(const std::wstring& text1, const std::wstring& picture)
{
    Q_UNUSED(text1);
    if (picture == m_strPicture)
        return false;
    m_strPicture = picture;
    m_pBitmap = nullptr;
    m_bFileTried = false;
    return true;
}

bool CEMapElement::ChangeByStatus(const std::wstring& picture, float heading, int value1, int value2)
{
    Q_UNUSED(value1);
    Q_UNUSED(value2);
    m_fHeading = heading;
    if (picture == m_strPicture)
        return false;
    return Change(std::wstring(), picture);
}

bool CEMapElement::SetTrack(const int* xs, const int* ys, int count, bool show)
{
    m_bShowTrack = show;
    if (count == 0) {
        m_track.clear();
        return true;
    }
    if (count < 1 || count > kMaxTrackPoints || xs == nullptr || ys == nullptr)
        return false;
    m_track.clear();
    for (int i = 0; i < count; ++i)
        m_track.emplace_back(xs[i], ys[i]);
    return true;
}

void CEMapElement::SetDetails(const std::wstring& d1, const std::wstring& d2, const std::wstring& d3,
                              const std::wstring& d4)
{
    m_details[0] = d1;
    m_details[1] = d2;
    m_details[2] = d3;
    m_details[3] = d4;
}

std::string CEMapElement::PictureKey()
{
    const std::string name = QString::fromStdWString(m_strPicture).toLocal8Bit().toStdString();
    for (const char* table : kElementPictures) {
        if (name.find(table) != std::string::npos)
            return table;
    }
    return name;
}

void CEMapElement::Draw(const CMapRect& mapRect)
{
    Q_UNUSED(mapRect);
    if (m_pDraw == nullptr || m_pImageCache == nullptr || m_bRemoved || m_nRadius <= 0)
        return;
    if (!m_pImageCache->m_bLoaded)
        m_pImageCache->LoadPictures();
    const std::string key = PictureKey();
    if (CDrawImage::ResourceIdOf(key) == 0 && !m_bFileTried) {
        m_pImageCache->LoadFileImage(key);
        m_bFileTried = true;
    }
    m_pBitmap = m_pImageCache->Find(key);

    const QPointF centre(m_ptScreen);
    const float r = static_cast<float>(m_nRadius);
    if (m_bSelected || m_bHighlighted) {
        // A halo marks the chosen robot; highlighted ones get a softer one.
        m_pDraw->SetColorArgb(m_bSelected ? 90 : 60, 30, 185, 224);
        m_pDraw->FillEllipse(centre, 1.8f * r, 1.8f * r);
    }
    if (m_pBitmap == nullptr)
        return;
    const QTransform saved = m_pDraw->Transform();
    QTransform turn = saved;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-m_fHeading);
    turn.translate(-centre.x(), -centre.y());
    m_pDraw->SetTransform(turn);
    m_pBitmap->Draw(*m_pDraw, QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), QString::fromStdString(key));
    m_pDraw->SetTransform(saved);
}
