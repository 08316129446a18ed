/*
 * Builds a colour, font and size picker around a CColorSquare plane, a vertical hue strip, a
 * new/current preview, two combo boxes and R, G, B rows, plus hidden alpha, hue, saturation and
 * value sliders and spin boxes that hold state without being laid out. The square's HSV components
 * are where the colour lives: RGB or HSV slider moves go through OnSetRGB or OnSetHSV into the
 * square, and OnUpdateWidgets then copies the square's colour back into every slider, spin box and
 * ramp under BlockAll so the paired connections cannot feed back. Callers fill the font lists with
 * InitFontAndSizeList and seed the colour with OnSetColor; OK checks the size, emits
 * SignalColorSelected and empties both lists.
 */
#include "ColorDialog.h"

#include "ColorWidgets.h"

#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

// Accepts an optional digit 0-7, one digit, then an optional dot with at least one digit, so "7",
// "12.5" and "79.25" pass while "80", "5." and an empty string fail; OnClickedOkButton checks the
// same rule again.
const char* const kSizePattern = "^[0-7]{0,1}[0-9]([.]{1}[0-9]+){0,1}$";

// Lays one colour row out behind an expanding spacer that pushes the label, spin box and slider to
// the right, with the slider taking the row's stretch.
QHBoxLayout* ColourRow(QLabel* label, QSpinBox* spin, CGradientSlider* slider)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(0, -1, 0, -1);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(label);
    row->addWidget(spin);
    row->addWidget(slider, 1);
    row->addItem(new QSpacerItem(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return row;
}

} // namespace

CColorDialog::CColorDialog(QWidget* parent) : CBaseDialogWithBottom(parent)
{
    // The order matters: InitWidgets sets limits on widgets BuildForm creates, InitConnect wires
    // the hidden HSV and alpha widgets InitWidgets creates, and OnUpdateWidgets runs last so every
    // control starts from the square's initial colour.
    BuildForm();
    SetTitle(tr("Font"));
    setWindowTitle(tr("Font"));
    InitWidgets();
    InitConnect();
    OnSetVerticalSlider();
    OnUpdateWidgets();
}

CColorDialog::~CColorDialog() = default;

