/*
 * Builds a coordinate entry from two validated number parts around a fixed comma label, laid out
 * in a row. The parent widget combines the parts: text() and setText() join and split at the
 * comma, and every change or user edit in either part is re-emitted as the whole "x,y" string.
 * Enter in the X part moves on to Y; only Y's Enter is forwarded as the widget's SignalEnterPress.
 */
#include "CoordinateEdit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>

namespace QarvelGUIToolKit {

CoordinatePartEdit::CoordinatePartEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Ten characters is exactly the length of the longest accepted value, "-100000000".
    setMaxLength(10);
    setFrame(true);
    setAlignment(Qt::AlignCenter);
    setFont(QFont(QStringLiteral("Microsoft YaHei"), 12));
    setValidator(new QIntValidator(-100000000, 100000000, this));
}

CoordinatePartEdit::~CoordinatePartEdit() = default;

void CoordinatePartEdit::set_nexttab_edit(QLineEdit* next)
{
    m_pNextEdit = next;
}

void CoordinatePartEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter in the X part focuses Y and selects its text; the key still reaches QLineEdit
    // afterwards, so its own Return handling runs too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_pNextEdit) {
            m_pNextEdit->setFocus();
            m_pNextEdit->selectAll();
        }
        emit SignalEnterPress();
    }
    QLineEdit::keyPressEvent(event);
}

void CoordinatePartEdit::focusInEvent(QFocusEvent* event)
{
    // Selects the whole text whenever the part gains focus, ahead of QLineEdit's own focus
    // handling.
    selectAll();
    QLineEdit::focusInEvent(event);
}

CoordinateEdit::CoordinateEdit(QWidget* parent)
    : QWidget(parent)
    , m_pCoordinateX(new CoordinatePartEdit(this))
    , m_pCoordinateY(new CoordinatePartEdit(this))
    , m_pLbComma(new QLabel(this))
{
    // Without this attribute a plain QWidget subclass does not paint a style-sheet background.
    setAttribute(Qt::WA_StyledBackground);
    m_pCoordinateX->setObjectName(QStringLiteral("m_pCoordinateX"));
    m_pCoordinateY->setObjectName(QStringLiteral("m_pCoordinateY"));
    m_pLbComma->setObjectName(QStringLiteral("m_pLbComma"));
    const QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pCoordinateX->setSizePolicy(policy);
    m_pCoordinateY->setSizePolicy(policy);
    m_pLbComma->setSizePolicy(policy);
    m_pLbComma->setText(QStringLiteral(","));
    m_pLbComma->setAlignment(Qt::AlignCenter);
    m_pLbComma->setFixedWidth(10);

    setTabOrder(m_pCoordinateX, m_pCoordinateY);
    // Only X gets a next part; Enter in Y just emits.
    m_pCoordinateX->set_nexttab_edit(m_pCoordinateY);
    connect(m_pCoordinateY, &CoordinatePartEdit::SignalEnterPress, this, &CoordinateEdit::SignalEnterPress);

    InitLayout();

    connect(m_pCoordinateX, &QLineEdit::textChanged, this, &CoordinateEdit::textchangedslot);
    connect(m_pCoordinateY, &QLineEdit::textChanged, this, &CoordinateEdit::textchangedslot);
    connect(m_pCoordinateX, &QLineEdit::textEdited, this, &CoordinateEdit::texteditedslot);
    connect(m_pCoordinateY, &QLineEdit::textEdited, this, &CoordinateEdit::texteditedslot);
}

CoordinateEdit::~CoordinateEdit() = default;

void CoordinateEdit::InitLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCoordinateX);
    layout->addWidget(m_pLbComma);
    layout->addWidget(m_pCoordinateY);
    setContentsMargins(1, 1, 1, 1);
}

QString CoordinateEdit::text() const
{
    // The two-argument arg substitutes both parts in one pass, so a part's text is never rescanned
    // for placeholders; empty parts give "," or "5,".
    return QStringLiteral("%1,%2").arg(m_pCoordinateX->text(), m_pCoordinateY->text());
}

void CoordinateEdit::setText(const QString& text, bool placeholder)
{
    // Missing parts come back empty from value(): "12" gives x "12" and y "", and "1,2,3" gives 1
    // and 2 and drops the rest. Placeholder mode leaves the typed texts untouched.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QString x = parts.value(0);
    const QString y = parts.value(1);
    if (placeholder) {
        m_pCoordinateX->setPlaceholderText(x);
        m_pCoordinateY->setPlaceholderText(y);
    } else {
        m_pCoordinateX->setText(x);
        m_pCoordinateY->setText(y);
    }
}

void CoordinateEdit::GetCoordinate(int& x, int& y) const
{
    x = m_pCoordinateX->text().toInt(nullptr, 10);
    y = m_pCoordinateY->text().toInt(nullptr, 10);
}

bool CoordinateEdit::IsNull() const
{
    return m_pCoordinateX->text().trimmed().isEmpty() || m_pCoordinateY->text().trimmed().isEmpty();
}

void CoordinateEdit::SetEditSize(int width, int height)
{
    // With width 50 the comma occupies x 50 to 59 and Y starts at 60.
    m_pCoordinateX->setGeometry(0, 0, width, height);
    m_pLbComma->setGeometry(width, 0, 10, height);
    m_pLbComma->setText(QStringLiteral(","));
    m_pLbComma->setAlignment(Qt::AlignCenter);
    m_pCoordinateY->setGeometry(width + 10, 0, width, height);
}

void CoordinateEdit::SetSkinShow(int skin)
{
    if (skin != 0)
        return;
    const QString sheet = QStringLiteral("color: rgb(211,217,229);background-color: rgb(27,32,43);border:none;");
    m_pCoordinateX->setStyleSheet(sheet);
    m_pCoordinateY->setStyleSheet(sheet);
    m_pLbComma->setStyleSheet(sheet);
}

void CoordinateEdit::setStyleSheet(const QString& styleSheet)
{
    m_pCoordinateX->setStyleSheet(styleSheet);
    m_pCoordinateY->setStyleSheet(styleSheet);
}

void CoordinateEdit::textchangedslot(const QString& text)
{
    // textChanged also fires on programmatic setText, while textEdited below fires only for user
    // edits; both re-emit the joined text, not the single part's.
    Q_UNUSED(text)
    emit textchanged(this->text());
}

void CoordinateEdit::texteditedslot(const QString& text)
{
    Q_UNUSED(text)
    emit textedited(this->text());
}

} // namespace QarvelGUIToolKit
