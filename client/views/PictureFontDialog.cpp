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
    const QFont chosen = m_font->currentFont();
    PictureFont font = m_initial;
    font.Name = chosen.family();
    if (chosen.pixelSize() > 0)
        font.Height = -PictureFont::boundedHeight(chosen.pixelSize());
    else
        font.SetSize(qRound(chosen.pointSizeF()));
    font.Style = (chosen.bold() ? PictureFont::fsBold : 0) | (chosen.italic() ? PictureFont::fsItalic : 0) |
                 (chosen.underline() ? PictureFont::fsUnderline : 0) |
                 (chosen.strikeOut() ? PictureFont::fsStrikeOut : 0);
    font.Color = m_color->Selected();
    return font;
}

void PictureFontDialog::SetFont(const PictureFont& Value)
{
    m_initial = Value;
    QFont font = Value.toQFont();
    // The chooser lists sizes in points.
    font.setPointSize(qMax(1, std::abs(Value.Size())));
    m_font->setCurrentFont(font);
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