void CColorDialog::BuildForm()
{
    // All visible widgets live in the form widget supplied by the base dialog, which owns them
    // through Qt parenting.
    QWidget* form = GetSetUpUiWidget();
    form->resize(590, 280);
    form->setWindowTitle(QCoreApplication::translate("Palette", "Dialog"));

    m_pColorSquare = new CColorSquare(form);
    m_pVerticalSlider = new CGradientSlider(Qt::Vertical, form);
    m_pVerticalSlider->setObjectName("m_pVerticalSlider");
    m_pLabelNew = new QLabel(form);
    m_pLabelNew->setObjectName("m_pLabelNew");
    m_pLabelNew->setFixedHeight(24);
    m_pLabelNew->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    m_pLabelNew->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pColorPreview = new CColorPreview(form);
    m_pColorPreview->setObjectName("m_pColorPreview");
    m_pColorPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLabelCurrent = new QLabel(form);
    m_pLabelCurrent->setObjectName("m_pLabelCurrent");
    m_pLabelCurrent->setFixedHeight(24);
    m_pLabelCurrent->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pLabelCurrent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLabelTextFont = new QLabel(form);
    m_pLabelTextFont->setObjectName("m_pLabelTextFont");
    m_pTextFont = new QarvelGUIToolKit::CComboBox(form);
    m_pTextFont->setObjectName("m_pTextFont");
    m_pTextFont->setFixedHeight(23);
    m_pTextFont->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pTextFont->setEditable(false);
    m_pLabeTextSize = new QLabel(form);
    m_pLabeTextSize->setObjectName("m_pLabeTextSize");
    m_pTextSize = new QarvelGUIToolKit::CComboBox(form);
    m_pTextSize->setObjectName("m_pTextSize");
    m_pTextSize->setFixedHeight(23);
    m_pTextSize->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Creates one label, spin box and horizontal slider, writing them into the member pointers
    // passed by reference and naming them after the colour, e.g. "Red" gives m_pSpinRed.
    auto makeRow = [form](QLabel*& label, QSpinBox*& spin, CGradientSlider*& slider, const char* name) {
        label = new QLabel(form);
        label->setObjectName(QString("m_pLabel%1").arg(name));
        label->setAlignment(Qt::AlignCenter);
        spin = new QSpinBox(form);
        spin->setObjectName(QString("m_pSpin%1").arg(name));
        slider = new CGradientSlider(Qt::Horizontal, form);
        slider->setObjectName(QString("m_pSlider%1").arg(name));
        slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    };
    makeRow(m_pLabelRed, m_pSpinRed, m_pSliderRed, "Red");
    makeRow(m_pLabelGreen, m_pSpinGreen, m_pSliderGreen, "Green");
    makeRow(m_pLabelBlue, m_pSpinBlue, m_pSliderBlue, "Blue");

    // Square, hue strip and a right column side by side; the right column gives 5 parts of its
    // height to the preview and font grid and 6 parts to the R, G, B rows.
    auto* outer = new QHBoxLayout(form);
    outer->setObjectName("horizontalLayout_4");
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 8, 10);
    auto* main = new QHBoxLayout;
    main->setSpacing(5);
    outer->addLayout(main);
    auto* squareBox = new QHBoxLayout;
    squareBox->addWidget(m_pColorSquare);
    main->addLayout(squareBox);
    auto* stripBox = new QVBoxLayout;
    stripBox->setSpacing(0);
    stripBox->addWidget(m_pVerticalSlider);
    main->addLayout(stripBox);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    main->addLayout(right);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* previewBox = new QHBoxLayout;
    previewBox->setSpacing(0);
    previewBox->setContentsMargins(0, -1, 0, -1);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(5);
    previewColumn->addWidget(m_pLabelNew);
    previewColumn->addWidget(m_pColorPreview, 1);
    previewColumn->addWidget(m_pLabelCurrent);
    previewBox->addLayout(previewColumn);
    top->addLayout(previewBox, 1);
    auto* fontBox = new QVBoxLayout;
    fontBox->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    grid->setContentsMargins(-1, 0, 10, 0);
    grid->addWidget(m_pLabelTextFont, 0, 0);
    grid->addWidget(m_pTextFont, 0, 1);
    grid->addWidget(m_pLabeTextSize, 1, 0);
    grid->addWidget(m_pTextSize, 1, 1);
    // The combo boxes get twice the width of their labels.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    fontBox->addLayout(grid);
    top->addLayout(fontBox, 2);
    right->addLayout(top, 5);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->addLayout(ColourRow(m_pLabelRed, m_pSpinRed, m_pSliderRed));
    rows->addLayout(ColourRow(m_pLabelGreen, m_pSpinGreen, m_pSliderGreen));
    rows->addLayout(ColourRow(m_pLabelBlue, m_pSpinBlue, m_pSliderBlue));
    right->addLayout(rows, 6);
}

void CColorDialog::InitWidgets()
{
    // Alpha, hue, saturation and value controls are parented to the dialog but never added to a
    // layout and stay hidden; they hold values that the RGB and square paths read and write.
    auto spin = [this](int max, int start) {
        auto* s = new QSpinBox(this);
        s->setRange(0, max);
        s->setValue(start);
        s->hide();
        return s;
    };
    auto slider = [this](int max, int start) {
        auto* s = new CGradientSlider(Qt::Horizontal, this);
        s->setRange(0, max);
        s->setValue(start);
        s->hide();
        return s;
    };
    // Alpha is a percent starting at 100, so a fresh dialog returns an opaque colour; hue runs
    // 0-359 degrees, saturation and value 0-100.
    m_pSpinAlpha = spin(100, 100);
    m_pSliderAlpha = slider(100, 100);
    m_pRadioHue = new QRadioButton("H:", this);
    m_pRadioHue->setChecked(true);
    m_pRadioHue->hide();
    m_pSpinHue = spin(359, 0);
    m_pSliderHue = slider(359, 0);
    m_pSpinSaturation = spin(100, 0);
    m_pSliderSaturation = slider(100, 0);
    m_pSpinValue = spin(100, 0);
    m_pSliderValue = slider(100, 0);

    // R, G and B span the full 0-255 range of QColor's integer channels.
    for (QSpinBox* s : {m_pSpinRed, m_pSpinGreen, m_pSpinBlue})
        s->setMaximum(255);
    for (CGradientSlider* s : {m_pSliderRed, m_pSliderGreen, m_pSliderBlue})
        s->setMaximum(255);
    m_pLabelNew->setText(tr("New"));
    m_pLabelCurrent->setText(tr("Current"));
    m_pLabelTextFont->setText(tr("Font"));
    m_pLabeTextSize->setText(tr("Size"));
    m_pLabelRed->setText("R:");
    m_pLabelGreen->setText("G:");
    m_pLabelBlue->setText("B:");
    m_pTextSize->setEditable(true);

    m_pColorSquare->setFixedWidth(255);
    m_pVerticalSlider->setFixedWidth(30);
    m_pColorPreview->setFixedWidth(60);
    for (CGradientSlider* s : {m_pSliderRed, m_pSliderGreen, m_pSliderBlue})
        s->setFixedWidth(150);
    for (QLabel* l : {m_pLabelRed, m_pLabelGreen, m_pLabelBlue})
        l->setFixedWidth(30);
    for (QSpinBox* s : {m_pSpinRed, m_pSpinGreen, m_pSpinBlue})
        s->setFixedWidth(50);
    setFixedHeight(360);
    // Typing in the size box is restricted by the same pattern the OK handler checks.
    m_pTextSize->setValidator(new QRegExpValidator(QRegExp(kSizePattern, Qt::CaseSensitive), m_pTextSize));
}

