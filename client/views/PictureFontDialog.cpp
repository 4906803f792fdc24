/*
 * Asks for a picture font and its colour in one dialog: a font chooser without buttons or a native
 * window sits as a plain child widget above a colour row. SetFont records the incoming font and
 * what the chooser made of it. Font compares the chooser's current state with that recorded state
 * and changes only the differing attributes of the initial font, so values the chooser cannot show
 * or edit come back unchanged. Choose runs the dialog once, modally, and reads the result only on
 * OK.
 */
#include "client/views/PictureFontDialog.h"

#include <cstdlib>

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QVBoxLayout>

#include "client/views/ColorComboBox.h"

namespace client {

PictureFontDialog::PictureFontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Font"));
    m_font = new QFontDialog(this);
    m_font->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Qt::Widget turns the chooser into a child laid out inside this dialog instead of its own
    // window; with NoButtons, this dialog's OK and Cancel close it.
    m_font->setWindowFlags(Qt::Widget);
    m_color = new ColorComboBox(this);
    m_color->setObjectName(QStringLiteral("cbFontColor"));
    m_color->SetChooser(&ColorComboBox::AskPlatform);
    auto* colorRow = new QFormLayout;
    colorRow->addRow(tr("Color:"), m_color);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_font);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

PictureFont PictureFontDialog::Font() const
{
    // The chooser shows only faces this machine has, so what it showed of the
    // initial font may differ from it: only what the user changed is taken.
    const QFont chosen = m_font->currentFont();
    PictureFont font = m_initial;
    if (chosen.family() != m_shown.family())
        font.Name = chosen.family();
    // A change in either unit counts. A pixel size from the chooser is stored as a negated,
    // bounded Height. Otherwise the point size is rounded, so 10.6 pt gives SetSize(11).
    if (chosen.pixelSize() != m_shown.pixelSize() || chosen.pointSizeF() != m_shown.pointSizeF()) {
        if (chosen.pixelSize() > 0)
            font.Height = -PictureFont::boundedHeight(chosen.pixelSize());
        else
            font.SetSize(qRound(chosen.pointSizeF()));
    }
    // Sets or clears one style bit, and only when the chooser's checkbox differs from what was
    // shown, so bits the chooser has no control for keep the value m_initial had.
    const auto take = [&font](int Flag, bool Chosen, bool Shown) {
        if (Chosen != Shown)
            font.Style = Chosen ? font.Style | Flag : font.Style & ~Flag;
    };
    take(PictureFont::fsBold, chosen.bold(), m_shown.bold());
    take(PictureFont::fsItalic, chosen.italic(), m_shown.italic());
    take(PictureFont::fsUnderline, chosen.underline(), m_shown.underline());
    take(PictureFont::fsStrikeOut, chosen.strikeOut(), m_shown.strikeOut());
    font.Color = m_color->Selected();
    return font;
}

void PictureFontDialog::SetFont(const PictureFont& Value)
{
    m_initial = Value;
    // std::abs because Size may be negative; qMax keeps at least 1 point, so a size of 0 is shown
    // as 1.
    QFont font = Value.toQFont();
    // The chooser lists sizes in points.
    font.setPointSize(qMax(1, std::abs(Value.Size())));
    m_font->setCurrentFont(font);
    // Read back after setting, because the chooser may substitute a face or a size; Font()
    // compares against this and not against Value.
    m_shown = m_font->currentFont();
    m_color->SetSelected(Value.Color);
}

std::optional<PictureFont> PictureFontDialog::Choose(QWidget* Parent, const PictureFont& Initial)
{
    PictureFontDialog dialog(Parent);
    dialog.SetFont(Initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Font();
}

} // namespace client