void CColorDialog::InitConnect()
{
    connect(m_pRadioHue, SIGNAL(clicked(bool)), this, SLOT(OnSetVerticalSlider()));
    const std::pair<CGradientSlider*, QSpinBox*> pairs[] = {
        {m_pSliderAlpha, m_pSpinAlpha}, {m_pSliderHue, m_pSpinHue}, {m_pSliderSaturation, m_pSpinSaturation},
        {m_pSliderValue, m_pSpinValue}, {m_pSliderRed, m_pSpinRed}, {m_pSliderGreen, m_pSpinGreen},
        {m_pSliderBlue, m_pSpinBlue}};
    // Each slider and spin box is wired both ways; QSlider and QSpinBox emit valueChanged only
    // when the value really changes, so the echo stops after one round.
    for (const auto& p : pairs) {
        connect(p.first, SIGNAL(valueChanged(int)), p.second, SLOT(setValue(int)));
        connect(p.second, SIGNAL(valueChanged(int)), p.first, SLOT(setValue(int)));
    }
    // Hue, saturation and value moves rebuild the colour from HSV, R, G and B moves from RGB; both
    // handlers return early while the dialog's signals are blocked.
    for (CGradientSlider* s : {m_pSliderHue, m_pSliderSaturation, m_pSliderValue})
        connect(s, SIGNAL(valueChanged(int)), this, SLOT(OnSetHSV()));
    for (CGradientSlider* s : {m_pSliderRed, m_pSliderGreen, m_pSliderBlue})
        connect(s, SIGNAL(valueChanged(int)), this, SLOT(OnSetRGB()));
    // Alpha only changes GetColor's alpha and a click in the square has already set its HSV, so
    // both just need the widgets refreshed.
    connect(m_pSliderAlpha, SIGNAL(valueChanged(int)), this, SLOT(OnUpdateWidgets()));
    connect(m_pColorSquare, SIGNAL(SignalColorSelected(QColor)), this, SLOT(OnUpdateWidgets()));
    // Tells the square which two components its plane maps; OnSetVerticalSlider emits 'H'.
    connect(this, SIGNAL(SignalCheckedChanged(char)), m_pColorSquare, SLOT(OnSetCheckedColor(char)));
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(OnClickedOkButton()));
}

QColor CColorDialog::GetColor() const
{
    // The square holds only opaque HSV; alpha comes from the hidden percent slider, e.g. 40
    // becomes qRound(102.0) = 102.
    QColor c = m_pColorSquare->GetColor();
    c.setAlpha(qRound(m_pSliderAlpha->value() * 2.55));
    return c;
}

QString CColorDialog::SizeText(float size)
{
    // Uses 'g' with 6 significant digits, so 5.5 gives "5.5", 10 gives "10" and 12.25 stays
    // "12.25"; filling and SelectTextSize both compare against this text.
    return QString("%1").arg(static_cast<double>(size), 0, 'g', 6, QLatin1Char(' '));
}

void CColorDialog::InitFontAndSizeList()
{
    // Clearing first lets this run before every showing without duplicating entries; editability
    // and the validator are restored because ClearFontAndSize leaves the size box read-only.
    m_pTextFont->clear();
    m_pTextSize->clear();
    m_pTextSize->setEditable(true);
    m_pTextSize->setValidator(new QRegExpValidator(QRegExp(kSizePattern, Qt::CaseSensitive), m_pTextSize));
    const QStringList families = QFontDatabase().families(QFontDatabase::Any);
    for (const QString& family : families)
        m_pTextFont->addItem(family, QVariant());
    // The step is added before each entry, so the list runs 5.5 to 10 in halves, 11 to 20 in ones,
    // 22 to 40 in twos and 44 to 72 in fours, 38 entries; 5 itself is not listed and the loop
    // stops after 72 (68 + 4).
    float size = 5;
    while (size < 72) {
        if (size < 10)
            size += 0.5f;
        else if (size < 20)
            size += 1;
        else if (size < 40)
            size += 2;
        else
            size += 4;
        m_pTextSize->addItem(SizeText(size), QVariant());
    }
}

void CColorDialog::SelectTextFont(const QString& family)
{
    // findText returns -1 for a family not in the list, and that -1 is handed straight to
    // setCurrentIndex.
    m_pTextFont->setCurrentIndex(m_pTextFont->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CColorDialog::SelectTextSize(float size)
{
    // A size missing from the list, such as 13.5, is appended at the end and selected, so any
    // float the caller holds can be shown.
    const QString text = SizeText(size);
    int index = m_pTextSize->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_pTextSize->addItem(text, QVariant());
        index = m_pTextSize->count() - 1;
    }
    m_pTextSize->setCurrentIndex(index);
}

void CColorDialog::ClearFontAndSize()
{
    // Leaves both boxes empty and read-only; InitFontAndSizeList must run again before the next
    // use.
    m_pTextSize->clear();
    m_pTextSize->setEditable(false);
    m_pTextFont->clear();
    m_pTextFont->setEditable(false);
}

void CColorDialog::BlockAll(bool block)
{
    // Blocks the dialog and every descendant widget, found recursively and including the hidden
    // HSV and alpha controls, so setValue calls fire neither the pairwise links nor OnSetRGB,
    // OnSetHSV or the square's slot.
    blockSignals(block);
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(block);
}

void CColorDialog::OnUpdateWidgets()
{
    // With everything blocked, each spin box is copied from its slider by hand, since the links
    // that would do so are silenced.
    BlockAll(true);
    const QColor c = GetColor();

    m_pSliderRed->setValue(c.red());
    m_pSpinRed->setValue(m_pSliderRed->value());
    // Each channel ramp holds the other two channels and runs its own from 0 to 255, e.g. for
    // (200, 40, 10) red shows (0,40,10) to (255,40,10); setFirstColor must come first because it
    // clears the list.
    m_pSliderRed->setFirstColor(QColor(0, c.green(), c.blue(), 255));
    m_pSliderRed->setLastColor(QColor(255, c.green(), c.blue(), 255));
    m_pSliderGreen->setValue(c.green());
    m_pSpinGreen->setValue(m_pSliderGreen->value());
    m_pSliderGreen->setFirstColor(QColor(c.red(), 0, c.blue(), 255));
    m_pSliderGreen->setLastColor(QColor(c.red(), 255, c.blue(), 255));
    m_pSliderBlue->setValue(c.blue());
    m_pSpinBlue->setValue(m_pSliderBlue->value());
    m_pSliderBlue->setFirstColor(QColor(c.red(), c.green(), 0, 255));
    m_pSliderBlue->setLastColor(QColor(c.red(), c.green(), 255, 255));

    // Hue, saturation and value come from the square rather than from c, so a grey keeps the hue
    // the square stores; hueF 0.5 gives slider 180, saturation 0.25 gives 25.
    const double hue = m_pColorSquare->GetHue();
    const double sat = m_pColorSquare->GetSaturation();
    const double val = m_pColorSquare->GetValue();
    m_pSliderHue->setValue(qRound(hue * 360));
    m_pSpinHue->setValue(m_pSliderHue->value());
    m_pSliderSaturation->setValue(qRound(sat * 100));
    m_pSpinSaturation->setValue(m_pSliderSaturation->value());
    m_pSliderSaturation->setFirstColor(QColor::fromHsvF(hue, 0, val, 1.0));
    m_pSliderSaturation->setLastColor(QColor::fromHsvF(hue, 1, val, 1.0));
    m_pSliderValue->setValue(qRound(val * 100));
    m_pSpinValue->setValue(m_pSliderValue->value());
    m_pSliderValue->setFirstColor(QColor::fromHsvF(hue, sat, 0, 1.0));
    m_pSliderValue->setLastColor(QColor::fromHsvF(hue, sat, 1, 1.0));

    m_pColorPreview->OnSetColor(c);
    // OnSetVerticalSlider re-syncs the strip to the hue just set; the change is emitted only after
    // unblocking so listeners hear it.
    OnSetVerticalSlider();
    BlockAll(false);
    emit SignalColorChanged(c);
}

void CColorDialog::OnSetRGB()
{
    // Returns when reached while BlockAll is active.
    if (signalsBlocked())
        return;
    // The colour is built opaque; alpha stays on its own slider and GetColor adds it back.
    QColor c(m_pSliderRed->value(), m_pSliderGreen->value(), m_pSliderBlue->value(), 255);
    if (c.hsvSaturation() == 0)
        c = QColor::fromHsv(m_pSliderHue->value(), 0, c.value(), 255);   // a grey keeps the hue shown
    m_pColorSquare->OnSetColor(c);
    OnUpdateWidgets();
}

void CColorDialog::OnSetHSV()
{
    if (signalsBlocked())
        return;
    // Saturation and value percents become 0-255, e.g. 40 gives qRound(102.0) = 102; hue is
    // already in degrees.
    const QColor c = QColor::fromHsv(m_pSliderHue->value(), qRound(m_pSliderSaturation->value() * 2.55),
                                     qRound(m_pSliderValue->value() * 2.55), 255);
    m_pColorSquare->OnSetColor(c);
    OnUpdateWidgets();
}

void CColorDialog::OnSetVerticalSlider()
{
    // Disconnecting first keeps the strip-to-hue link single, since this runs at the end of every
    // OnUpdateWidgets.
    disconnect(m_pVerticalSlider, SIGNAL(valueChanged(int)), m_pSliderHue, SLOT(setValue(int)));
    if (m_pRadioHue->isChecked()) {
        // Seven stops, hues 0 to 300 in steps of 60 and red again, which gradient() spreads evenly
        // so both ends of the strip show red.
        QVector<QColor> ramp;
        for (int h = 0; h < 360; h += 60)
            ramp.append(QColor::fromHsv(h, 255, 255, 255));
        ramp.append(QColor(Qt::red));
        m_pVerticalSlider->setMaximum(m_pSliderHue->maximum());
        m_pVerticalSlider->setColors(ramp);
        m_pVerticalSlider->setValue(m_pSliderHue->value());
        connect(m_pVerticalSlider, SIGNAL(valueChanged(int)), m_pSliderHue, SLOT(setValue(int)));
        emit SignalCheckedChanged('H');
    }
}

// SetCurrentColor fixes the lower preview half, the square takes the colour's HSV, and alpha
// becomes a truncated percent before OnUpdateWidgets refreshes everything from the square.
void CColorDialog::OnSetColor(QColor color)
{
    m_pColorPreview->SetCurrentColor(color);
    m_pColorPreview->OnSetColor(color);
    m_pColorSquare->OnSetColor(color);
    m_pSliderAlpha->setValue(static_cast<int>(color.alpha() / 2.55));
    m_pSpinRed->setValue(color.red());
    m_pSpinGreen->setValue(color.green());
    m_pSpinBlue->setValue(color.blue());
    OnUpdateWidgets();
}

void CColorDialog::OnClickedOkButton()
{
    // Empty text fails, as does anything from 80 up; on failure a prompt is shown and the dialog
    // stays open with its lists intact.
    const QColor c = GetColor();
    const QString font = m_pTextFont->currentText();
    const QString sizeText = m_pTextSize->currentText();
    QRegExp pattern("[0-7]{0,1}[0-9]([.]{1}[0-9]+){0,1}$", Qt::CaseSensitive);
    if (!pattern.exactMatch(sizeText)) {
        QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(tr("The size range 0-79"), QString(), nullptr);
        return;
    }
    emit SignalColorSelected(c, font, sizeText.toFloat());
    // Both lists are emptied after emitting, so reopening needs InitFontAndSizeList first.
    m_pTextFont->clear();
    m_pTextSize->clear();
    close();
}

} // namespace Qarvel
